#pragma once
// The runtime's file utilities over POSIX paths. A file is read-only when its
// owner's write permission is off, or when this user may not write it (the
// group and other bits, an ACL, a read-only file system): the attribute
// answers whether a save can change the file.
#include <string>

namespace framework {

inline constexpr int faReadOnly = 0x01;
inline constexpr int faDirectory = 0x10;

// True for an existing file that is not a folder.
bool FileExists(const std::string& path);
// Creates an empty file (the usual permissions, less the umask) and closes it;
// false when it exists already or cannot be made.
bool FileCreateEmpty(const std::string& path);
// faReadOnly and faDirectory as they apply, or -1 when the path cannot be examined.
int FileGetAttr(const std::string& path);
// Sets or clears faReadOnly (all write permissions off; the owner's write
// permission on), keeping every other permission bit. 0, or -1 on failure
// (only the owner, or root, may change the permissions).
int FileSetAttr(const std::string& path, int attr);
// Creates the folder and every missing folder above it (mode 0700, as for a
// user's configuration); true when it exists afterwards.
bool ForceDirectories(const std::string& path);
// The folder part of path, up to and including its last '/'; empty when none.
std::string ExtractFilePath(const std::string& path);

}  // namespace framework
