// Global atoms as lock files in a folder of their own.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/linux/LockFileAtoms.h"
#include "support/Unprivileged.h"

namespace fs = std::filesystem;
using platform::ATOM;
using platform::LockFileAtoms;

namespace {

// Lists the names directly inside the folder, without descending.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

}  // namespace

// Each test gets a fresh temporary root with an atoms subfolder; QTemporaryDir removes the tree
// when the fixture goes.
class LockFileAtomsTest : public ::testing::Test {
 protected:
  std::string Folder() const { return root.path().toStdString() + "/atoms"; }
  // The constructor body runs after root is built, so Folder() already names a valid path here.
  LockFileAtomsTest() { fs::create_directory(Folder()); }
  QTemporaryDir root;
};

TEST_F(LockFileAtomsTest, AnAddedAtomIsFoundWithoutRegardToCase) {
  LockFileAtoms atoms(Folder());
  const ATOM atom = atoms.GlobalAddAtom("Lumitrax");
  ASSERT_NE(atom, 0);
  EXPECT_EQ(atoms.GlobalFindAtom("LUMITRAX"), atom);
  EXPECT_EQ(atoms.GlobalFindAtom("lumitrax"), atom);
  EXPECT_EQ(atoms.GlobalFindAtom("lumitrax2"), 0);
}

// Two tables over one folder stand for two processes: the second sees the atom but cannot add it,
// and deleting an atom it does not hold returns the atom unchanged.
TEST_F(LockFileAtomsTest, AnotherTableSeesTheAtomButCannotTakeIt) {
  LockFileAtoms first(Folder());
  LockFileAtoms second(Folder());
  const ATOM atom = first.GlobalAddAtom("Lumitrax");
  EXPECT_NE(second.GlobalFindAtom("LUMITRAX"), 0);
  EXPECT_EQ(second.GlobalAddAtom("lumitrax"), 0);
  EXPECT_EQ(second.GlobalDeleteAtom(atom), atom);  // not its atom
  EXPECT_NE(second.GlobalFindAtom("lumitrax"), 0);

  EXPECT_EQ(first.GlobalDeleteAtom(atom), 0);
  EXPECT_EQ(second.GlobalFindAtom("lumitrax"), 0);
  EXPECT_NE(second.GlobalAddAtom("lumitrax"), 0);
}

// Adds are counted: after two adds the first delete leaves the atom, the second removes it and its
// file, a third returns the atom as a failure, and deleting 0 answers 0.
TEST_F(LockFileAtomsTest, DeletingRemovesTheFileAndCountsRepeatedAdds) {
  LockFileAtoms atoms(Folder());
  const ATOM atom = atoms.GlobalAddAtom("Lumitrax");
  EXPECT_EQ(atoms.GlobalAddAtom("LUMITRAX"), atom);
  EXPECT_EQ(atoms.GlobalDeleteAtom(atom), 0);
  EXPECT_NE(atoms.GlobalFindAtom("lumitrax"), 0);
  EXPECT_EQ(atoms.GlobalDeleteAtom(atom), 0);
  EXPECT_EQ(atoms.GlobalFindAtom("lumitrax"), 0);
  EXPECT_TRUE(Entries(Folder()).empty());
  EXPECT_EQ(atoms.GlobalDeleteAtom(atom), atom);
  EXPECT_EQ(atoms.GlobalDeleteAtom(0), 0);
}

// A file that nobody holds a lock on is not an atom; finding goes by the held lock, not by the
// file being present.
TEST_F(LockFileAtomsTest, ALeftoverFileWithoutItsHolderIsNoAtom) {
  LockFileAtoms atoms(Folder());
  const std::string path = atoms.LockFilePath("Lumitrax");
  // The descriptor is closed at once, so the file exists but no lock is held on it.
  close(open(path.c_str(), O_CREAT | O_WRONLY, 0600));
  EXPECT_EQ(atoms.GlobalFindAtom("Lumitrax"), 0);
  EXPECT_NE(atoms.GlobalAddAtom("Lumitrax"), 0);
}

// Destroying the table releases its atoms, which the other table then no longer finds.
TEST_F(LockFileAtomsTest, ATableReleasesItsAtomsWhenItGoes) {
  LockFileAtoms other(Folder());
  {
    LockFileAtoms atoms(Folder());
    atoms.GlobalAddAtom("Lumitrax");
    EXPECT_NE(other.GlobalFindAtom("Lumitrax"), 0);
  }
  EXPECT_EQ(other.GlobalFindAtom("Lumitrax"), 0);
}

class LockFileAtomsNameTest : public LockFileAtomsTest, public ::testing::WithParamInterface<std::string> {};

// Whatever the name, exactly one entry of at most 255 bytes appears directly in the folder,
// nothing lands beside the folder, and the atom round-trips.
TEST_P(LockFileAtomsNameTest, EveryNameStaysInsideTheFolder) {
  LockFileAtoms atoms(Folder());
  const std::string& name = GetParam();
  const ATOM atom = atoms.GlobalAddAtom(name);
  ASSERT_NE(atom, 0);
  EXPECT_EQ(fs::path(atoms.LockFilePath(name)).parent_path(), fs::path(Folder()));
  const std::vector<std::string> entries = Entries(Folder());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_LE(entries[0].size(), 255u);
  EXPECT_EQ(Entries(root.path().toStdString()), std::vector<std::string>{"atoms"});
  EXPECT_EQ(atoms.GlobalFindAtom(name), atom);
  EXPECT_EQ(atoms.GlobalDeleteAtom(atom), 0);
  EXPECT_TRUE(Entries(Folder()).empty());
}

// Covers path syntax, an escape-like text, non-ASCII, an 8-byte name holding a NUL, and 255
// slashes.
INSTANTIATE_TEST_SUITE_P(Names, LockFileAtomsNameTest,
                         ::testing::Values("..", ".", "../escape", "a/b", "/etc/passwd", "%2e%2e", "Ünïcode name",
                                           std::string("nul\0byte", 8), std::string(255, '/')));

// Names sharing a 250-character head and differing only in the last character must still map to
// distinct files.
TEST_F(LockFileAtomsTest, NamesThatDifferOnlyFarBackGetTheirOwnFiles) {
  LockFileAtoms atoms(Folder());
  const std::string head(250, '.');
  EXPECT_NE(atoms.LockFilePath(head + "a"), atoms.LockFilePath(head + "b"));
  EXPECT_NE(atoms.GlobalAddAtom(head + "a"), 0);
  EXPECT_EQ(atoms.GlobalFindAtom(head + "b"), 0);
  EXPECT_NE(atoms.GlobalAddAtom(head + "b"), 0);
  // Escaping keeps names apart that fold to different texts.
  EXPECT_NE(atoms.LockFilePath("a.b"), atoms.LockFilePath("a%2eb"));
}

// An empty name and a 256-character name are refused; 255 characters are accepted.
TEST_F(LockFileAtomsTest, EmptyAndOverlongNamesAreRefusedAsByWin32) {
  LockFileAtoms atoms(Folder());
  EXPECT_EQ(atoms.GlobalAddAtom(""), 0);
  EXPECT_EQ(atoms.GlobalAddAtom(std::string(256, 'x')), 0);
  EXPECT_NE(atoms.GlobalAddAtom(std::string(255, 'x')), 0);
}

// With an empty folder path every add and lookup fails with 0.
TEST_F(LockFileAtomsTest, WithoutAFolderNothingIsFoundOrAdded) {
  LockFileAtoms atoms("");
  EXPECT_EQ(atoms.GlobalAddAtom("Lumitrax"), 0);
  EXPECT_EQ(atoms.GlobalFindAtom("Lumitrax"), 0);
}

// Scans this process's descriptors for the one pointing at the lock file; exactly one must exist
// and carry close-on-exec.
TEST_F(LockFileAtomsTest, TheHeldDescriptorIsNotInheritedByChildPrograms) {
  LockFileAtoms atoms(Folder());
  atoms.GlobalAddAtom("Lumitrax");
  const fs::path lockFile = atoms.LockFilePath("Lumitrax");
  int found = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (fs::read_symlink(entry.path(), error) != lockFile) continue;
    ++found;
    // The entry's file name is the descriptor number.
    const int fd = std::stoi(entry.path().filename().string());
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
  }
  EXPECT_EQ(found, 1);
}

// The mark dies with its process (a crash never blocks later starts).
TEST_F(LockFileAtomsTest, AKilledHolderNoLongerBlocks) {
  // The pipe makes the parent wait until the child has added its atom before looking for it.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    LockFileAtoms atoms(Folder());
    const char ok = atoms.GlobalAddAtom("Lumitrax") != 0 ? '1' : '0';
    if (write(ready[1], &ok, 1) != 1) _exit(2);
    // The child never exits on its own; it waits until the parent kills it.
    for (;;) pause();
  }
  close(ready[1]);
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  close(ready[0]);

  LockFileAtoms atoms(Folder());
  const bool heldWhileAlive = atoms.GlobalFindAtom("LUMITRAX") != 0;
  // SIGKILL runs no destructor, so only the process ending releases the lock.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);

  EXPECT_EQ(ok, '1');
  EXPECT_TRUE(heldWhileAlive);
  EXPECT_EQ(atoms.GlobalFindAtom("Lumitrax"), 0);
  EXPECT_NE(atoms.GlobalAddAtom("Lumitrax"), 0);
}

class AtomFolderTest : public ::testing::Test {
 protected:
  std::string Temp() const { return root.path().toStdString(); }
  std::string Fallback() const { return Temp() + "/lumitrax-" + std::to_string(geteuid()); }
  // Reads permission bits with lstat, so a link is judged itself and not its target; a failed
  // lstat leaves the zeroed mode.
  static unsigned Mode(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st.st_mode & 07777;
  }
  QTemporaryDir root;
};

TEST_F(AtomFolderTest, APrivateRuntimeFolderIsUsedAsItIs) {
  const std::string runtime = Temp() + "/runtime";
  ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
  EXPECT_EQ(platform::ChooseAtomFolder(runtime, Temp()), runtime);
}

struct RuntimeCase {
  const char* name;
  const char* runtime;  // below the temporary folder unless empty
  unsigned mode;
};

class AtomFolderFallbackTest : public AtomFolderTest, public ::testing::WithParamInterface<RuntimeCase> {};

TEST_P(AtomFolderFallbackTest, OtherwiseAPrivateFolderUnderTheTemporaryFolder) {
  // Empty, relative and absolute runtime values are passed as they are; other names become a
  // folder under the temporary folder, chmodded after mkdir since mkdir's mode is masked by the
  // umask.
  std::string runtime = GetParam().runtime;
  if (!runtime.empty() && runtime.front() != '/' && runtime != "relative") {
    runtime = Temp() + "/" + runtime;
    ASSERT_EQ(mkdir(runtime.c_str(), GetParam().mode), 0);
    chmod(runtime.c_str(), GetParam().mode);
  }
  // The temporary folder is given with a trailing slash, yet the result must equal the fallback
  // path without a doubled slash.
  EXPECT_EQ(platform::ChooseAtomFolder(runtime, Temp() + "/"), Fallback());
  EXPECT_EQ(Mode(Fallback()), 0700u);
}

INSTANTIATE_TEST_SUITE_P(Runtime, AtomFolderFallbackTest,
                         ::testing::Values(RuntimeCase{"Unset", "", 0}, RuntimeCase{"Relative", "relative", 0},
                                           RuntimeCase{"Missing", "/nonexistent/runtime", 0},
                                           RuntimeCase{"OpenToOthers", "shared", 0755}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// An existing fallback of the user opened to 0777 is reused and narrowed to 0700.
TEST_F(AtomFolderTest, AnExistingFallbackOfTheUserIsMadePrivate) {
  ASSERT_EQ(mkdir(Fallback().c_str(), 0777), 0);
  chmod(Fallback().c_str(), 0777);
  EXPECT_EQ(platform::ChooseAtomFolder("", Temp()), Fallback());
  EXPECT_EQ(Mode(Fallback()), 0700u);
}

// A link at the fallback path yields an empty choice rather than its target.
TEST_F(AtomFolderTest, ALinkPlantedAtTheFallbackIsRefused) {
  const std::string target = Temp() + "/target";
  ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
  ASSERT_EQ(symlink(target.c_str(), Fallback().c_str()), 0);
  EXPECT_EQ(platform::ChooseAtomFolder("", Temp()), "");
}

// The temporary folder is opened to all so the unprivileged run can look inside it.
TEST_F(AtomFolderTest, AFallbackOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  const std::string temp = Temp();
  chmod(temp.c_str(), 0777);
  // Created by root, then looked for by the unprivileged user.
  const std::string theirs = temp + "/lumitrax-65534";
  ASSERT_EQ(mkdir(theirs.c_str(), 0700), 0);
  const int status = RunUnprivileged([&] { return platform::ChooseAtomFolder("", temp).empty() ? 0 : 1; });
  EXPECT_EQ(status, 0);
}
