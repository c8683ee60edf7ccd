#include "platform/PosixFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The path a write through links reaches; the path itself where it names no file yet.
std::string LinkTarget(const std::string& path) {
  std::string target = path;
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  return target;
}

}  // namespace

FileDescriptor::~FileDescriptor() {
  if (fd_ < 0) return;
  const int err = errno;
  ::close(fd_);
  errno = err;
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool FileDescriptor::Close() {
  const int fd = fd_;
  fd_ = -1;
  return ::close(fd) == 0;
}

FileDescriptor OpenForReading(const std::string& path) {
  return FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
}

bool ReadAll(int fd, std::string& content, std::size_t maxSize) {
  content.clear();
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (static_cast<std::size_t>(got) > maxSize - content.size()) {
      errno = EFBIG;
      return false;
    }
    content.append(chunk, static_cast<std::size_t>(got));
  }
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t done = ::write(fd, data.data(), data.size());
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return false;
    if (done == 0) {
      errno = ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

ReplaceOutcome ReplaceFile(const std::string& path, std::string_view content, Links links,
                           std::optional<mode_t> newFileMode) {
  const std::string target = links == Links::WriteThrough ? LinkTarget(path) : path;
  struct stat old {};
  const bool found = ::lstat(target.c_str(), &old) == 0;
  // A link that is to be replaced counts as no file: the new one gets the new file's mode.
  const bool existed = found && !S_ISLNK(old.st_mode);
  // Renaming over a device or FIFO would destroy it.
  if (existed && !S_ISREG(old.st_mode)) return {ReplaceOutcome::NotRegularFile, 0};

  std::string temp;
  FileDescriptor file;
  for (int attempt = 0; !file.IsOpen(); ++attempt) {
    temp = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    file = FileDescriptor(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, existed ? 0600 : 0666));
    if (file.IsOpen()) break;
    if (existed && (errno == EACCES || errno == EPERM)) return {ReplaceOutcome::NoTemporaryFile, errno};
    if (errno != EEXIST || attempt == 100) return {ReplaceOutcome::Failed, errno};
  }

  bool ok = true;
  if (existed) {
    // Best effort: only a privileged writer can hand the file back to its owner.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      [[maybe_unused]] const int handedBack = ::fchown(file.Get(), old.st_uid, old.st_gid);
    }
    ok = ::fchmod(file.Get(), old.st_mode & 07777) == 0;
  } else if (newFileMode) {
    ok = ::fchmod(file.Get(), *newFileMode) == 0;
  }
  ok = ok && WriteAll(file.Get(), content) && ::fsync(file.Get()) == 0;
  int err = errno;
  if (!file.Close() && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return {ReplaceOutcome::Failed, err};
  }
  // Make the rename itself durable; the new content is complete either way.
  FileDescriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.IsOpen()) (void)::fsync(folder.Get());
  return {ReplaceOutcome::Replaced, 0};
}

int OverwriteFile(const std::string& path, std::string_view content, std::string_view previous) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!file.IsOpen()) return errno;
  const auto overwrite = [&file](std::string_view data) {
    return ::lseek(file.Get(), 0, SEEK_SET) == 0 && WriteAll(file.Get(), data) &&
           ::ftruncate(file.Get(), static_cast<off_t>(data.size())) == 0 && ::fsync(file.Get()) == 0;
  };
  bool ok = overwrite(content);
  int err = errno;
  // The file may now hold part of the new content: put the old one back.
  if (!ok) (void)overwrite(previous);
  if (!file.Close() && ok) {
    ok = false;
    err = errno;
  }
  return ok ? 0 : err;
}

}  // namespace platform
