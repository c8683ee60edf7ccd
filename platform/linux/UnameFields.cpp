/*
 * Maps the kernel's uname machine and release strings to the Windows processor type and version
 * record.
 */
#include "platform/linux/UnameFields.h"

#include <charconv>

namespace platform {

std::uint32_t ProcessorTypeForMachine(std::string_view machine) {
  if (machine == "i386") return PROCESSOR_INTEL_386;
  if (machine == "i486") return PROCESSOR_INTEL_486;
  // Family 5 and up, 64-bit ones included: all of them are a Pentium to 32-bit Windows.
  if (machine == "i586" || machine == "i686" || machine == "x86_64") return PROCESSOR_INTEL_PENTIUM;
  // Names are matched exactly; any other machine, such as "aarch64", gives 0.
  return 0;
}

OsVersionInfo VersionFromKernelRelease(std::string_view release) {
  OsVersionInfo info;
  info.dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::uint32_t* const parts[] = {&info.dwMajorVersion, &info.dwMinorVersion, &info.dwBuildNumber};
  const char* cursor = release.data();
  const char* const end = release.data() + release.size();
  for (std::size_t i = 0; i < std::size(parts); ++i) {
    if (i > 0) {
      if (cursor == end || *cursor != '.') break;
      ++cursor;
    }
    std::uint32_t value = 0;
    const auto [next, ec] = std::from_chars(cursor, end, value);
    // Parsing stops at the first part that is not a number or does not fit 32 bits, leaving that
    // part and the rest 0: "5" gives 5.0 build 0, and "6.1-rc2" gives 6.1 build 0.
    if (ec != std::errc()) break;
    *parts[i] = value;
    cursor = next;
  }
  return info;
}

}  // namespace platform
