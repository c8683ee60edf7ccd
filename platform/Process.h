#pragma once
// The running process: its file, id, priority class and settings folder.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::uint32_t NORMAL_PRIORITY_CLASS = 0x20;
inline constexpr std::uint32_t IDLE_PRIORITY_CLASS = 0x40;
inline constexpr std::uint32_t HIGH_PRIORITY_CLASS = 0x80;
inline constexpr std::uint32_t REALTIME_PRIORITY_CLASS = 0x100;

class IProcess {
 public:
  virtual ~IProcess() = default;
  // Full path of the running program file (GetModuleFileName / ParamStr(0)).
  virtual std::string ProgramPath() = 0;
  virtual std::uint32_t GetCurrentProcessId() = 0;
  virtual std::uint32_t GetPriorityClass() = 0;
  virtual bool SetPriorityClass(std::uint32_t priorityClass) = 0;
  virtual bool RegisterServiceProcess(std::uint32_t processId, std::uint32_t type) = 0;
  virtual bool FileExists(std::string_view path) = 0;
  // Folder of the program's settings file, ending in '/': here the program
  // file's own folder; a backend may place it elsewhere.
  virtual std::string SettingsFolder() {
    const std::string path = ProgramPath();
    return path.substr(0, path.rfind('/') + 1);
  }
};

}  // namespace platform
