/*
 * Serialises the processors' idle counters into one little-endian PERF_DATA_BLOCK byte image.
 * BuildProcessorPerfData first sums the sizes of the instances, then sizes and zeroes the buffer.
 * It writes, in order, the block header, the single object header, its single counter definition,
 * and for each processor an instance header, its UTF-16 decimal name and a 16-byte counter block.
 * Writer stores each integer byte by byte at an absolute offset, least significant byte first, so
 * the image does not depend on the host's byte order.
 */
#include "platform/linux/PerfDataBlock.h"

#include <algorithm>

#include "platform/PerfDataLayout.h"
#include "platform/SystemTime.h"

namespace platform {

namespace {

using namespace perfdata_layout;

// The counter block this writer makes: PERF_COUNTER_BLOCK, padding, the 64-bit value.
constexpr std::uint32_t kCounterBlockSize = 16;
constexpr std::uint32_t kValueOffset = 8;

class Writer {
 public:
  // Holds the buffer by reference and checks no offset, so the buffer must already be sized to
  // cover every write.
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

// Decimal digits of n, at least 1: 0 has one digit, 12 two, 4294967295 ten.
std::uint32_t DigitCount(std::uint32_t n) {
  std::uint32_t digits = 1;
  while (n >= 10) n /= 10, ++digits;
  return digits;
}

// The name in UTF-16 with its terminating zero.
std::uint32_t NameLength(std::uint32_t number) { return (DigitCount(number) + 1) * 2; }

// The name is padded to the next multiple of 8 bytes: processor 12's 6-byte name takes 8, and
// processor 1234's 10-byte name takes 16.
std::uint32_t InstanceLength(std::uint32_t number) { return kInstanceSize + (NameLength(number) + 7) / 8 * 8; }

void WriteName(Writer& w, std::size_t at, std::uint32_t number) {
  const std::uint32_t digits = DigitCount(number);
  // Digits are written from the last place back to the first, taking the lowest digit each time:
  // for 12, '2' lands at index 1 and then '1' at index 0.
  for (std::uint32_t i = digits; i-- > 0; number /= 10) w.U16(at + 2 * i, static_cast<std::uint16_t>(u'0' + number % 10));
  w.U16(at + 2 * digits, 0);
}

}  // namespace

void BuildProcessorPerfData(std::int64_t fileTime, std::span<const ProcessorPerfCounters::Processor> processors,
                            std::vector<std::uint8_t>& block) {
  std::size_t instancesLength = 0;
  // Each processor adds its instance (the header plus the padded name) and its counter block.
  for (const auto& p : processors) instancesLength += InstanceLength(p.number) + kCounterBlockSize;
  const std::size_t objectLength = kObjectSize + kCounterDefinitionSize + instancesLength;
  block.resize(kBlockSize + objectLength);
  // Zeroing is needed because resize leaves earlier bytes in place: the name padding and every
  // header field not set below must read as 0.
  std::fill(block.begin(), block.end(), std::uint8_t{0});
  Writer w(block);

  SystemTime time;
  FileTimeToSystemTime(fileTime, time);
  const char16_t signature[4] = {u'P', u'E', u'R', u'F'};
  for (int i = 0; i < 4; ++i) w.U16(kBlockSignature + 2 * i, signature[i]);
  w.U32(kBlockLittleEndian, 1);
  w.U32(kBlockVersion, 1);
  w.U32(kBlockRevision, 1);
  w.U32(kBlockTotalByteLength, static_cast<std::uint32_t>(block.size()));
  w.U32(kBlockHeaderLength, kBlockSize);
  w.U32(kBlockNumObjectTypes, 1);
  w.U32(kBlockDefaultObject, 0);
  const std::uint16_t fields[8] = {time.wYear, time.wMonth,  time.wDayOfWeek, time.wDay,
                                   time.wHour, time.wMinute, time.wSecond,    time.wMilliseconds};
  for (int i = 0; i < 8; ++i) w.U16(kBlockSystemTime + 2 * static_cast<std::size_t>(i), fields[i]);
  // The same fileTime fills both the calendar fields above and this 100-ns count, so the two
  // agree.
  w.U64(kBlockPerfTime100nSec, static_cast<std::uint64_t>(fileTime));

  const std::size_t object = kBlockSize;
  w.U32(object + kObjectTotalByteLength, static_cast<std::uint32_t>(objectLength));
  w.U32(object + kObjectDefinitionLength, kObjectSize + kCounterDefinitionSize);
  w.U32(object + kObjectHeaderLength, kObjectSize);
  w.U32(object + kObjectNameTitleIndex, kProcessorObjectIndex);
  // The help index is the name index plus one, for the object and the counter alike.
  w.U32(object + kObjectHelpTitleIndex, kProcessorObjectIndex + 1);
  w.U32(object + kObjectDetailLevel, kPerfDetailNovice);
  w.U32(object + kObjectNumCounters, 1);
  w.U32(object + kObjectDefaultCounter, 0);
  w.U32(object + kObjectNumInstances, static_cast<std::uint32_t>(processors.size()));

  const std::size_t counter = object + kObjectSize;
  w.U32(counter + kCounterByteLength, kCounterDefinitionSize);
  w.U32(counter + kCounterNameTitleIndex, kProcessorTimeCounterIndex);
  w.U32(counter + kCounterHelpTitleIndex, kProcessorTimeCounterIndex + 1);
  w.U32(counter + kCounterDetailLevel, kPerfDetailNovice);
  w.U32(counter + kCounterType, kPerf100NsecTimerInv);
  w.U32(counter + kCounterSize, 8);
  // The value sits at kValueOffset inside each counter block, so this offset and the per-instance
  // write below must use the same constant.
  w.U32(counter + kCounterOffset, kValueOffset);

  std::size_t instance = counter + kCounterDefinitionSize;
  for (const auto& p : processors) {
    const std::uint32_t length = InstanceLength(p.number);
    w.U32(instance + kInstanceByteLength, length);
    w.U32(instance + kInstanceUniqueId, kPerfNoUniqueId);
    // The name starts right after the fixed instance header.
    w.U32(instance + kInstanceNameOffset, kInstanceSize);
    w.U32(instance + kInstanceNameLength, NameLength(p.number));
    WriteName(w, instance + kInstanceSize, p.number);
    // The counter block follows the padded name, at the instance's full length from its start.
    const std::size_t counterBlock = instance + length;
    w.U32(counterBlock + kCounterBlockByteLength, kCounterBlockSize);
    w.U64(counterBlock + kValueOffset, p.counter);
    instance = counterBlock + kCounterBlockSize;
  }
}

}  // namespace platform
