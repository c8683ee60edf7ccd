// The install date as the registry gives it: any four bytes. A value that
// decodes holds exactly its fields; the text is empty exactly when it does not.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzCheck.h"
#include "framework/FormatSettings.h"
#include "measure/DosDateTime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size != 4) return -1;  // a value of another size is no DOS date and never decoded
  std::uint32_t value = 0;
  std::memcpy(&value, data, 4);  // REG_BINARY, little-endian like the machine

  const auto decoded = measure::DecodeDosDateTime(value);
  if (decoded) {
    const QDate& d = decoded->date;
    const QTime& t = decoded->time;
    FUZZ_CHECK(d.isValid() && t.isValid());
    FUZZ_CHECK(d.year() >= 1980 && d.year() <= 2107);
    const auto encoded = static_cast<std::uint32_t>((d.year() - 1980) << 25 | d.month() << 21 | d.day() << 16 |
                                                    t.hour() << 11 | t.minute() << 5 | t.second() / 2);
    FUZZ_CHECK(encoded == value);
  }

  framework::FormatSettings().ShortDateFormat = QStringLiteral("dd.MM.yyyy");
  framework::FormatSettings().LongTimeFormat = QStringLiteral("HH:mm:ss");
  const std::string text = measure::DosDateTimeText(value);
  FUZZ_CHECK(text.empty() == !decoded);
  if (decoded) {
    // "dd.MM.yyyy", and " HH:mm:ss" unless the time is midnight.
    const bool midnight = decoded->time == QTime(0, 0);
    FUZZ_CHECK(text.size() == (midnight ? 10u : 19u));
  }
  static measure::DosDateTimeTextCache cache;
  FUZZ_CHECK(cache.Text(value) == text);
  return 0;
}
