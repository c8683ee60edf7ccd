// The procfs readers on any content. The input is one or more reads of a
// file, separated by NUL bytes: every reader parses every read, and the reads
// that parse as /proc/stat advance the processor counters in turn, whose
// performance data must then walk back to exactly those counters.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "measure/PerfDataWalk.h"
#include "platform/linux/KernelTables.h"
#include "platform/linux/MemInfo.h"
#include "platform/linux/PerfDataBlock.h"
#include "platform/linux/ProcStatParse.h"
#include "platform/linux/ProcessorPerfCounters.h"

namespace {

constexpr long kTicksPerSecond = 100;

void SmallFiles(std::string_view text) {
  platform::MemoryStatus memory;
  if (platform::ParseMemInfo(text, memory)) {
    for (const std::uint64_t bytes : {memory.TotalPhys, memory.AvailPhys, memory.TotalPageFile, memory.AvailPageFile})
      FUZZ_CHECK(bytes % 1024 == 0);
  }
  platform::FileHandleTable table;
  (void)platform::ParseFileNr(text, table);
  std::uint64_t count = 0;
  (void)platform::ParseLoadAvgTasks(text, count);
  (void)platform::ParseSingleCount(text, count);
}

// The block the registry serves for the counters, read the way the probe reads it.
void CheckPerfData(const platform::ProcessorPerfCounters& counters, std::vector<std::uint8_t>& block) {
  const auto processors = counters.Processors();
  platform::BuildProcessorPerfData(counters.Time(), processors, block);
  const measure::PerfDataReply reply{block.data(), block.size()};
  const std::size_t object = measure::LocateProcessorObject(reply);
  const auto count = static_cast<std::size_t>(measure::ProcessorInstances(reply, object, -1));
  FUZZ_CHECK(count == processors.size());
  std::vector<std::int64_t> values(count);
  measure::ReadLoadCounters(reply, object, measure::LocateLoadCounter(reply, object), values);
  for (std::size_t i = 0; i < count; ++i) FUZZ_CHECK(static_cast<std::uint64_t>(values[i]) == processors[i].counter);
  // A SYSTEMTIME holds whole milliseconds.
  FUZZ_CHECK(measure::ReadSampleTime(reply) == counters.Time());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  platform::ProcessorPerfCounters counters(kTicksPerSecond);
  platform::ProcStat stat;
  std::vector<std::uint8_t> block;
  std::vector<platform::ProcessorPerfCounters::Processor> before;
  struct Seen {
    std::uint64_t counter;
    std::int64_t time;
  };
  std::vector<Seen> seen;  // per place, at the last read that held it
  bool started = false;

  for (;;) {
    const std::size_t end = input.find('\0');
    const std::string_view text = input.substr(0, end);
    SmallFiles(text);

    if (platform::ParseProcStat(text, stat) == nullptr) {
      FUZZ_CHECK(!stat.cpus.empty());
      const auto previous = counters.Processors();
      before.assign(previous.begin(), previous.end());
      const std::int64_t previousTime = counters.Time();
      if (counters.Advance(stat) == nullptr) {
        FUZZ_CHECK(counters.Processors().size() == stat.cpus.size());
        FUZZ_CHECK(counters.Time() % 10000 == 0);
        // The time never goes back, and no counter grows faster than it
        // since the last read that held its place.
        if (started) FUZZ_CHECK(counters.Time() >= previousTime);
        started = true;
        const auto now = counters.Processors();
        const std::int64_t time = counters.Time();
        // A place never seen before starts from boot: time 0, counter 0.
        seen.resize(std::max(seen.size(), now.size()), Seen{0, 0});
        for (std::size_t i = 0; i < now.size(); ++i) {
          FUZZ_CHECK(now[i].counter - seen[i].counter <= static_cast<std::uint64_t>(time - seen[i].time));
          seen[i] = {now[i].counter, time};
        }
        CheckPerfData(counters, block);
      } else {
        // A refused read leaves the counters as they were.
        const auto now = counters.Processors();
        FUZZ_CHECK(counters.Time() == previousTime && now.size() == before.size());
        for (std::size_t i = 0; i < now.size(); ++i) FUZZ_CHECK(now[i].counter == before[i].counter);
      }
    }
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  return 0;
}
