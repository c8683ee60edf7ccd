#include "platform/linux/AutostartRegistry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/PosixFile.h"
#include "platform/RegistryPath.h"
#include "platform/RegistryValue.h"
#include "platform/linux/DesktopEntry.h"
#include "platform/linux/UserConfigFolder.h"

namespace platform {

namespace {

// A desktop file is a few hundred bytes; anything far larger is not ours.
constexpr std::size_t kMaxEntrySize = 1 << 20;

std::string JoinPath(std::string_view folder, std::string_view name) {
  while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
  std::string path(folder);
  path += '/';
  path += name;
  return path;
}

// A value name must stay a file name inside its folder.
bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::string EntryPath(const std::string& folder, std::string_view name) {
  std::string file(name);
  file += ".desktop";
  return JoinPath(folder, file);
}

bool PathExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Only a regular file is read: a FIFO or device planted under the entry's
// name must not block or flood the reader.
std::optional<std::string> ReadEntryFile(const std::string& path) {
  const FileDescriptor file = OpenForReading(path);
  struct stat info {};
  if (!file.IsOpen() || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::string content;
  if (!ReadAll(file.Get(), content, kMaxEntrySize)) return std::nullopt;
  return content;
}

// The folder with its missing parents: parents private, the autostart folder
// itself with the usual mode.
bool MakeFolder(const std::string& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const bool last = slash == std::string::npos;
    const std::string part = last ? folder : folder.substr(0, slash);
    if (::mkdir(part.c_str(), last ? 0755 : 0700) != 0 && errno != EEXIST) return false;
    if (last) break;
  }
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A crash or a full disk never leaves a half-written or empty entry, and a
// refused write leaves nothing. A link in the entry's place is replaced, not
// written through: it may name another desktop's or the system's entry.
long WriteEntryFile(const std::string& folder, std::string_view name, std::string_view content) {
  // Readable by every session, as the system's folder needs and desktop files are.
  constexpr mode_t kEntryMode = 0644;
  const ReplaceOutcome outcome = ReplaceFile(EntryPath(folder, name), content, Links::Replace, kEntryMode);
  return outcome.kind == ReplaceOutcome::Replaced ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

}  // namespace

std::string UserAutostartFolder(std::string_view xdgConfigHome, std::string_view home) {
  const std::string config = UserConfigFolder(xdgConfigHome, home);
  return config.empty() ? std::string() : JoinPath(config, "autostart");
}

AutostartFolders AutostartFoldersOf(const std::string& config) {
  return {config.empty() ? std::string() : JoinPath(config, "autostart"), std::string(kSystemAutostartFolder)};
}

AutostartRegistry::AutostartRegistry(std::string userFolder, std::string systemFolder)
    : userFolder_(std::move(userFolder)), systemFolder_(std::move(systemFolder)) {}

const std::string* AutostartRegistry::Folder(RootKey root, std::string_view path) const {
  if (!SameRegistryName(path, kRunKey)) return nullptr;
  if (root == RootKey::CurrentUser) return &userFolder_;
  if (root == RootKey::LocalMachine) return &systemFolder_;
  return nullptr;
}

long AutostartRegistry::OpenKey(RootKey root, std::string_view path, bool create) {
  if (Folder(root, path)) return ERROR_SUCCESS;
  return create ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
}

long AutostartRegistry::QueryValue(RootKey root, std::string_view path, std::string_view name, ValueType* type,
                                   std::uint8_t* data, std::uint32_t* size) {
  const std::string* folder = Folder(root, path);
  if (!folder || folder->empty() || !IsPlainFileName(name)) return ERROR_FILE_NOT_FOUND;
  // The user's file of the same name replaces the system's at logon.
  if (root == RootKey::LocalMachine && !userFolder_.empty() && PathExists(EntryPath(userFolder_, name)))
    return ERROR_FILE_NOT_FOUND;
  const auto content = ReadEntryFile(EntryPath(*folder, name));
  if (!content) return ERROR_FILE_NOT_FOUND;
  const auto entry = ParseAutostartEntry(*content);
  if (!entry || entry->hidden) return ERROR_FILE_NOT_FOUND;

  // A string value carries its terminating zero.
  const auto* text = reinterpret_cast<const std::uint8_t*>(entry->program.c_str());
  return CopyValueOut(ValueType::String, {text, entry->program.size() + 1}, type, data, size);
}

long AutostartRegistry::SetValue(RootKey root, std::string_view path, std::string_view name, ValueType type,
                                 const std::uint8_t* data, std::uint32_t size) {
  const std::string* folder = Folder(root, path);
  if (!folder) return ERROR_FILE_NOT_FOUND;
  if (type != ValueType::String || !IsPlainFileName(name)) return ERROR_INVALID_DATA;
  std::string_view program(reinterpret_cast<const char*>(data), data ? size : 0);
  program = program.substr(0, program.find('\0'));
  const auto entry = MakeAutostartEntry(name, program);
  if (!entry) return ERROR_INVALID_DATA;
  if (folder->empty()) return ERROR_ACCESS_DENIED;
  if (folder == &userFolder_ && !MakeFolder(userFolder_)) return ERROR_ACCESS_DENIED;
  return WriteEntryFile(*folder, name, *entry);
}

long AutostartRegistry::DeleteValue(RootKey root, std::string_view path, std::string_view name) {
  const std::string* folder = Folder(root, path);
  if (!folder || folder->empty() || !IsPlainFileName(name)) return ERROR_FILE_NOT_FOUND;
  if (::unlink(EntryPath(*folder, name).c_str()) == 0) return ERROR_SUCCESS;
  return errno == ENOENT || errno == ENOTDIR ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
}

}  // namespace platform
