#pragma once
// The one POSIX file layer of the system: an owned descriptor, whole-file
// reads and writes, and the safe replacement of a file that the settings file
// and the autostart entries are written with.
#include <sys/types.h>

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Closes its descriptor when it goes, keeping errno as the failed call left it.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  // Closes now, reporting the failure a late write error shows up as.
  bool Close();

 private:
  int fd_;
};

// Opens a file to read it whole: non-blocking, so that a FIFO in its place
// reads as empty instead of hanging.
FileDescriptor OpenForReading(const std::string& path);
// Reads from the descriptor to its end. False with errno set when a read
// fails, or with EFBIG when there is more than maxSize.
bool ReadAll(int fd, std::string& content, std::size_t maxSize = std::numeric_limits<std::size_t>::max());
// False with errno set (ENOSPC when nothing more could be written).
bool WriteAll(int fd, std::string_view data);

enum class Links {
  WriteThrough,  // a link's target gets the new content; the link stays
  Replace,       // the link itself is replaced, its target stays as it was
};

struct ReplaceOutcome {
  enum Kind { Replaced, NotRegularFile, NoTemporaryFile, Failed } kind;
  int error;  // errno of NoTemporaryFile and Failed
};

// Replaces the file with content so that it holds either the old or the whole
// new content after a crash: a temporary file beside it, written and synced,
// renamed over it, and the folder synced. An existing file keeps its
// permissions (and its owner, where this user may give it); a new one gets
// newFileMode exactly, or 0666 less the umask. A device, FIFO or folder in its
// place is never replaced (NotRegularFile). NoTemporaryFile: the file exists
// but no temporary file may be made beside it.
ReplaceOutcome ReplaceFile(const std::string& path, std::string_view content, Links links,
                           std::optional<mode_t> newFileMode = std::nullopt);

// Overwrites the file in place, for when it may be written but its folder may
// not: the content is synced, and on a failure the previous content is put
// back as far as it goes. 0, or the errno of the failure.
int OverwriteFile(const std::string& path, std::string_view content, std::string_view previous);

}  // namespace platform
