/*
 * These tests check the file helpers against real files in a temporary folder: whether a path is a
 * file, creating an empty file only where none exists, reading and setting the read-only and
 * folder attributes through POSIX permission bits, and cutting the folder part off a path. Each
 * test makes its own TempDir, writes its inputs with WriteFileBytes and checks results with
 * ReadFileBytes or PermissionBits.
 */
#include "framework/FileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/TempDir.h"

namespace {

using framework::faDirectory;
using framework::faReadOnly;

// A folder that exists still counts as no file.
TEST(FileUtilsTest, FileExistsOnlyForFiles) {
  TempDir dir;
  WriteFileBytes(dir / "a.ini", "x");
  EXPECT_TRUE(framework::FileExists(dir / "a.ini"));
  EXPECT_FALSE(framework::FileExists(dir / "missing.ini"));
  EXPECT_FALSE(framework::FileExists(dir.Path()));
}

// An existing file makes FileCreateEmpty return false and keeps its bytes, and a missing parent
// folder also gives false rather than being created.
TEST(FileUtilsTest, FileCreateEmptyMakesOnlyMissingFiles) {
  TempDir dir;
  EXPECT_TRUE(framework::FileCreateEmpty(dir / "new.ini"));
  EXPECT_EQ(ReadFileBytes(dir / "new.ini"), "");

  WriteFileBytes(dir / "old.ini", "[Icons]\n");
  EXPECT_FALSE(framework::FileCreateEmpty(dir / "old.ini"));
  EXPECT_EQ(ReadFileBytes(dir / "old.ini"), "[Icons]\n");

  EXPECT_FALSE(framework::FileCreateEmpty(dir / "no/such/folder.ini"));
}

// Mode 0644 maps to 0 and 0444 to faReadOnly, a folder reports faDirectory, and a missing path
// gives -1.
TEST(FileUtilsTest, FileGetAttrReportsReadOnlyAndFolders) {
  TempDir dir;
  const std::string file = dir / "a.ini";
  WriteFileBytes(file, "x");
  chmod(file.c_str(), 0644);
  EXPECT_EQ(framework::FileGetAttr(file), 0);
  chmod(file.c_str(), 0444);
  EXPECT_EQ(framework::FileGetAttr(file), faReadOnly);
  EXPECT_EQ(framework::FileGetAttr(dir.Path()), faDirectory);
  EXPECT_EQ(framework::FileGetAttr(dir / "missing"), -1);
}

// One row: the mode set before the call, the attribute passed to FileSetAttr and the mode expected
// after it.
struct AttrCase {
  mode_t before;
  int attr;
  mode_t after;
};

class FileSetAttrTest : public ::testing::TestWithParam<AttrCase> {};

TEST_P(FileSetAttrTest, ChangesOnlyTheWritePermission) {
  TempDir dir;
  const std::string file = dir / "a.ini";
  WriteFileBytes(file, "x");
  chmod(file.c_str(), GetParam().before);
  EXPECT_EQ(framework::FileSetAttr(file, GetParam().attr), 0);
  EXPECT_EQ(PermissionBits(file), GetParam().after);
}

// Clearing read-only adds only the owner's write bit (0404 becomes 0604, not 0606) and keeps
// execute bits (0555 becomes 0755). Setting faReadOnly removes every write bit (0664 becomes
// 0444).
INSTANTIATE_TEST_SUITE_P(Table, FileSetAttrTest,
                         ::testing::Values(AttrCase{0444, 0, 0644}, AttrCase{0400, 0, 0600},
                                           AttrCase{0404, 0, 0604}, AttrCase{0555, 0, 0755},
                                           AttrCase{0640, 0, 0640}, AttrCase{0664, faReadOnly, 0444},
                                           AttrCase{0750, faReadOnly, 0550}));

TEST(FileUtilsTest, FileSetAttrFailsForMissingFile) {
  TempDir dir;
  EXPECT_EQ(framework::FileSetAttr(dir / "missing", 0), -1);
}

// The result runs up to and including the last '/', so a path ending in '/' comes back whole and a
// name without '/' gives "".
TEST(FileUtilsTest, ExtractFilePathKeepsTheLastSeparator) {
  EXPECT_EQ(framework::ExtractFilePath("/usr/bin/lumitrax"), "/usr/bin/");
  EXPECT_EQ(framework::ExtractFilePath("/lumitrax"), "/");
  EXPECT_EQ(framework::ExtractFilePath("/opt/app/"), "/opt/app/");
  EXPECT_EQ(framework::ExtractFilePath("lumitrax"), "");
  EXPECT_EQ(framework::ExtractFilePath(""), "");
}

}  // namespace
