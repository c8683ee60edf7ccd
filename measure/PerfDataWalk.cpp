#include "measure/PerfDataWalk.h"

#include <string>

#include "framework/Exception.h"
#include "platform/PerfDataLayout.h"
#include "platform/SystemTime.h"

namespace measure {

namespace {

using namespace platform::perfdata_layout;

// The least an instance can take: its own length and its counter block's.
constexpr std::uint64_t kMinimumInstanceBytes = 8;

const char* const kProcessorObjectMissing = "Unable to locate the \"Processor\" performance object";
const char* const kLoadCounterMissing = "Unable to locate the \"% of CPU usage\" performance counter";

[[noreturn]] void ThrowOutside(PerfDataReply reply, const char* what, std::uint64_t position) {
  throw framework::Exception("The performance data is damaged: the " + std::string(what) + " at byte " +
                             std::to_string(position) + " lies outside the reply of " +
                             std::to_string(reply.size) + " bytes");
}

// Positions are 64-bit, so structure + field + width cannot wrap for any
// 32-bit length taken from the reply.
const std::uint8_t* Field(PerfDataReply reply, const char* what, std::uint64_t structure, std::uint64_t field,
                          std::uint64_t width) {
  if (structure > reply.size || field + width > reply.size - structure) ThrowOutside(reply, what, structure);
  return reply.data + structure + field;
}

std::uint32_t ReadU32(PerfDataReply reply, const char* what, std::uint64_t structure, std::uint64_t field) {
  const std::uint8_t* p = Field(reply, what, structure, field, 4);
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t ReadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::int64_t ReadI64(PerfDataReply reply, const char* what, std::uint64_t structure, std::uint64_t field) {
  const std::uint8_t* p = Field(reply, what, structure, field, 8);
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | p[i];
  return static_cast<std::int64_t>(value);
}

}  // namespace

std::size_t LocateProcessorObject(PerfDataReply reply) {
  const char* header = "data block header";
  std::uint64_t object = ReadU32(reply, header, 0, kBlockHeaderLength);
  const std::uint32_t objectCount = ReadU32(reply, header, 0, kBlockNumObjectTypes);
  for (std::uint32_t i = 0; i < objectCount; ++i) {
    if (ReadU32(reply, "performance object", object, kObjectNameTitleIndex) == kProcessorObjectIndex)
      return static_cast<std::size_t>(object);
    const std::uint32_t length = ReadU32(reply, "performance object", object, kObjectTotalByteLength);
    // A zero length would examine the same object again and again.
    if (length == 0) break;
    object += length;
  }
  throw framework::Exception(kProcessorObjectMissing);
}

std::int32_t ProcessorInstances(PerfDataReply reply, std::size_t object, std::int32_t knownCount) {
  const auto reported =
      static_cast<std::int32_t>(ReadU32(reply, "performance object", object, kObjectNumInstances));
  if (reported <= 0)
    throw framework::Exception("The \"Processor\" performance object reports no processor instances (" +
                               std::to_string(reported) + ")");
  if (knownCount >= 0) {
    if (reported < knownCount)
      throw framework::Exception("The \"Processor\" performance object reports " + std::to_string(reported) +
                                 " processor instances, fewer than the " + std::to_string(knownCount) +
                                 " of the first sample");
    return knownCount;
  }
  if (static_cast<std::uint64_t>(reported) > reply.size / kMinimumInstanceBytes)
    throw framework::Exception("The \"Processor\" performance object reports " + std::to_string(reported) +
                               " processor instances, more than its reply of " + std::to_string(reply.size) +
                               " bytes can hold");
  return reported;
}

std::uint32_t LocateLoadCounter(PerfDataReply reply, std::size_t object) {
  std::uint64_t definition =
      object + std::uint64_t{ReadU32(reply, "performance object", object, kObjectHeaderLength)};
  const std::uint32_t counterCount = ReadU32(reply, "performance object", object, kObjectNumCounters);
  for (std::uint32_t i = 0; i < counterCount; ++i) {
    if (ReadU32(reply, "counter definition", definition, kCounterNameTitleIndex) == kProcessorTimeCounterIndex)
      return ReadU32(reply, "counter definition", definition, kCounterOffset);
    const std::uint32_t length = ReadU32(reply, "counter definition", definition, kCounterByteLength);
    if (length == 0) break;
    definition += length;
  }
  throw framework::Exception(kLoadCounterMissing);
}

void ReadLoadCounters(PerfDataReply reply, std::size_t object, std::uint32_t counterOffset,
                      std::span<std::int64_t> counters) {
  std::uint64_t instance =
      object + std::uint64_t{ReadU32(reply, "performance object", object, kObjectDefinitionLength)};
  for (std::int64_t& counter : counters) {
    const std::uint64_t block =
        instance + std::uint64_t{ReadU32(reply, "processor instance", instance, kInstanceByteLength)};
    counter = ReadI64(reply, "counter value", block + counterOffset, 0);
    instance = block + std::uint64_t{ReadU32(reply, "counter block", block, kCounterBlockByteLength)};
  }
}

std::int64_t ReadSampleTime(PerfDataReply reply) {
  const std::uint8_t* p = Field(reply, "data block header", 0, kBlockSystemTime, 16);
  platform::SystemTime time;
  time.wYear = ReadU16(p);
  time.wMonth = ReadU16(p + 2);
  time.wDayOfWeek = ReadU16(p + 4);
  time.wDay = ReadU16(p + 6);
  time.wHour = ReadU16(p + 8);
  time.wMinute = ReadU16(p + 10);
  time.wSecond = ReadU16(p + 12);
  time.wMilliseconds = ReadU16(p + 14);
  std::int64_t fileTime = 0;
  if (!platform::SystemTimeToFileTime(time, fileTime))
    throw framework::Exception("The performance data carries an invalid system time");
  return fileTime;
}

}  // namespace measure
