// The settings window's autostart box over the XDG autostart folders when the
// file system refuses: the component swallows the failure, the folders keep
// every file and byte, and the next start shows what really is there.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "components/AutoRunner.h"
#include "framework/StdCtrls.h"
#include "platform/linux/AutostartRegistry.h"
#include "platform/linux/DesktopEntry.h"
#include "platform/linux/RegistryRouter.h"
#include "robustness/FaultInjection.h"
#include "support/MainFormFixture.h"

namespace robustness {
namespace {

enum class Refusal { ReadOnlyHome, ReadOnlyAutostartFolder, FullDisk };

struct AutostartCase {
  const char* name;
  Refusal refusal;
  bool entryBefore;  // the box goes from this state to the other
};

void PrintTo(const AutostartCase& c, std::ostream* os) { *os << c.name; }

// Every path below root with the content of its files.
std::map<std::string, std::string> Tree(const std::string& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string relative = std::filesystem::relative(entry.path(), root);
    tree[relative] = entry.is_directory() ? "<folder>" : ReadFileBytes(entry.path());
  }
  return tree;
}

class AutostartFaultTest : public MainFormFixture, public testing::WithParamInterface<AutostartCase> {
 protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    std::filesystem::create_directories(dir / "etc/xdg/autostart");
    std::filesystem::create_directories(dir / "home");
    router.Mount(platform::RootKey::CurrentUser, std::string(platform::kRunKey), autostart);
    router.Mount(platform::RootKey::LocalMachine, std::string(platform::kRunKey), autostart);
    formRegistry = &router;
  }

  std::string UserFolder() const { return dir / "home/.config/autostart"; }

  platform::AutostartRegistry autostart{dir / "home/.config/autostart", dir / "etc/xdg/autostart"};
  platform::RegistryRouter router;
};

TEST_P(AutostartFaultTest, RefusedChangeIsSwallowedAndChangesNothing) {
  const AutostartCase& c = GetParam();
  if (c.refusal != Refusal::ReadOnlyHome) std::filesystem::create_directories(UserFolder());
  if (c.entryBefore)
    WriteFileBytes(UserFolder() + "/Quobal.desktop", *platform::MakeAutostartEntry("Quobal", process.ProgramPath()));
  ASSERT_EQ(Form().appAutoRunner->AutoRun(), c.entryBefore);
  Form().CreateSettingsControls();  // as the window's first opening makes them
  Form().chkAutoStart->SetChecked(c.entryBefore);  // as the settings window shows it

  const std::string locked = c.refusal == Refusal::ReadOnlyHome ? dir / "home" : UserFolder();
  if (c.refusal != Refusal::FullDisk) {
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
  }
  const auto before = Tree(dir.Path());
  {
    std::optional<AsNobody> nobody;
    std::optional<FileSizeLimit> full;
    if (c.refusal == Refusal::FullDisk) {
      ASSERT_TRUE(full.emplace(16).Ok());
    } else {
      ASSERT_TRUE(nobody.emplace().Ok());
    }
    Form().chkAutoStart->SetChecked(!c.entryBefore);
  }
  EXPECT_EQ(Tree(dir.Path()), before);
  ::chmod(locked.c_str(), 0755);

  EndForms();
  EXPECT_EQ(Form().appAutoRunner->AutoRun(), c.entryBefore) << "the next start reads the folders";
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, AutostartFaultTest,
    testing::Values(AutostartCase{"OnWhenTheUsersFolderCannotBeMade", Refusal::ReadOnlyHome, false},
                    AutostartCase{"OnInAReadOnlyFolder", Refusal::ReadOnlyAutostartFolder, false},
                    AutostartCase{"OffInAReadOnlyFolder", Refusal::ReadOnlyAutostartFolder, true},
                    AutostartCase{"OnOnAFullDisk", Refusal::FullDisk, false}),
    [](const testing::TestParamInfo<AutostartCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace robustness
