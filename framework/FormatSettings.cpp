#include "framework/FormatSettings.h"

#include <QLocale>

namespace framework {

TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

void LoadFormatSettingsFromSystem() {
  const QLocale locale = QLocale::system();
  const QString separator = locale.decimalPoint();
  auto& s = FormatSettings();
  // A separator that is not a single byte cannot stand in the single-byte texts.
  s.DecimalSeparator = (separator.size() == 1 && separator.at(0).unicode() < 0x80)
                           ? static_cast<char>(separator.at(0).unicode())
                           : '.';
  s.ShortDateFormat = locale.dateFormat(QLocale::ShortFormat);
}

QString FormatShortDate(const QDate& date) { return date.toString(FormatSettings().ShortDateFormat); }

QString FormatLongTime(const QTime& time) { return time.toString(FormatSettings().LongTimeFormat); }

}  // namespace framework
