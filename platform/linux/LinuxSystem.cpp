/*
 * Answers the system queries on Linux. The account name, processor type and version are taken once
 * in the constructor, while the memory figures are read again from meminfo on each call. Text
 * results go through Limited so they fit the callers' fixed buffers, and environment expansion
 * replaces each %NAME% pair through EnvironmentValue.
 */
#include "platform/linux/LinuxSystem.h"

#include <strings.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/Error.h"
#include "platform/linux/MemInfo.h"
#include "platform/linux/UnameFields.h"
#include "platform/linux/UserAccount.h"

namespace platform {

namespace {

// The callers' buffers hold 255 characters and a terminating zero.
constexpr std::size_t kMaxText = 255;

// Text is cut at an embedded zero, then to 255 characters: 300 characters become 255.
std::string Limited(std::string text) {
  if (const std::size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  if (text.size() > kMaxText) text.resize(kMaxText);
  return text;
}

// TEMP and TMP are matched in any case and answered from tempDir, or /tmp when it is empty. Other
// names go to getenv as written, and an unset name comes back as %NAME%, so it stays as written.
std::string EnvironmentValue(std::string_view name, const std::string& tempDir) {
  const std::string key(name);
  if (::strcasecmp(key.c_str(), "TEMP") == 0 || ::strcasecmp(key.c_str(), "TMP") == 0)
    return tempDir.empty() ? "/tmp" : tempDir;
  const char* value = std::getenv(key.c_str());
  return value ? value : "%" + key + "%";
}

}  // namespace

LinuxSystem::LinuxSystem(const std::string& procRoot, std::string tempDir)
    : memInfo_(procRoot + "/meminfo"),
      userName_(Limited(CurrentUserAccount().loginName)),
      tempDir_(std::move(tempDir)) {
  utsname names{};
  // If uname fails, the processor type stays 0 and there is no version, so GetVersionEx returns
  // false.
  if (::uname(&names) == 0) {
    processorType_ = ProcessorTypeForMachine(names.machine);
    version_ = VersionFromKernelRelease(names.release);
  }
}

void LinuxSystem::GlobalMemoryStatus(MemoryStatus& status) {
  // Read on each call, so the figures are current.
  if (!ParseMemInfo(memInfo_.Read(), status))
    throw Error("Cannot parse " + memInfo_.Path() +
                ": MemTotal, MemAvailable, SwapTotal or SwapFree missing or garbled");
}

bool LinuxSystem::GetVersionEx(OsVersionInfo& info) {
  if (!version_) return false;
  info = *version_;
  return true;
}

std::optional<std::uint64_t> LinuxSystem::DriveCTotalBytes() {
  struct statvfs fs {};
  if (::statvfs("/", &fs) != 0) return std::nullopt;
  std::uint64_t bytes = 0;
  // f_blocks times f_frsize in 64 bits; an overflow gives no value rather than a wrapped one.
  if (__builtin_mul_overflow(static_cast<std::uint64_t>(fs.f_blocks), static_cast<std::uint64_t>(fs.f_frsize), &bytes))
    return std::nullopt;
  return bytes;
}

std::string LinuxSystem::WindowsDirectory() { return "/"; }

std::string LinuxSystem::ExpandEnvironmentStrings(std::string_view source) {
  std::string expanded;
  while (!source.empty()) {
    const std::size_t open = source.find('%');
    const std::size_t close = open == std::string_view::npos ? open : source.find('%', open + 1);
    // An unpaired % ends the loop and the rest is kept as it is: "a%X%b%c" expands X, then "b%c"
    // is appended unchanged.
    if (close == std::string_view::npos) break;
    expanded += source.substr(0, open);
    expanded += EnvironmentValue(source.substr(open + 1, close - open - 1), tempDir_);
    source.remove_prefix(close + 1);
  }
  expanded += source;
  // Cut after expansion, so the whole result fits.
  return Limited(std::move(expanded));
}

std::string LinuxSystem::ComputerName() {
  char name[kMaxText + 1] = {};
  // One byte short of the buffer, so the zero from initialisation still ends a truncated name; on
  // failure the name is empty.
  if (::gethostname(name, kMaxText) != 0) return {};
  return name;
}

}  // namespace platform
