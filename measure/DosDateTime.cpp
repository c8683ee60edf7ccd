#include "measure/DosDateTime.h"

#include "framework/FormatSettings.h"

namespace measure {

std::optional<DosDateTime> DecodeDosDateTime(std::uint32_t value) {
  const std::uint32_t date = value >> 16;
  const std::uint32_t time = value & 0xFFFFu;
  const auto year = static_cast<int>(1980 + (date >> 9));
  const auto month = static_cast<int>((date >> 5) & 0x0Fu);
  const auto day = static_cast<int>(date & 0x1Fu);
  const auto hours = static_cast<int>(time >> 11);
  const auto minutes = static_cast<int>((time >> 5) & 0x3Fu);
  const auto seconds = static_cast<int>((time & 0x1Fu) * 2);
  if (!QDate::isValid(year, month, day) || !QTime::isValid(hours, minutes, seconds)) return std::nullopt;
  return DosDateTime{QDate(year, month, day), QTime(hours, minutes, seconds)};
}

std::string DosDateTimeText(std::uint32_t value) {
  const auto decoded = DecodeDosDateTime(value);
  if (!decoded) return {};
  QString text = framework::FormatShortDate(decoded->date);
  if (decoded->time != QTime(0, 0)) text += QLatin1Char(' ') + framework::FormatLongTime(decoded->time);
  return text.toStdString();
}

const std::string& DosDateTimeTextCache::Text(std::uint32_t value) {
  const auto& formats = framework::FormatSettings();
  if (value_ != value || shortDateFormat_ != formats.ShortDateFormat || longTimeFormat_ != formats.LongTimeFormat) {
    text_ = DosDateTimeText(value);
    value_ = value;
    shortDateFormat_ = formats.ShortDateFormat;
    longTimeFormat_ = formats.LongTimeFormat;
  }
  return text_;
}

}  // namespace measure
