#pragma once
// The published PERF_DATA_BLOCK layout of the performance-data query, as far
// as the processor figures use it: byte offsets of the fields inside each
// structure (all little-endian), the sizes of the structures the Linux backend
// writes, and the name indices of the processor object and its time counter.
// The backend's writer and the probe's reader both follow this one layout.
// Its scope of its own inside platform is kept on purpose: both sides take the
// offsets in with a using-directive, and their short names would otherwise
// crowd every user of platform.
#include <cstdint>

namespace platform::perfdata_layout {

// PERF_DATA_BLOCK: "PERF" in UTF-16, then the header fields.
inline constexpr std::uint32_t kBlockSignature = 0;
inline constexpr std::uint32_t kBlockLittleEndian = 8;
inline constexpr std::uint32_t kBlockVersion = 12;
inline constexpr std::uint32_t kBlockRevision = 16;
inline constexpr std::uint32_t kBlockTotalByteLength = 20;
inline constexpr std::uint32_t kBlockHeaderLength = 24;
inline constexpr std::uint32_t kBlockNumObjectTypes = 28;
inline constexpr std::uint32_t kBlockDefaultObject = 32;
inline constexpr std::uint32_t kBlockSystemTime = 36;  // SYSTEMTIME: eight 16-bit fields
inline constexpr std::uint32_t kBlockPerfTime100nSec = 72;
inline constexpr std::uint32_t kBlockSize = 88;  // without a system name

// PERF_OBJECT_TYPE
inline constexpr std::uint32_t kObjectTotalByteLength = 0;
inline constexpr std::uint32_t kObjectDefinitionLength = 4;
inline constexpr std::uint32_t kObjectHeaderLength = 8;
inline constexpr std::uint32_t kObjectNameTitleIndex = 12;
inline constexpr std::uint32_t kObjectHelpTitleIndex = 20;
inline constexpr std::uint32_t kObjectDetailLevel = 28;
inline constexpr std::uint32_t kObjectNumCounters = 32;
inline constexpr std::uint32_t kObjectDefaultCounter = 36;
inline constexpr std::uint32_t kObjectNumInstances = 40;
inline constexpr std::uint32_t kObjectSize = 64;

// PERF_COUNTER_DEFINITION
inline constexpr std::uint32_t kCounterByteLength = 0;
inline constexpr std::uint32_t kCounterNameTitleIndex = 4;
inline constexpr std::uint32_t kCounterHelpTitleIndex = 12;
inline constexpr std::uint32_t kCounterDetailLevel = 24;
inline constexpr std::uint32_t kCounterType = 28;
inline constexpr std::uint32_t kCounterSize = 32;
inline constexpr std::uint32_t kCounterOffset = 36;
inline constexpr std::uint32_t kCounterDefinitionSize = 40;

// PERF_INSTANCE_DEFINITION, its name following it
inline constexpr std::uint32_t kInstanceByteLength = 0;
inline constexpr std::uint32_t kInstanceUniqueId = 12;
inline constexpr std::uint32_t kInstanceNameOffset = 16;
inline constexpr std::uint32_t kInstanceNameLength = 20;
inline constexpr std::uint32_t kInstanceSize = 24;

// PERF_COUNTER_BLOCK
inline constexpr std::uint32_t kCounterBlockByteLength = 0;

inline constexpr std::uint32_t kProcessorObjectIndex = 238;
inline constexpr std::uint32_t kProcessorTimeCounterIndex = 6;
inline constexpr std::uint32_t kPerfDetailNovice = 100;
inline constexpr std::uint32_t kPerf100NsecTimerInv = 0x21510500;  // PERF_100NSEC_TIMER_INV
inline constexpr std::uint32_t kPerfNoUniqueId = 0xFFFFFFFF;

}  // namespace platform::perfdata_layout
