// Where the Linux backend keeps the settings file: beside the program file when
// the user may create files in its folder, else in the user's configuration
// folder (an installed copy in /usr/bin). Run as root, the choice is made as
// "nobody", for whom a folder of mode 0555 or 0755 takes no new file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/linux/LinuxProcess.h"
#include "platform/linux/UserConfigFolder.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace {

using platform::LinuxProcess;

struct FolderCase {
  const char* name;
  mode_t folderMode;
  bool beside;
};

class SettingsFolderChoice : public testing::TestWithParam<FolderCase> {};

TEST_P(SettingsFolderChoice, BesideTheProgramOnlyWhereTheUserMayCreateFiles) {
  TempDir dir;
  const std::string folder = dir / "program";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(chmod(folder.c_str(), GetParam().folderMode), 0);
  const std::string program = folder + "/lumitrax";
  const std::string config = dir / "home/.config";
  const std::string expected = GetParam().beside ? folder + "/" : config + "/lumitrax/";
  EXPECT_EQ(RunUnprivileged([&] { return LinuxProcess::SettingsFolderFor(program, config) == expected ? 0 : 1; }),
            0)
      << expected;
}

INSTANTIATE_TEST_SUITE_P(Table, SettingsFolderChoice,
                         testing::Values(FolderCase{"FolderOpenToTheUser", 0777, true},
                                         FolderCase{"FolderTheUserMayOnlyRead", 0555, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(SettingsFolderChoice, WithoutAConfigurationFolderStaysBesideTheProgram) {
  EXPECT_EQ(RunUnprivileged([] { return LinuxProcess::SettingsFolderFor("/usr/bin/lumitrax", "") == "/usr/bin/" ? 0 : 1; }),
            0);
}

TEST(SettingsFolderChoice, InstalledCopyUsesTheUsersConfigurationFolder) {
  EXPECT_EQ(RunUnprivileged([] {
              return LinuxProcess::SettingsFolderFor("/usr/bin/lumitrax", "/home/anna/.config/") ==
                             "/home/anna/.config/lumitrax/"
                         ? 0
                         : 1;
            }),
            0);
}

TEST(UserConfigFolder, FollowsTheXdgRules) {
  EXPECT_EQ(platform::UserConfigFolder("/cfg", "/home/u"), "/cfg");
  EXPECT_EQ(platform::UserConfigFolder("/cfg/", "/home/u"), "/cfg");
  EXPECT_EQ(platform::UserConfigFolder("", "/home/u"), "/home/u/.config");
  EXPECT_EQ(platform::UserConfigFolder("relative/cfg", "/home/u/"), "/home/u/.config");
}

}  // namespace
