#include "platform/linux/PerfDataBlock.h"

#include <algorithm>

#include "platform/SystemTime.h"

namespace platform {

namespace {

constexpr std::uint32_t kBlockSize = 88;     // PERF_DATA_BLOCK without a system name
constexpr std::uint32_t kObjectSize = 64;    // PERF_OBJECT_TYPE
constexpr std::uint32_t kCounterSize = 40;   // PERF_COUNTER_DEFINITION
constexpr std::uint32_t kInstanceSize = 24;  // PERF_INSTANCE_DEFINITION before its name
constexpr std::uint32_t kCounterBlockSize = 16;  // PERF_COUNTER_BLOCK, padding, the 64-bit value
constexpr std::uint32_t kValueOffset = 8;
constexpr std::uint32_t kProcessorObjectIndex = 238;
constexpr std::uint32_t kProcessorTimeIndex = 6;
constexpr std::uint32_t kPerfDetailNovice = 100;
constexpr std::uint32_t kPerf100NsecTimerInv = 0x21510500;  // PERF_100NSEC_TIMER_INV
constexpr std::uint32_t kPerfNoUniqueId = 0xFFFFFFFF;

class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  void U16(std::size_t at, std::uint16_t v) {
    for (int i = 0; i < 2; ++i) bytes_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  void U32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  void U64(std::size_t at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }

 private:
  std::vector<std::uint8_t>& bytes_;
};

std::uint32_t DigitCount(std::uint32_t n) {
  std::uint32_t digits = 1;
  while (n >= 10) n /= 10, ++digits;
  return digits;
}

// The name in UTF-16 with its terminating zero.
std::uint32_t NameLength(std::uint32_t number) { return (DigitCount(number) + 1) * 2; }

std::uint32_t InstanceLength(std::uint32_t number) { return kInstanceSize + (NameLength(number) + 7) / 8 * 8; }

void WriteName(Writer& w, std::size_t at, std::uint32_t number) {
  const std::uint32_t digits = DigitCount(number);
  for (std::uint32_t i = digits; i-- > 0; number /= 10) w.U16(at + 2 * i, static_cast<std::uint16_t>(u'0' + number % 10));
  w.U16(at + 2 * digits, 0);
}

}  // namespace

void BuildProcessorPerfData(std::int64_t fileTime, std::span<const ProcessorPerfCounters::Processor> processors,
                            std::vector<std::uint8_t>& block) {
  std::size_t instancesLength = 0;
  for (const auto& p : processors) instancesLength += InstanceLength(p.number) + kCounterBlockSize;
  const std::size_t objectLength = kObjectSize + kCounterSize + instancesLength;
  block.resize(kBlockSize + objectLength);
  std::fill(block.begin(), block.end(), std::uint8_t{0});
  Writer w(block);

  SystemTime time;
  FileTimeToSystemTime(fileTime, time);
  const char16_t signature[4] = {u'P', u'E', u'R', u'F'};
  for (int i = 0; i < 4; ++i) w.U16(2 * i, signature[i]);
  w.U32(8, 1);   // LittleEndian
  w.U32(12, 1);  // Version
  w.U32(16, 1);  // Revision
  w.U32(20, static_cast<std::uint32_t>(block.size()));
  w.U32(24, kBlockSize);  // HeaderLength
  w.U32(28, 1);           // NumObjectTypes
  w.U32(32, 0);           // DefaultObject
  const std::uint16_t fields[8] = {time.wYear, time.wMonth,  time.wDayOfWeek, time.wDay,
                                   time.wHour, time.wMinute, time.wSecond,    time.wMilliseconds};
  for (int i = 0; i < 8; ++i) w.U16(36 + 2 * static_cast<std::size_t>(i), fields[i]);
  w.U64(72, static_cast<std::uint64_t>(fileTime));  // PerfTime100nSec

  const std::size_t object = kBlockSize;
  w.U32(object + 0, static_cast<std::uint32_t>(objectLength));       // TotalByteLength
  w.U32(object + 4, kObjectSize + kCounterSize);                     // DefinitionLength
  w.U32(object + 8, kObjectSize);                                    // HeaderLength
  w.U32(object + 12, kProcessorObjectIndex);                         // ObjectNameTitleIndex
  w.U32(object + 20, kProcessorObjectIndex + 1);                     // ObjectHelpTitleIndex
  w.U32(object + 28, kPerfDetailNovice);                             // DetailLevel
  w.U32(object + 32, 1);                                             // NumCounters
  w.U32(object + 36, 0);                                             // DefaultCounter
  w.U32(object + 40, static_cast<std::uint32_t>(processors.size()));  // NumInstances

  const std::size_t counter = object + kObjectSize;
  w.U32(counter + 0, kCounterSize);             // ByteLength
  w.U32(counter + 4, kProcessorTimeIndex);      // CounterNameTitleIndex
  w.U32(counter + 12, kProcessorTimeIndex + 1);  // CounterHelpTitleIndex
  w.U32(counter + 24, kPerfDetailNovice);       // DetailLevel
  w.U32(counter + 28, kPerf100NsecTimerInv);    // CounterType
  w.U32(counter + 32, 8);                       // CounterSize
  w.U32(counter + 36, kValueOffset);            // CounterOffset

  std::size_t instance = counter + kCounterSize;
  for (const auto& p : processors) {
    const std::uint32_t length = InstanceLength(p.number);
    w.U32(instance + 0, length);            // ByteLength
    w.U32(instance + 12, kPerfNoUniqueId);  // UniqueID
    w.U32(instance + 16, kInstanceSize);    // NameOffset
    w.U32(instance + 20, NameLength(p.number));
    WriteName(w, instance + kInstanceSize, p.number);
    const std::size_t counterBlock = instance + length;
    w.U32(counterBlock, kCounterBlockSize);
    w.U64(counterBlock + kValueOffset, p.counter);
    instance = counterBlock + kCounterBlockSize;
  }
}

}  // namespace platform
