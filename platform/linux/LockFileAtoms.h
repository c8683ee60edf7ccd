#pragma once
// Global atoms as per-user lock files: an atom exists while some live process
// holds the flock on its file, so the mark dies with its process and a crashed
// instance never blocks later starts. Names compare without regard to (ASCII)
// case.
#include <map>
#include <string>
#include <string_view>

#include "platform/Atoms.h"

namespace platform {

// The folder for the lock files: runtimeDir ($XDG_RUNTIME_DIR) when it is a
// private folder of this user, else a private 0700 folder "lumitrax-<uid>" under
// tempDir. Empty when no safe folder can be had (the fallback exists but is not
// a real folder of this user): a table over an empty folder finds and adds nothing.
std::string ChooseAtomFolder(std::string_view runtimeDir, std::string_view tempDir);

class LockFileAtoms final : public IAtomTable {
 public:
  explicit LockFileAtoms(std::string folder);
  ~LockFileAtoms() override;  // releases the atoms still held
  LockFileAtoms(const LockFileAtoms&) = delete;
  LockFileAtoms& operator=(const LockFileAtoms&) = delete;

  ATOM GlobalFindAtom(std::string_view name) override;
  ATOM GlobalAddAtom(std::string_view name) override;
  ATOM GlobalDeleteAtom(ATOM atom) override;

  // The lock file that stands for the atom name: inside the folder whatever the name.
  std::string LockFilePath(std::string_view name) const;

 private:
  struct Held {
    std::string folded;
    std::string path;
    int fd = -1;
    unsigned references = 0;
  };
  bool Usable(std::string_view name) const;
  ATOM FindHeld(const std::string& folded) const;
  ATOM NextFreeAtom();

  static constexpr ATOM kFirstAtom = 0xC000;  // the range of Win32 string atoms

  std::string folder_;
  std::map<ATOM, Held> held_;
  ATOM nextAtom_ = kFirstAtom;
};

}  // namespace platform
