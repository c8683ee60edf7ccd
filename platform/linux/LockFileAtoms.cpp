#include "platform/linux/LockFileAtoms.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/AsciiCase.h"

namespace platform {

namespace {

constexpr std::size_t kMaxAtomName = 255;     // as Win32
constexpr std::size_t kMaxReadableName = 160;  // keeps file names well below NAME_MAX

std::uint64_t Fnv1a(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// Only [a-z0-9_-] stand for themselves, so no name can make "/", "." or ".."
// reach the file system; long names keep a readable head and a hash of the whole.
std::string SafeFileName(const std::string& folded) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string escaped;
  for (unsigned char c : folded) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
      escaped += static_cast<char>(c);
    } else {
      escaped += '%';
      escaped += kHex[c >> 4];
      escaped += kHex[c & 15];
    }
  }
  if (escaped.size() > kMaxReadableName) {
    escaped.resize(kMaxReadableName);
    escaped += '~';
    const std::uint64_t hash = Fnv1a(folded);
    for (int shift = 60; shift >= 0; shift -= 4) escaped += kHex[(hash >> shift) & 15];
  }
  return "lumitrax-atom-" + escaped + ".lock";
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool IsPrivateFolderOfUser(const struct stat& st) {
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

std::string PrivateFolderUnder(std::string_view tempDir) {
  std::string folder(tempDir);
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  folder += "/lumitrax-" + std::to_string(geteuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  // Opened without following a link and checked on the descriptor, so a folder
  // or link planted by someone else under a shared temporary directory is refused.
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
  if (ok && (st.st_mode & 077) != 0) ok = fchmod(fd, 0700) == 0;
  close(fd);
  return ok ? folder : std::string();
}

}  // namespace

std::string ChooseAtomFolder(std::string_view runtimeDir, std::string_view tempDir) {
  if (!runtimeDir.empty() && runtimeDir.front() == '/') {
    struct stat st {};
    const std::string dir(runtimeDir);
    if (stat(dir.c_str(), &st) == 0 && IsPrivateFolderOfUser(st)) return dir;
  }
  if (tempDir.empty() || tempDir.front() != '/') tempDir = "/tmp";
  return PrivateFolderUnder(tempDir);
}

LockFileAtoms::LockFileAtoms(std::string folder) : folder_(std::move(folder)) {}

LockFileAtoms::~LockFileAtoms() {
  for (auto& [atom, held] : held_) {
    unlink(held.path.c_str());
    close(held.fd);
  }
}

std::string LockFileAtoms::LockFilePath(std::string_view name) const {
  return folder_ + "/" + SafeFileName(FoldAscii(name));
}

bool LockFileAtoms::Usable(std::string_view name) const {
  return !folder_.empty() && !name.empty() && name.size() <= kMaxAtomName;
}

ATOM LockFileAtoms::FindHeld(const std::string& folded) const {
  for (const auto& [atom, held] : held_)
    if (held.folded == folded) return atom;
  return 0;
}

ATOM LockFileAtoms::NextFreeAtom() {
  while (held_.count(nextAtom_) != 0 || nextAtom_ < kFirstAtom)
    nextAtom_ = static_cast<ATOM>(nextAtom_ < kFirstAtom ? kFirstAtom : nextAtom_ + 1);
  return nextAtom_++;
}

ATOM LockFileAtoms::GlobalFindAtom(std::string_view name) {
  if (!Usable(name)) return 0;
  const std::string folded = FoldAscii(name);
  if (ATOM own = FindHeld(folded)) return own;
  const std::string path = LockFilePath(name);
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return 0;
  // Getting the lock means its holder is gone: a stale file is no atom.
  const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  if (!held) return 0;
  return static_cast<ATOM>(kFirstAtom | (Fnv1a(folded) & 0x3FFF));
}

ATOM LockFileAtoms::GlobalAddAtom(std::string_view name) {
  if (!Usable(name)) return 0;
  std::string folded = FoldAscii(name);
  if (ATOM own = FindHeld(folded)) {
    ++held_[own].references;
    return own;
  }
  std::string path = LockFilePath(name);
  // The previous holder removes its file while still holding the lock; a lock
  // won on a file that is no longer at the path is worthless, so try again.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return 0;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      return 0;
    }
    struct stat opened {}, atPath {};
    if (fstat(fd, &opened) == 0 && lstat(path.c_str(), &atPath) == 0 && SameFile(opened, atPath)) {
      const ATOM atom = NextFreeAtom();
      held_[atom] = Held{std::move(folded), std::move(path), fd, 1};
      return atom;
    }
    close(fd);
  }
  return 0;
}

ATOM LockFileAtoms::GlobalDeleteAtom(ATOM atom) {
  auto it = held_.find(atom);
  if (it == held_.end()) return atom;
  if (--it->second.references > 0) return 0;
  unlink(it->second.path.c_str());  // before unlocking: see GlobalAddAtom
  close(it->second.fd);
  held_.erase(it);
  return 0;
}

}  // namespace platform
