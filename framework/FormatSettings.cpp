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

void AppendLongTime(std::string& text, const QTime& time) {
  if (!time.isValid() || FormatSettings().LongTimeFormat != QLatin1String("HH:mm:ss")) {
    text += FormatLongTime(time).toStdString();
    return;
  }
  const int fields[] = {time.hour(), time.minute(), time.second()};
  char digits[8] = {0, 0, ':', 0, 0, ':', 0, 0};
  for (int i = 0; i < 3; ++i) {
    digits[3 * i] = static_cast<char>('0' + fields[i] / 10);
    digits[3 * i + 1] = static_cast<char>('0' + fields[i] % 10);
  }
  text.append(digits, sizeof digits);
}

}  // namespace framework
