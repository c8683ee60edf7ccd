#pragma once
// The running process on Linux: the program file from /proc/self/exe, the
// priority classes as nice values, no service registration, the settings
// folder by who may write the program's folder.
#include <optional>
#include <string>

#include "platform/Process.h"

namespace platform {

class LinuxProcess final : public IProcess {
 public:
  // userConfigFolder: the user's configuration folder (see UserConfigFolder),
  // empty when there is none.
  explicit LinuxProcess(std::string userConfigFolder);

  std::string ProgramPath() override;
  std::uint32_t GetCurrentProcessId() override;
  // 0 normal, 19 idle, -10 high, -20 realtime; any other nice value reads as normal.
  std::uint32_t GetPriorityClass() override;
  // Sets the nice value of every thread of the process; false when the class is
  // unknown or the system refuses (raising the priority needs CAP_SYS_NICE).
  bool SetPriorityClass(std::uint32_t priorityClass) override;
  bool RegisterServiceProcess(std::uint32_t processId, std::uint32_t type) override;  // always false
  // True for an existing file that is not a folder.
  bool FileExists(std::string_view path) override;
  // Chosen on the first call and kept for the run, so the settings are saved
  // where they were read.
  std::string SettingsFolder() override;

  // The program's folder when this user may create files in it (a copy in the
  // user's own folder); otherwise, as for an installed copy in /usr/bin,
  // <userConfigFolder>/lumitrax/. The program's folder also when there is no
  // configuration folder.
  static std::string SettingsFolderFor(const std::string& programPath, const std::string& userConfigFolder);

  static std::uint32_t PriorityClassForNice(int nice);
  static std::optional<int> NiceForPriorityClass(std::uint32_t priorityClass);

 private:
  std::string userConfigFolder_;
  std::optional<std::string> settingsFolder_;
};

}  // namespace platform
