#include "measure/untCPU.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/Exception.h"
#include "measure/PerfDataWalk.h"

namespace measure {

namespace {

using platform::RootKey;

constexpr std::int32_t kInitialPerfBufferSize = 8192;
constexpr std::int32_t kPerfBufferGrowth = 4096;
constexpr std::string_view kStartStatKey = "PerfStats\\StartStat";
constexpr std::string_view kStatDataKey = "PerfStats\\StatData";
constexpr std::string_view kStopStatKey = "PerfStats\\StopStat";
constexpr std::string_view kCpuUsageValue = "KERNEL\\CPUUsage";

platform::IRegistry* Registry = nullptr;
bool NTPlatform = false;
std::vector<std::uint8_t> PerfBuffer;
std::int32_t PerfBufferSize = 0;
std::int32_t ProcessorInstanceCount = -1;
std::vector<std::int64_t> SampleCounters;
std::vector<std::int64_t> PriorSampleCounters;
// Receives a sample until the whole reply has been read, so that a failed
// sample leaves the stored ones as they were.
std::vector<std::int64_t> PendingSampleCounters;
std::int64_t SampleTime = 0;
std::int64_t PriorSampleTime = 0;
bool KernelStatsStarted = false;
std::uint32_t KernelCpuUsage = 0;
std::string_view StatDataKey;

// Signed 64-bit differences of counters that may have wrapped.
std::int64_t Difference(std::int64_t later, std::int64_t earlier) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(later) - static_cast<std::uint64_t>(earlier));
}

PerfDataReply QueryPerformanceData() {
  auto size = static_cast<std::uint32_t>(PerfBufferSize);
  long result = Registry->QueryValue(RootKey::PerformanceData, "", "238", nullptr, PerfBuffer.data(), &size);
  while (result == platform::ERROR_MORE_DATA) {
    if (PerfBufferSize > INT32_MAX - kPerfBufferGrowth)
      throw framework::Exception("The performance data does not fit into a buffer of 2 GB");
    PerfBufferSize += kPerfBufferGrowth;
    PerfBuffer.resize(static_cast<std::size_t>(PerfBufferSize));
    size = static_cast<std::uint32_t>(PerfBufferSize);
    result = Registry->QueryValue(RootKey::PerformanceData, "", "238", nullptr, PerfBuffer.data(), &size);
  }
  // A failed query leaves the buffer as it was; reading it would pass off the
  // previous sample as a new one.
  if (result != platform::ERROR_SUCCESS)
    throw framework::Exception("Unable to query the performance data (error " + std::to_string(result) + ")");
  if (size > static_cast<std::uint32_t>(PerfBufferSize))
    throw framework::Exception("The performance data reply is larger than its buffer");
  return {PerfBuffer.data(), size};
}

void TakeNTSample() {
  const PerfDataReply reply = QueryPerformanceData();
  const std::size_t object = LocateProcessorObject(reply);
  const std::int32_t count = ProcessorInstances(reply, object, ProcessorInstanceCount);
  if (ProcessorInstanceCount == -1) {
    ProcessorInstanceCount = count;
    SampleCounters.assign(static_cast<std::size_t>(count), 0);
    PriorSampleCounters.assign(static_cast<std::size_t>(count), 0);
    PendingSampleCounters.assign(static_cast<std::size_t>(count), 0);
  }
  const std::uint32_t counterOffset = LocateLoadCounter(reply, object);
  ReadLoadCounters(reply, object, counterOffset, PendingSampleCounters);
  const std::int64_t time = ReadSampleTime(reply);

  std::swap(PriorSampleCounters, SampleCounters);
  std::swap(SampleCounters, PendingSampleCounters);
  PriorSampleTime = SampleTime;
  SampleTime = time;
}

// The reads under HKEY_DYN_DATA are not checked: whatever the query leaves in
// the four bytes is the new usage, so a failed read keeps the old one.
void ReadKernelCpuUsage(std::string_view key) {
  std::uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(KernelCpuUsage >> (8 * i));
  platform::ValueType type = platform::ValueType::None;
  std::uint32_t size = sizeof bytes;
  Registry->QueryValue(RootKey::DynData, key, kCpuUsageValue, &type, bytes, &size);
  KernelCpuUsage = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                   static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

bool OpenDynDataKey(std::string_view path) {
  return Registry->OpenKey(RootKey::DynData, path, false) == platform::ERROR_SUCCESS;
}

void Take9xSample() {
  if (!KernelStatsStarted) {
    if (!OpenDynDataKey(kStartStatKey)) throw framework::Exception("Unable to start performance monitoring");
    ReadKernelCpuUsage(kStartStatKey);
    if (!OpenDynDataKey(kStatDataKey)) throw framework::Exception("Unable to read performance data");
    StatDataKey = kStatDataKey;
    KernelStatsStarted = true;
  }
  ReadKernelCpuUsage(StatDataKey);
}

[[noreturn]] void ThrowIndexOutOfBounds() { throw framework::Exception("CPU index out of bounds"); }

}  // namespace

void InitializeCPUUnit(const platform::Services& services) {
  constexpr const char* kServicesNeeded = "the processor unit needs the system and registry services";
  platform::ISystem& system = platform::Required(services.system, kServicesNeeded);
  Registry = &platform::Required(services.registry, kServicesNeeded);
  ProcessorInstanceCount = -1;
  PerfBufferSize = kInitialPerfBufferSize;
  PerfBuffer.assign(static_cast<std::size_t>(PerfBufferSize), 0);
  SampleCounters.clear();
  PriorSampleCounters.clear();
  PendingSampleCounters.clear();
  SampleTime = 0;
  PriorSampleTime = 0;
  KernelStatsStarted = false;
  KernelCpuUsage = 0;
  StatDataKey = {};
  NTPlatform = false;
  platform::OsVersionInfo version;
  if (!system.GetVersionEx(version)) throw framework::Exception("Can't get the Windows version");
  NTPlatform = version.dwPlatformId == platform::VER_PLATFORM_WIN32_NT;
}

void FinalizeCPUUnit() {
  EndProcessorStatistics();
  PerfBuffer = {};
  SampleCounters = {};
  PriorSampleCounters = {};
  PendingSampleCounters = {};
}

void TakeProcessorSample() {
  if (NTPlatform)
    TakeNTSample();
  else
    Take9xSample();
}

std::int32_t QueryProcessorCount() {
  if (!NTPlatform) return 1;
  if (ProcessorInstanceCount == -1) TakeProcessorSample();
  return ProcessorInstanceCount;
}

double QueryProcessorLoad(std::int32_t index) {
  if (!NTPlatform) {
    if (index != 0) ThrowIndexOutOfBounds();
    if (!KernelStatsStarted) TakeProcessorSample();
    return KernelCpuUsage / 100.0;
  }
  if (ProcessorInstanceCount == -1) TakeProcessorSample();
  if (index < 0 || index >= ProcessorInstanceCount) ThrowIndexOutOfBounds();
  if (SampleTime == PriorSampleTime) return 0;
  const auto i = static_cast<std::size_t>(index);
  const std::int64_t counterGrowth = Difference(SampleCounters[i], PriorSampleCounters[i]);
  const std::int64_t elapsed = Difference(SampleTime, PriorSampleTime);
  return static_cast<double>(1.0L - static_cast<long double>(counterGrowth) / static_cast<long double>(elapsed));
}

void EndProcessorStatistics() {
  if (NTPlatform || !KernelStatsStarted) return;
  KernelStatsStarted = false;
  StatDataKey = {};
  if (!OpenDynDataKey(kStopStatKey)) return;
  ReadKernelCpuUsage(kStopStatKey);
}

}  // namespace measure
