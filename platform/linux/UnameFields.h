#pragma once
// The processor type and version record that Windows would report, taken from
// the kernel's uname fields.
#include <cstdint>
#include <string_view>

#include "platform/System.h"

namespace platform {

inline constexpr std::uint32_t PROCESSOR_INTEL_386 = 386;
inline constexpr std::uint32_t PROCESSOR_INTEL_486 = 486;
inline constexpr std::uint32_t PROCESSOR_INTEL_PENTIUM = 586;

// dwProcessorType for uname's machine ("x86_64", "i686", ...) as a 32-bit
// program sees it: 64-bit x86 reports itself as a Pentium there too. 0 for
// processors that have no such value.
std::uint32_t ProcessorTypeForMachine(std::string_view machine);

// Platform id NT; major, minor and build from the leading numbers of the
// kernel release ("6.1.12-amd64" gives 6.1 build 12), 0 where one is missing.
OsVersionInfo VersionFromKernelRelease(std::string_view release);

}  // namespace platform
