// The file layer that the settings file and the autostart entries share.
#include "platform/PosixFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace {

using platform::Links;
using platform::ReplaceOutcome;

// Counts the entries in a folder, which shows whether a temporary file was left behind.
std::size_t EntriesIn(const std::string& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// A limit of 9999 on a 10000-byte file fails with errno EFBIG, while a limit equal to the size
// reads everything, so the limit is the largest size allowed. The inner scope closes the first
// descriptor before the file is opened again.
TEST(PosixFileTest, ReadAllStopsAtTheLimit) {
  TempDir dir;
  WriteFileBytes(dir / "f", std::string(10000, 'x'));
  std::string content;
  {
    const platform::FileDescriptor file = platform::OpenForReading(dir / "f");
    ASSERT_TRUE(file.IsOpen());
    EXPECT_FALSE(platform::ReadAll(file.Get(), content, 9999));
    EXPECT_EQ(errno, EFBIG);
  }
  const platform::FileDescriptor file = platform::OpenForReading(dir / "f");
  EXPECT_TRUE(platform::ReadAll(file.Get(), content, 10000));
  EXPECT_EQ(content.size(), 10000u);
}

// An existing file keeps its mode 0604 under both link modes, and the mode argument only applies
// to a file that ReplaceFile creates, here 0640.
TEST(PosixFileTest, ReplaceKeepsTheModeOfAnExistingFileAndGivesANewOneItsOwn) {
  TempDir dir;
  WriteFileBytes(dir / "old", "before");
  ::chmod((dir / "old").c_str(), 0604);
  for (const Links links : {Links::WriteThrough, Links::Replace}) {
    EXPECT_EQ(platform::ReplaceFile(dir / "old", "after", links, 0644).kind, ReplaceOutcome::Replaced);
    EXPECT_EQ(ReadFileBytes(dir / "old"), "after");
    EXPECT_EQ(PermissionBits(dir / "old"), 0604u);
  }
  EXPECT_EQ(platform::ReplaceFile(dir / "new", "made", Links::Replace, 0640).kind, ReplaceOutcome::Replaced);
  EXPECT_EQ(PermissionBits(dir / "new"), 0640u);
  EXPECT_EQ(EntriesIn(dir.Path()), 2u) << "no temporary file is left";
}

// WriteThrough keeps the link and writes into its target. Replace puts a regular file with the
// given mode in place of the link and leaves the target as it was.
TEST(PosixFileTest, ALinkIsWrittenThroughOrReplacedAsAsked) {
  TempDir dir;
  WriteFileBytes(dir / "target", "shared");
  std::filesystem::create_symlink(dir / "target", dir / "through");
  std::filesystem::create_symlink(dir / "target", dir / "replaced");

  ASSERT_EQ(platform::ReplaceFile(dir / "through", "via link", Links::WriteThrough).kind, ReplaceOutcome::Replaced);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "through"));
  EXPECT_EQ(ReadFileBytes(dir / "target"), "via link");

  ASSERT_EQ(platform::ReplaceFile(dir / "replaced", "own", Links::Replace, 0600).kind, ReplaceOutcome::Replaced);
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "replaced"));
  EXPECT_EQ(ReadFileBytes(dir / "replaced"), "own");
  EXPECT_EQ(PermissionBits(dir / "replaced"), 0600u) << "a replaced link counts as a new file";
  EXPECT_EQ(ReadFileBytes(dir / "target"), "via link");
}

// A FIFO and a folder each give NotRegularFile under both link modes and stay as they were, and no
// entry is added to the folder.
TEST(PosixFileTest, NothingButARegularFileIsReplaced) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  std::filesystem::create_directory(dir / "folder");
  for (const char* name : {"pipe", "folder"}) {
    for (const Links links : {Links::WriteThrough, Links::Replace})
      EXPECT_EQ(platform::ReplaceFile(dir / name, "x", links).kind, ReplaceOutcome::NotRegularFile) << name;
  }
  struct stat st {};
  ASSERT_EQ(::lstat((dir / "pipe").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(EntriesIn(dir.Path()), 2u);
}

// The error field carries the errno of the failed step, here ENOENT for a missing parent folder.
TEST(PosixFileTest, AMissingFolderFailsWithItsError) {
  TempDir dir;
  const ReplaceOutcome outcome = platform::ReplaceFile(dir / "missing/f", "x", Links::Replace);
  EXPECT_EQ(outcome.kind, ReplaceOutcome::Failed);
  EXPECT_EQ(outcome.error, ENOENT);
}

// The test passes the previous content as the third argument. A longer old content is cut to the
// new length, and the return value is 0 on success or an errno value, ENOENT for a missing file.
TEST(PosixFileTest, OverwriteInPlaceReplacesTheWholeContent) {
  TempDir dir;
  WriteFileBytes(dir / "f", "a much longer previous content");
  EXPECT_EQ(platform::OverwriteFile(dir / "f", "short", "a much longer previous content"), 0);
  EXPECT_EQ(ReadFileBytes(dir / "f"), "short");
  EXPECT_EQ(platform::OverwriteFile(dir / "missing", "x", ""), ENOENT);
}

}  // namespace
