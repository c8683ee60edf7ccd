#pragma once
// The runtime's file utilities over POSIX paths. The read-only attribute is
// the owner's missing write permission.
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
// permission on), keeping every other permission bit. 0, or -1 on failure.
int FileSetAttr(const std::string& path, int attr);
// The folder part of path, up to and including its last '/'; empty when none.
std::string ExtractFilePath(const std::string& path);

}  // namespace framework
