#pragma once
// The user's locale as the system's code formats with it: the decimal
// separator, the short date and the long time. Taken from the system locale
// at start; tests set the fields they depend on.
#include <string>

#include <QDate>
#include <QString>
#include <QTime>

namespace framework {

struct TFormatSettings {
  char DecimalSeparator = ',';
  QString ShortDateFormat = QStringLiteral("dd.MM.yyyy");
  QString LongTimeFormat = QStringLiteral("HH:mm:ss");
};

TFormatSettings& FormatSettings();
// Reads the decimal separator and the short date format of the system locale.
void LoadFormatSettingsFromSystem();

QString FormatShortDate(const QDate& date);
QString FormatLongTime(const QTime& time);
// FormatLongTime's text appended to text. Every log line starts with it, so
// the usual "HH:mm:ss" is made without a QString on the way.
void AppendLongTime(std::string& text, const QTime& time);

}  // namespace framework
