/*
 * Reads the memory and swap totals out of /proc/meminfo text into a MemoryStatus. ParseMemInfo
 * walks the text line by line and matches the key before each colon against the kFields table.
 * ParseKiloBytes then writes the value straight into the matching MemoryStatus member through a
 * pointer to member. One bit per table entry records which figures were taken. The walk ends once
 * all four are set, and the result is copied to the caller only when every figure was found.
 */
#include "platform/linux/MemInfo.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// "   16303412 kB" in bytes.
bool ParseKiloBytes(std::string_view value, std::uint64_t& bytes) {
  value = TrimBlanks(value);
  std::uint64_t kiloBytes = 0;
  // from_chars accepts no leading blanks, hence the trim before it; it fails when the text does
  // not start with a digit.
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), kiloBytes);
  if (ec != std::errc() || end == value.data()) return false;
  const std::string_view unit = TrimBlanks(value.substr(static_cast<std::size_t>(end - value.data())));
  // Example: "16303412 kB" gives 16303412 * 1024 = 16694693888 bytes. Any unit other than exactly
  // "kB", or a count whose product with 1024 would not fit 64 bits, is rejected.
  if (unit != "kB" || kiloBytes > std::numeric_limits<std::uint64_t>::max() / 1024) return false;
  bytes = kiloBytes * 1024;
  return true;
}

struct Field {
  std::string_view key;
  std::uint64_t MemoryStatus::*member;
};

constexpr Field kFields[] = {
    {"MemTotal", &MemoryStatus::TotalPhys},
    {"MemAvailable", &MemoryStatus::AvailPhys},
    {"SwapTotal", &MemoryStatus::TotalPageFile},
    {"SwapFree", &MemoryStatus::AvailPageFile},
};
constexpr unsigned kAllFields = (1u << std::size(kFields)) - 1;

}  // namespace

bool ParseMemInfo(std::string_view text, MemoryStatus& status) {
  MemoryStatus parsed;
  unsigned found = 0;
  // The four lines come early; the rest of the file is not looked at.
  while (!text.empty() && found != kAllFields) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, colon);
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
      const unsigned bit = 1u << i;
      // A key seen a second time is skipped, so its first occurrence wins.
      if (key != kFields[i].key || (found & bit)) continue;
      // A wanted key with a malformed value fails the whole parse, even when the other figures are
      // fine.
      if (!ParseKiloBytes(line.substr(colon + 1), parsed.*kFields[i].member)) return false;
      found |= bit;
    }
  }
  if (found != kAllFields) return false;
  status = parsed;
  return true;
}

}  // namespace platform
