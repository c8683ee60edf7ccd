#pragma once
// The autostart key kRunKey of both roots as the XDG autostart
// folders: the value "<name>" is the desktop file "<name>.desktop" of the
// user's folder (CurrentUser) or the system's folder (LocalMachine), its data
// the program path in the file's Exec= line.
#include <string>
#include <string_view>

#include "platform/Registry.h"
#include "platform/RegistryKeys.h"

namespace platform {

inline constexpr std::string_view kSystemAutostartFolder = "/etc/xdg/autostart";

// $XDG_CONFIG_HOME/autostart when that is an absolute path, else
// <home>/.config/autostart with home from $HOME or, when that is empty, the
// password database. Empty when no home can be found. Arguments empty = unset.
std::string UserAutostartFolder(std::string_view xdgConfigHome, std::string_view home);

struct AutostartFolders {
  std::string user;
  std::string system;
};
// The folders of the user whose configuration folder is given (empty: none).
AutostartFolders AutostartFoldersOf(const std::string& userConfigFolder);

class AutostartRegistry final : public IRegistry {
 public:
  AutostartRegistry(std::string userFolder, std::string systemFolder);

  // The Run key exists under both roots whether or not its folder does (the
  // user's folder is made on the first write); nothing else exists.
  long OpenKey(RootKey root, std::string_view path, bool create) override;
  // REG_SZ with the program path and its terminating zero. A missing, hidden
  // (Hidden=true) or unreadable entry is ERROR_FILE_NOT_FOUND; so is the
  // system's entry when the user's folder holds a file of the same name, which
  // takes its place at logon.
  long QueryValue(RootKey root, std::string_view path, std::string_view name, ValueType* type, std::uint8_t* data,
                  std::uint32_t* size) override;
  // REG_SZ only, written atomically. ERROR_INVALID_DATA for a name that is not a
  // plain file name, another type, or a path a desktop entry cannot carry;
  // ERROR_ACCESS_DENIED when the file system refuses (nothing is left behind).
  long SetValue(RootKey root, std::string_view path, std::string_view name, ValueType type, const std::uint8_t* data,
                std::uint32_t size) override;
  // Removes the file whatever it holds.
  long DeleteValue(RootKey root, std::string_view path, std::string_view name) override;

 private:
  // The folder of root when path is the Run key; null otherwise.
  const std::string* Folder(RootKey root, std::string_view path) const;

  std::string userFolder_;
  std::string systemFolder_;
};

}  // namespace platform
