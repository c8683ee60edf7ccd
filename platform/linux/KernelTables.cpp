/*
 * Parses the small text files the kernel exposes under /proc into numbers and turns a used count
 * and a capacity into a whole free percentage. Each parser walks whitespace-separated fields with
 * NextField and only writes its output once the whole text has matched, so a failed parse leaves
 * the caller's value as it was.
 */
#include "platform/linux/KernelTables.h"

#include <charconv>

namespace platform {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The next whitespace-separated field; empty at the end of the text.
std::string_view NextField(std::string_view& text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  // Leading whitespace is skipped and the run up to the next whitespace is taken, advancing text
  // past it: "  12 3" yields "12" and leaves " 3".
  std::size_t length = 0;
  while (length < text.size() && !IsSpace(text[length])) ++length;
  const std::string_view field = text.substr(0, length);
  text.remove_prefix(length);
  return field;
}

bool ParseNumber(std::string_view field, std::uint64_t& value) {
  if (field.empty()) return false;
  // from_chars accepts no sign or leading space and reports overflow as an error; requiring the
  // end at the field's end rejects trailing characters, such as "12abc".
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  return ec == std::errc() && end == field.data() + field.size();
}

// Works on a copy, so the caller's view does not advance; any further field makes the parse fail.
bool OnlySpaceLeft(std::string_view text) { return NextField(text).empty(); }

}  // namespace

bool ParseFileNr(std::string_view text, FileHandleTable& table) {
  // Parsed into a local so that table is written only on full success.
  FileHandleTable parsed;
  if (!ParseNumber(NextField(text), parsed.allocated) || !ParseNumber(NextField(text), parsed.unused) ||
      !ParseNumber(NextField(text), parsed.max) || !OnlySpaceLeft(text))
    return false;
  table = parsed;
  return true;
}

bool ParseLoadAvgTasks(std::string_view text, std::uint64_t& tasks) {
  // Skips the three load averages: "0.52 0.58 0.59 3/412 12345" gives the field "3/412" and tasks
  // 412; the fifth field is not checked.
  for (int skipped = 0; skipped < 3; ++skipped)
    if (NextField(text).empty()) return false;
  const std::string_view field = NextField(text);
  const std::size_t slash = field.find('/');
  // running is parsed only to check the shape and is then dropped.
  std::uint64_t running = 0;
  std::uint64_t total = 0;
  if (slash == std::string_view::npos || !ParseNumber(field.substr(0, slash), running) ||
      !ParseNumber(field.substr(slash + 1), total))
    return false;
  tasks = total;
  return true;
}

bool ParseSingleCount(std::string_view text, std::uint64_t& value) {
  std::uint64_t parsed = 0;
  if (!ParseNumber(NextField(text), parsed) || !OnlySpaceLeft(text)) return false;
  value = parsed;
  return true;
}

std::uint16_t FreeSharePercent(std::uint64_t used, std::uint64_t capacity) {
  if (capacity == 0 || used >= capacity) return 0;
  // file-max can be near 2^63, so 100 times it needs more than 64 bits.
  __extension__ using Wide = unsigned __int128;
  // 300 used of 1000 gives 700 * 100 / 1000 = 70; 1 of 3 gives 200 / 3 = 66. The result is below
  // 100 here, so it fits in 16 bits.
  return static_cast<std::uint16_t>(Wide{capacity - used} * 100 / capacity);
}

}  // namespace platform
