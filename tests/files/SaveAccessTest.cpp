// Whether this user can save a settings file: the read-only attribute answers
// for the user who runs the save (owner, group and other bits), and a file the
// user may write in a folder that takes no new file is overwritten in place.
// Run as root, the pieces that test permissions run as "nobody".
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "framework/Exception.h"
#include "framework/FileUtils.h"
#include "framework/IniFile.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace {

using framework::faReadOnly;

constexpr uid_t kNobody = 65534;

// Hands the file to the user the unprivileged piece runs as ("nobody" under
// root, the test's own user otherwise).
void GiveToTheUnprivilegedUser(const std::string& path) {
  if (geteuid() == 0) {
    ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
  }
}

struct AttrCase {
  const char* name;
  bool othersFile;  // owned by root rather than by the user who asks
  mode_t mode;
  int attr;
};

class ReadOnlyForTheUser : public testing::TestWithParam<AttrCase> {};

TEST_P(ReadOnlyForTheUser, AttributeAnswersForTheUserWhoSaves) {
  const AttrCase& c = GetParam();
  if (c.othersFile && geteuid() != 0) GTEST_SKIP() << "needs root to own a file the test user may not write";
  TempDir dir;
  const std::string file = dir / "Quobal.ini";
  WriteFileBytes(file, "[System]\n");
  if (!c.othersFile) GiveToTheUnprivilegedUser(file);
  ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
  EXPECT_EQ(RunUnprivileged([&] { return framework::FileGetAttr(file); }), c.attr);
}

INSTANTIATE_TEST_SUITE_P(Table, ReadOnlyForTheUser,
                         testing::Values(AttrCase{"OthersFileOwnerWritable", true, 0644, faReadOnly},
                                         AttrCase{"OthersFileGroupWritable", true, 0664, faReadOnly},
                                         AttrCase{"OthersFileWritableForAll", true, 0666, 0},
                                         AttrCase{"OwnFile", false, 0644, 0},
                                         AttrCase{"OwnFileReadOnly", false, 0444, faReadOnly},
                                         AttrCase{"OwnFileOnlyOthersMayWrite", false, 0466, faReadOnly}),
                         [](const auto& test) { return std::string(test.param.name); });

class ClosedFolder : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    WriteFileBytes(file, before);
    GiveToTheUnprivilegedUser(file);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    ASSERT_EQ(stat(file.c_str(), &old), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  }
  long Entries() const { return std::distance(std::filesystem::directory_iterator(folder), {}); }

  TempDir dir;
  const std::string folder = dir / "closed";
  const std::string file = folder + "/Quobal.ini";
  const std::string before = "; kept\r\n[System]\r\nRefreshInterval=500\r\n";
  struct stat old {};
};

TEST_F(ClosedFolder, WritableFileIsWrittenInPlace) {
  EXPECT_EQ(RunUnprivileged([&] {
              framework::TIniFile(file).WriteString("System", "RefreshInterval", "250");
              return 0;
            }),
            0);
  EXPECT_EQ(ReadFileBytes(file), "; kept\r\n[System]\r\nRefreshInterval=250\r\n");
  struct stat now {};
  ASSERT_EQ(stat(file.c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, old.st_ino);
  EXPECT_EQ(now.st_uid, old.st_uid);
  EXPECT_EQ(now.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(), 1);
}

TEST_F(ClosedFolder, FailedWriteInPlacePutsTheOldContentBack) {
  // A file size limit between the old and the new length fails the write
  // halfway, as a full disk would.
  const std::string longValue(300, 'x');
  const int result = RunUnprivileged([&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      framework::TIniFile(file).WriteString("System", "LogFile", longValue);
    } catch (const framework::Exception& e) {
      return e.Message().rfind("Die Datei " + file + " kann nicht geschrieben werden: ", 0) == 0 ? 0 : 2;
    }
    return 1;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFileBytes(file), before);
  EXPECT_EQ(Entries(), 1);
}

TEST(ForceDirectories, MakesEveryMissingFolderPrivately) {
  TempDir dir;
  const std::string deep = dir / "config/lumitrax/";
  EXPECT_TRUE(framework::ForceDirectories(deep));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_EQ(PermissionBits(dir / "config"), 0700u);
  EXPECT_EQ(PermissionBits(dir / "config/lumitrax"), 0700u);
  EXPECT_TRUE(framework::ForceDirectories(deep));  // already there

  WriteFileBytes(dir / "file", "");
  EXPECT_FALSE(framework::ForceDirectories(dir / "file"));
  EXPECT_FALSE(framework::ForceDirectories(dir / "file/below"));
}

}  // namespace
