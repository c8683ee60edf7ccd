/*
 * Builds performance-data blocks byte by byte in little-endian order: an 88-byte header with the
 * object count and system time, then each object's header, counter definitions and instances, each
 * instance followed by its counter block of 64-bit slots. BuildReply records where the first
 * object's definitions, instances and counter blocks lie so tests can patch them, and
 * ProcessorReply wraps it for one default processor object. PerfDataServer hooks a FakeRegistry
 * handler for the value "238" that logs each offered size, then returns the set failure or copies
 * out reply.
 */
#include "PerfDataReplies.h"

#include "platform/PerfDataLayout.h"
#include "platform/RegistryValue.h"

namespace cputest {

namespace {

using namespace platform::perfdata_layout;

constexpr std::size_t kObjectHeader = kObjectSize;
constexpr std::size_t kDefinition = kCounterDefinitionSize;
constexpr std::size_t kInstance = 32;  // definition and a padded name
// A counter block opens with its byte length; the 64-bit slots follow from byte 8.
constexpr std::size_t kSlotsStart = 8;

// Little-endian, low byte first; the caller keeps at+7 within bytes.
void Put64(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  for (int i = 0; i < 2; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Builds the value from the highest byte down, so the byte at at ends up lowest.
std::uint32_t Get32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | bytes[at + i];
  return value;
}

// Converts a 100-ns FILETIME count into the calendar fields the block header stores.
platform::SystemTime SystemTimeAt(std::int64_t fileTime) {
  platform::SystemTime time;
  platform::FileTimeToSystemTime(fileTime, time);
  return time;
}

Reply BuildReply(const platform::SystemTime& time, const std::vector<PerfObject>& objects) {
  Reply r;
  // The header is zero-filled; only its length, object count and system time are set.
  r.bytes.assign(kBlockHeaderLength, 0);
  // Two constants share the name: the field offset from the layout, and the 88-byte header size
  // written into it.
  Put32(r.bytes, platform::perfdata_layout::kBlockHeaderLength, cputest::kBlockHeaderLength);
  Put32(r.bytes, kBlockNumObjectTypes, static_cast<std::uint32_t>(objects.size()));
  // In SYSTEMTIME order, eight 16-bit fields.
  const std::uint16_t fields[8] = {time.wYear, time.wMonth,  time.wDayOfWeek, time.wDay,
                                   time.wHour, time.wMinute, time.wSecond,    time.wMilliseconds};
  for (std::size_t i = 0; i < 8; ++i) Put16(r.bytes, kBlockSystemTime + 2 * i, fields[i]);

  for (const PerfObject& wanted : objects) {
    // Each object starts at the current end of the bytes.
    const std::size_t object = r.bytes.size();
    const std::size_t slots = wanted.counterIndices.size();
    const std::size_t counterBlock = kSlotsStart + 8 * slots;
    const std::size_t definitionLength = kObjectHeader + kDefinition * slots;
    // For two counters and three instances, as in the walk tests' processor object, each counter
    // block is 8 + 16 = 24 bytes and each instance adds 32 + 24 = 56, so total is definitionLength
    // + 168.
    const std::size_t total = definitionLength + wanted.loadCounters.size() * (kInstance + counterBlock);
    r.bytes.resize(object + total, 0);
    r.objects.push_back(object);
    // Only the first object's positions go into definitions, instances and counterBlocks.
    const bool first = r.objects.size() == 1;
    Put32(r.bytes, object + kObjectTotalByteLength, static_cast<std::uint32_t>(total));
    Put32(r.bytes, object + kObjectDefinitionLength, static_cast<std::uint32_t>(definitionLength));
    Put32(r.bytes, object + kObjectHeaderLength, kObjectHeader);
    Put32(r.bytes, object + kObjectNameTitleIndex, wanted.nameIndex);
    Put32(r.bytes, object + kObjectNumCounters, static_cast<std::uint32_t>(slots));
    // numInstances, when set, lets the header claim a count other than the instances laid out.
    Put32(r.bytes, object + kObjectNumInstances,
          static_cast<std::uint32_t>(wanted.numInstances.value_or(static_cast<std::int32_t>(wanted.loadCounters.size()))));
    for (std::size_t k = 0; k < slots; ++k) {
      const std::size_t definition = object + kObjectHeader + kDefinition * k;
      if (first) r.definitions.push_back(definition);
      Put32(r.bytes, definition + kCounterByteLength, kDefinition);
      Put32(r.bytes, definition + kCounterNameTitleIndex, wanted.counterIndices[k]);
      // Each definition points at its own slot, 8 bytes apart after the first 8.
      Put32(r.bytes, definition + kCounterOffset, static_cast<std::uint32_t>(kSlotsStart + 8 * k));
    }
    std::size_t instance = object + definitionLength;
    for (std::int64_t value : wanted.loadCounters) {
      if (first) r.instances.push_back(instance);
      Put32(r.bytes, instance + kInstanceByteLength, kInstance);
      const std::size_t block = instance + kInstance;
      if (first) r.counterBlocks.push_back(block);
      Put32(r.bytes, block + kCounterBlockByteLength, static_cast<std::uint32_t>(counterBlock));
      // The slot of counter index kProcessorTimeCounterIndex gets the instance's value; every
      // other slot is all ones, -1 when read signed.
      for (std::size_t k = 0; k < slots; ++k)
        Put64(r.bytes, block + kSlotsStart + 8 * k,
              wanted.counterIndices[k] == kProcessorTimeCounterIndex ? static_cast<std::uint64_t>(value)
                                                                      : ~std::uint64_t{0});
      // Instances sit back to back: the next starts right after this counter block.
      instance = block + counterBlock;
    }
  }
  return r;
}

// A default PerfObject: name index 238 and one counter of index 6.
Reply ProcessorReply(std::int64_t fileTime, std::vector<std::int64_t> counters) {
  PerfObject object;
  object.loadCounters = std::move(counters);
  return BuildReply(SystemTimeAt(fileTime), {object});
}

// Copying is deleted, so the handler's captured this stays tied to this object.
PerfDataServer::PerfDataServer(platform::FakeRegistry& registry) {
  registry.OnQuery(platform::RootKey::PerformanceData, "",
                   [this](std::string_view name, platform::ValueType* type, std::uint8_t* data, std::uint32_t* size) {
                     // Other value names are not found and leave offered untouched.
                     if (name != "238") return platform::ERROR_FILE_NOT_FOUND;
                     // Logged before a failure is returned, so tests see the sizes of failed
                     // queries too.
                     offered.push_back(*size);
                     if (failure) return *failure;
                     // CopyValueOut answers the size protocol against reply.
                     return platform::CopyValueOut(platform::ValueType::Binary, reply, type, data, size);
                   });
}

}  // namespace cputest
