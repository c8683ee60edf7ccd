#include "framework/TextFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "framework/Exception.h"
#include "framework/Translate.h"
#include "platform/PosixFile.h"
#include "platform/WinPath.h"

namespace framework {

namespace {

constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kSharingViolation = 32;
constexpr int kGeneralFailure = 31;
constexpr int kDiskFull = 101;
constexpr int kFileNotOpen = 103;
constexpr int kNotOpenForOutput = 105;

// The runtime's code for an operating-system error.
int InOutCodeOf(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    default:
      return kGeneralFailure;
  }
}

// Empties a regular file once this is its only writer; 0 or the runtime's
// code. Only a regular file can be emptied under another writer, so only a
// regular file is locked (devices such as /dev/null stay shareable).
int LockAndEmpty(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return InOutCodeOf(errno);
  if (!S_ISREG(st.st_mode)) return 0;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return kSharingViolation;
    // File systems without locks are written unlocked.
    if (errno != ENOLCK && errno != EINVAL && errno != EOPNOTSUPP) return InOutCodeOf(errno);
  }
  return ftruncate(fd, 0) == 0 ? 0 : InOutCodeOf(errno);
}

[[noreturn]] void Raise(int code) { throw EInOutError(code, InOutErrorMessage(code)); }

}  // namespace

std::string InOutErrorMessage(int code) {
  switch (code) {
    case 2:
      return Translate("TTextFile", "Datei nicht gefunden");
    case 3:
      return Translate("TTextFile", "Ungültiger Dateiname");
    case 4:
      return Translate("TTextFile", "Zu viele geöffnete Dateien");
    case 5:
      return Translate("TTextFile", "Dateizugriff verweigert");
    case 100:
      return Translate("TTextFile", "Versuch hinter dem Dateiende zu lesen");
    case 101:
      return Translate("TTextFile", "Zu wenig Speicherplatz");
    case 106:
      return Translate("TTextFile", "Ungültige numerische Eingabe");
    default:
      return Arg(Translate("TTextFile", "E/A-Fehler %1"), std::to_string(code));
  }
}

TTextFile::~TTextFile() { Release(); }

void TTextFile::AssignFile(std::string name) { name_ = std::move(name); }

void TTextFile::Rewrite() {
  if (IsOpen()) CloseFile();
  used_ = 0;

  if (name_.empty()) {
    const int flags = fcntl(STDOUT_FILENO, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) Raise(kNotOpenForOutput);
    // A copy of the descriptor, so that closing the log leaves standard output alone.
    fd_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) Raise(InOutCodeOf(errno));
    return;
  }

  const std::optional<std::string> path = platform::NativePath(name_);
  if (!path) Raise(kPathNotFound);
  // No O_TRUNC: the file is emptied only once the lock shows that no other
  // writer (another running instance) has it open.
  const int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) Raise(InOutCodeOf(errno));
  const int code = LockAndEmpty(fd);
  if (code != 0) {
    close(fd);
    Raise(code);
  }
  fd_ = fd;
}

void TTextFile::Write(std::string_view text) {
  if (!IsOpen()) Raise(kNotOpenForOutput);
  while (!text.empty()) {
    const std::size_t room = kBufferSize - used_;
    const std::size_t take = text.size() < room ? text.size() : room;
    std::memcpy(buffer_ + used_, text.data(), take);
    used_ += take;
    text.remove_prefix(take);
    if (used_ == kBufferSize) Flush();
  }
}

void TTextFile::Writeln(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void TTextFile::CloseFile() {
  if (!IsOpen()) Raise(kFileNotOpen);
  Flush();
  Release();
}

void TTextFile::Flush() {
  const int failure = platform::WriteAll(fd_, {buffer_, used_}) ? 0 : errno;
  // What the file did not take is dropped; the bytes it took stay where they are.
  if (used_ > 0) failing_ = failure != 0;
  used_ = 0;
  if (failure != 0) Raise(InOutCodeOf(failure));
}

void TTextFile::Release() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  used_ = 0;
  failing_ = false;
}

}  // namespace framework
