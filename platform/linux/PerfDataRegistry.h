#pragma once
// HKEY_PERFORMANCE_DATA on Linux: the value "238" is the processors' block,
// made from one read of /proc/stat per query (see ProcessorPerfCounters for
// how the counters and the time are formed). Nothing can be written.
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/linux/ProcFile.h"
#include "platform/linux/ProcStatParse.h"
#include "platform/linux/ProcessorPerfCounters.h"

namespace platform {

class PerfDataRegistry final : public IRegistry {
 public:
  // <procRoot>/stat with the system's clock ticks per second.
  explicit PerfDataRegistry(const std::string& procRoot);
  PerfDataRegistry(std::string statPath, long ticksPerSecond);

  // Only the root key ("") exists.
  long OpenKey(RootKey root, std::string_view path, bool create) override;
  // Throws platform::Error when /proc/stat cannot be read or is not what it
  // should be.
  long QueryValue(RootKey root, std::string_view path, std::string_view name, ValueType* type,
                  std::uint8_t* data, std::uint32_t* size) override;
  long SetValue(RootKey root, std::string_view path, std::string_view name, ValueType type,
                const std::uint8_t* data, std::uint32_t size) override;
  long DeleteValue(RootKey root, std::string_view path, std::string_view name) override;

 private:
  const std::vector<std::uint8_t>& ReadBlock();

  ProcFile stat_;
  ProcStat parsed_;
  ProcessorPerfCounters counters_;
  std::vector<std::uint8_t> block_;
};

}  // namespace platform
