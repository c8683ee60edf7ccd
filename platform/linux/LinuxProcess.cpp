/*
 * Maps the process interface onto Linux: the program path from /proc/self/exe, priority classes to
 * and from four fixed nice values, file existence through stat, and a settings folder chosen by
 * whether the program's folder is writable. GetPriorityClass and SetPriorityClass share one table
 * through PriorityClassForNice and NiceForPriorityClass. SettingsFolder calls ProgramPath once and
 * caches the answer in settingsFolder_.
 */
#include "platform/linux/LinuxProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {
// The only nice values tied to a class; both directions use them, so a class that was set reads
// back the same.
constexpr int kNormalNice = 0;
constexpr int kIdleNice = 19;
constexpr int kHighNice = -10;
constexpr int kRealtimeNice = -20;
}  // namespace

LinuxProcess::LinuxProcess(std::string userConfigFolder) : userConfigFolder_(std::move(userConfigFolder)) {}

// Any other nice value, such as 5, reads as normal.
std::uint32_t LinuxProcess::PriorityClassForNice(int nice) {
  switch (nice) {
    case kIdleNice: return IDLE_PRIORITY_CLASS;
    case kHighNice: return HIGH_PRIORITY_CLASS;
    case kRealtimeNice: return REALTIME_PRIORITY_CLASS;
    default: return NORMAL_PRIORITY_CLASS;
  }
}

std::optional<int> LinuxProcess::NiceForPriorityClass(std::uint32_t priorityClass) {
  switch (priorityClass) {
    case NORMAL_PRIORITY_CLASS: return kNormalNice;
    case IDLE_PRIORITY_CLASS: return kIdleNice;
    case HIGH_PRIORITY_CLASS: return kHighNice;
    case REALTIME_PRIORITY_CLASS: return kRealtimeNice;
    default: return std::nullopt;
  }
}

std::string LinuxProcess::ProgramPath() {
  // /proc/self is this process itself, never a host's procfs.
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  // readlink adds no terminating zero and truncates silently, so a length that fills the buffer
  // may be cut and is rejected, giving an empty path.
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(length));
  return path;
}

std::uint32_t LinuxProcess::GetCurrentProcessId() { return static_cast<std::uint32_t>(getpid()); }

std::uint32_t LinuxProcess::GetPriorityClass() {
  // A nice value of -1 is a real result, so errno is cleared first and checked to tell it from a
  // failure, which reads as normal.
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, 0);
  if (nice == -1 && errno != 0) return NORMAL_PRIORITY_CLASS;
  return PriorityClassForNice(nice);
}

bool LinuxProcess::SetPriorityClass(std::uint32_t priorityClass) {
  const std::optional<int> nice = NiceForPriorityClass(priorityClass);
  if (!nice) return false;
  // On Linux a nice value belongs to a thread; the class is the whole process's.
  bool ok = setpriority(PRIO_PROCESS, 0, *nice) == 0;
  // Each thread listed under /proc/self/task is set too; "." and ".." fail the number check and
  // are skipped, and ESRCH (a thread that ended meanwhile) is not a failure. When the listing
  // cannot be opened, only the first call decides.
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(tasks)) {
      char* end = nullptr;
      const long tid = std::strtol(entry->d_name, &end, 10);
      if (tid <= 0 || *end != '\0') continue;
      if (setpriority(PRIO_PROCESS, static_cast<id_t>(tid), *nice) != 0 && errno != ESRCH) ok = false;
    }
    closedir(tasks);
  }
  return ok;
}

bool LinuxProcess::RegisterServiceProcess(std::uint32_t, std::uint32_t) { return false; }

bool LinuxProcess::FileExists(std::string_view path) {
  // An embedded zero would cut the C string and test a different path.
  if (path.empty() || path.find('\0') != std::string_view::npos) return false;
  struct stat st {};
  // stat follows links, so a link to a file counts.
  return stat(std::string(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}


std::string LinuxProcess::SettingsFolder() {
  // Chosen once; later changes in writability do not move it.
  if (!settingsFolder_) settingsFolder_ = SettingsFolderFor(ProgramPath(), userConfigFolder_);
  return *settingsFolder_;
}

std::string LinuxProcess::SettingsFolderFor(const std::string& programPath, const std::string& userConfigFolder) {
  // "/usr/bin/app" gives "/usr/bin/"; with no slash, npos + 1 wraps to 0 and the folder is empty.
  const std::string programFolder = programPath.substr(0, programPath.rfind('/') + 1);
  // The effective user's rights, as they are the ones the save writes with.
  const bool mayCreateFiles =
      faccessat(AT_FDCWD, programFolder.empty() ? "." : programFolder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
  // Without a configuration folder, the program's folder is used even when it is not writable.
  if (mayCreateFiles || userConfigFolder.empty()) return programFolder;
  std::string folder = userConfigFolder;
  // The folder is not empty here: "/home/u/.config" gives "/home/u/.config/lumitrax/".
  if (folder.back() != '/') folder += '/';
  return folder + "lumitrax/";
}

}  // namespace platform
