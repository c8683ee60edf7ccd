// The save of the settings as a user who is not the file's or the folder's
// owner: every case in which the file cannot be changed ends in
// "Schreibfehler" without an error (so the window still closes and "Beenden"
// still ends the program); a file the user may write is saved even where the
// folder takes no new file. Run as root, the save runs as "nobody".
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "support/MainFormFixture.h"
#include "framework/Exception.h"
#include "tray/TrayIcon.h"
#include "support/Unprivileged.h"

namespace app_test {
namespace {

enum class Outcome { Saved, Refused };

struct AccessCase {
  const char* name;
  bool othersFile;  // owned by root rather than by the user who saves
  mode_t fileMode;
  mode_t folderMode;
  Outcome outcome;
};

void PrintTo(const AccessCase& c, std::ostream* os) { *os << c.name; }

class SaveAsAnotherUser : public MainFormFixture, public testing::WithParamInterface<AccessCase> {};

// What the save's child process found.
constexpr int kNoBox = 0;
constexpr int kWriteErrorBox = 1;
constexpr int kOtherBoxes = 2;
constexpr int kRaised = 3;

bool OwnerMayWrite(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) != 0;
}

bool TemporaryFileLeft(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) return true;
  return false;
}

TEST_P(SaveAsAnotherUser, SavesOrShowsTheWriteErrorWithoutRaising) {
  const AccessCase& c = GetParam();
  if (c.othersFile && geteuid() != 0) GTEST_SKIP() << "needs root to own a file the test user may not write";
  WriteIni("[System]\nShowSomeNiceMessages=1\n");
  lumitrax::TfrmMain& form = Form();
  form.imgTrayCPU->SetActive(false);
  if (!c.othersFile && geteuid() == 0) {
    ASSERT_EQ(chown(IniPath().c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(chmod(IniPath().c_str(), c.fileMode), 0);
  const std::optional<std::string> before = TryReadFile(IniPath());
  const std::string folder = dir.Path();
  ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);

  const int found = RunUnprivileged([&] {
    try {
      form.actWriteIniExecute();
    } catch (const framework::Exception&) {
      return kRaised;
    }
    if (boxes.empty()) return kNoBox;
    return boxes.size() == 1 && boxes[0].caption == "Schreibfehler" ? kWriteErrorBox : kOtherBoxes;
  });
  chmod(folder.c_str(), 0700);

  if (c.outcome == Outcome::Refused) {
    EXPECT_EQ(found, kWriteErrorBox);
    EXPECT_EQ(TryReadFile(IniPath()), before);
  } else {
    EXPECT_EQ(found, kNoBox);
    const std::string ini = TryReadFile(IniPath()).value_or("");
    EXPECT_NE(ini.find("IconCPU=0\n"), std::string::npos) << ini;
    EXPECT_TRUE(OwnerMayWrite(IniPath()));
  }
  EXPECT_FALSE(TemporaryFileLeft(folder));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveAsAnotherUser,
    testing::Values(AccessCase{"RootsFileInRootsFolder", true, 0644, 0755, Outcome::Refused},
                    AccessCase{"RootsGroupWritableFile", true, 0664, 0555, Outcome::Refused},
                    AccessCase{"RootsFileInAFolderOpenToAll", true, 0644, 0777, Outcome::Refused},
                    AccessCase{"FileWritableForAllInAClosedFolder", true, 0666, 0555, Outcome::Saved},
                    AccessCase{"OwnFileInAClosedFolder", false, 0644, 0555, Outcome::Saved},
                    AccessCase{"OwnReadOnlyFileInAClosedFolder", false, 0444, 0555, Outcome::Saved}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace app_test
