/*
 * Serves one read-only value under the performance-data root key, building the processor block on
 * demand. QueryValue accepts only the root path and the value name "238". Each query that passes a
 * size pointer then runs ReadBlock, which reads /proc/stat, parses it into the reused parsed_ and
 * advances the counters. It then rebuilds block_, which CopyValueOut hands out.
 */
#include "platform/linux/PerfDataRegistry.h"

#include <unistd.h>

#include <utility>

#include "platform/Error.h"
#include "platform/RegistryValue.h"
#include "platform/linux/PerfDataBlock.h"

namespace platform {

namespace {

bool IsRootKey(RootKey root, std::string_view path) { return root == RootKey::PerformanceData && path.empty(); }

}  // namespace

// sysconf returns -1 when the tick rate is unknown; ProcessorPerfCounters then uses 100 ticks per
// second.
PerfDataRegistry::PerfDataRegistry(const std::string& procRoot)
    : PerfDataRegistry(procRoot + "/stat", ::sysconf(_SC_CLK_TCK)) {}

PerfDataRegistry::PerfDataRegistry(std::string statPath, long ticksPerSecond)
    : stat_(std::move(statPath)), counters_(ticksPerSecond) {}

const std::vector<std::uint8_t>& PerfDataRegistry::ReadBlock() {
  // When parsing fails, Advance is not called, so a bad read leaves the counter state as it was.
  const char* error = ParseProcStat(stat_.Read(), parsed_);
  if (!error) error = counters_.Advance(parsed_);
  if (error) throw Error("Unexpected content in " + stat_.Path() + ": " + error);
  BuildProcessorPerfData(counters_.Time(), counters_.Processors(), block_);
  return block_;
}

long PerfDataRegistry::OpenKey(RootKey root, std::string_view path, bool) {
  return IsRootKey(root, path) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

long PerfDataRegistry::QueryValue(RootKey root, std::string_view path, std::string_view name, ValueType* type,
                                  std::uint8_t* data, std::uint32_t* size) {
  if (!IsRootKey(root, path) || name != "238") return ERROR_FILE_NOT_FOUND;
  // Without a size nothing is copied: no need to gather the block.
  if (!size) return CopyValueOut(ValueType::Binary, {}, type, data, size);
  return CopyValueOut(ValueType::Binary, ReadBlock(), type, data, size);
}

long PerfDataRegistry::SetValue(RootKey, std::string_view, std::string_view, ValueType, const std::uint8_t*,
                                std::uint32_t) {
  return ERROR_ACCESS_DENIED;
}

long PerfDataRegistry::DeleteValue(RootKey, std::string_view, std::string_view) { return ERROR_ACCESS_DENIED; }

}  // namespace platform
