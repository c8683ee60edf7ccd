/*
 * Turns /proc/stat text into one ProcStatCpu per "cpuN" line. ParseProcStat splits the text on
 * newlines and passes the part of each matching line after "cpu" to ParseCpuLine. ParseCpuLine
 * reads the processor number and up to eight times with TakeCount, then sums them. The first error
 * text stops the parse; out then holds only the processors read before it.
 */
#include "platform/linux/ProcStatParse.h"

namespace platform {

namespace {

constexpr std::size_t kTimeFieldsUsed = 8;  // user ... steal
constexpr std::size_t kTimeFieldsRequired = 4;  // user nice system idle, the oldest format
constexpr std::size_t kIdleField = 3;
constexpr std::size_t kIoWaitField = 4;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An unsigned decimal at the start of text, up to the next blank; false on
// anything else or on overflow.
bool TakeCount(std::string_view& text, std::uint64_t& value) {
  std::size_t i = 0;
  value = 0;
  // The count ends at a blank or at the end of the text. An empty count, such as one that starts
  // with a blank, returns false.
  for (; i < text.size() && text[i] != ' ' && text[i] != '\t'; ++i) {
    if (!IsDigit(text[i])) return false;
    const auto digit = static_cast<std::uint64_t>(text[i] - '0');
    if (__builtin_mul_overflow(value, std::uint64_t{10}, &value) || __builtin_add_overflow(value, digit, &value))
      return false;
  }
  text.remove_prefix(i);
  return i > 0;
}

void SkipBlanks(std::string_view& text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
}

const char* ParseCpuLine(std::string_view line, ProcStatCpu& cpu) {
  std::uint64_t number = 0;
  if (!TakeCount(line, number) || number > UINT32_MAX) return "a processor line has no valid number";
  cpu.number = static_cast<std::uint32_t>(number);
  std::uint64_t fields[kTimeFieldsUsed] = {};
  std::size_t count = 0;
  // Times past the eighth (guest, guest_nice) are not read, and any missing in the older formats
  // stay 0.
  for (SkipBlanks(line); !line.empty() && count < kTimeFieldsUsed; SkipBlanks(line)) {
    if (!TakeCount(line, fields[count])) return "a processor line holds something other than a count";
    ++count;
  }
  if (count < kTimeFieldsRequired) return "a processor line has fewer than four times";
  std::uint64_t total = 0;
  for (std::uint64_t field : fields) {
    // The check comes before the addition so that the sum never wraps; it also keeps idle + iowait
    // below within range.
    if (total > UINT64_MAX - field) return "the times of a processor line are too large";
    total += field;
  }
  cpu.idle = fields[kIdleField] + fields[kIoWaitField];  // both within total
  cpu.total = total;
  return nullptr;
}

}  // namespace

const char* ParseProcStat(std::string_view text, ProcStat& out) {
  out.cpus.clear();
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // The aggregate "cpu " line is skipped because a digit must follow "cpu"; lines without a
    // newline at the end of the text are still read.
    if (line.size() > 3 && line.substr(0, 3) == "cpu" && IsDigit(line[3])) {
      ProcStatCpu cpu;
      if (const char* error = ParseCpuLine(line.substr(3), cpu)) return error;
      out.cpus.push_back(cpu);
    }
  }
  if (out.cpus.empty()) return "there is no processor line";
  return nullptr;
}

}  // namespace platform
