// Desktop entries: any file content is read without harm, and every program
// path (and entry name) that an entry is written for reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/linux/DesktopEntry.h"

namespace {

bool IsPrintableAscii(std::string_view text) {
  for (const char c : text)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // As the autostart folder's file, whatever it holds.
  if (const auto entry = platform::ParseAutostartEntry(bytes)) FUZZ_CHECK(!entry->program.empty());

  // As a program path: written and read back, or refused for a reason the
  // entry format gives (empty, control characters, invalid UTF-8).
  const auto written = platform::MakeAutostartEntry("Quobal", bytes);
  FUZZ_CHECK(written.has_value() == platform::QuoteExecArgument(bytes).has_value() || bytes.empty());
  if (written) {
    const auto read = platform::ParseAutostartEntry(*written);
    FUZZ_CHECK(read.has_value());
    FUZZ_CHECK(read->program == bytes);
    FUZZ_CHECK(!read->hidden);
    const auto switchedOff = platform::ParseAutostartEntry(*written + "Hidden=true\n");
    FUZZ_CHECK(switchedOff && switchedOff->hidden && switchedOff->program == bytes);
  } else {
    FUZZ_CHECK(bytes.empty() || !IsPrintableAscii(bytes));
  }

  // As the entry's name: it never disturbs the program path.
  const std::string program = "/usr/bin/quobal";
  if (const auto named = platform::MakeAutostartEntry(bytes, program)) {
    const auto read = platform::ParseAutostartEntry(*named);
    FUZZ_CHECK(read && read->program == program && !read->hidden);
  }
  return 0;
}
