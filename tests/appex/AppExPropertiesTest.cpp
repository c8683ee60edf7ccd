// TAppEx's properties at run time: what each setter does to the system.
#include "AppExFixture.h"
#include "framework/Registry.h"

using components::TAppEx;
using platform::RootKey;
using namespace framework;

// The setter compares with its field, not with the window: a change made from outside is neither
// noticed nor undone until the value itself changes.
TEST_F(AppExTest, ShowOnTaskBarActsOnlyOnAChange) {
  auto app = Make();
  ShowWindow(window.get(), SW_HIDE);
  app->SetShowOnTaskBar(true);  // unchanged: no ShowWindow, the button stays hidden
  EXPECT_FALSE(window->TaskbarShown());

  // Field false, button restored from outside, false again: no ShowWindow, so the button stays
  // shown.
  app->SetShowOnTaskBar(false);
  ShowWindow(window.get(), SW_RESTORE);
  app->SetShowOnTaskBar(false);
  EXPECT_TRUE(window->TaskbarShown());

  // Field true, button hidden from outside; false then true are real changes, so the second
  // ShowWindow shows it again.
  app->SetShowOnTaskBar(true);
  ShowWindow(window.get(), SW_HIDE);
  app->SetShowOnTaskBar(false);
  app->SetShowOnTaskBar(true);
  EXPECT_TRUE(window->TaskbarShown());
}

// Starts false, so the first false is no change; only the two real changes reach
// RegisterServiceProcess, with 1 when turned on and 0 when turned off.
TEST_F(AppExTest, ServiceProcessRegistersOnlyOnAChange) {
  auto app = Make();
  process.ClearCalls();
  app->SetServiceProcess(false);
  app->SetServiceProcess(true);
  app->SetServiceProcess(true);
  app->SetServiceProcess(false);
  EXPECT_EQ(process.Calls(),
            (std::vector<std::string>{"RegisterServiceProcess 4242 1", "RegisterServiceProcess 4242 0"}));
}

struct RunKeyCase {
  components::tAutoRunStyle style;
  bool global;
  RootKey root;
  const char* key;
};

class AppExAutoRunTest : public AppExTest, public ::testing::WithParamInterface<RunKeyCase> {};

// The value is written under the key of style and root and read back there; AutoRun reports
// whether it exists.
TEST_P(AppExAutoRunTest, WritesReadsAndDeletesTheValueUnderTheKeyOfStyleAndRoot) {
  const RunKeyCase& c = GetParam();
  auto app = Make();
  app->SetAutoRunStyle(c.style);
  app->SetGlobalAutoRun(c.global);
  EXPECT_FALSE(app->AutoRun());

  app->SetAutoRun(true);
  EXPECT_EQ(registry.GetString(c.root, c.key, "lumitrax"), kProgram);
  EXPECT_TRUE(app->AutoRun());

  app->SetAutoRun(false);
  EXPECT_FALSE(registry.Get(c.root, c.key, "lumitrax"));
  EXPECT_FALSE(app->AutoRun());
}

// GlobalAutoRun picks HKLM over HKCU; the style picks Run, RunServices, RunServicesOnce or
// RunOnce.
INSTANTIATE_TEST_SUITE_P(
    Keys, AppExAutoRunTest,
    ::testing::Values(
        RunKeyCase{components::arsLogin, true, RootKey::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Run"},
        RunKeyCase{components::arsLogin, false, RootKey::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Run"},
        RunKeyCase{components::arsStart, false, RootKey::CurrentUser,
                   "Software\\Microsoft\\Windows\\CurrentVersion\\RunServices"},
        RunKeyCase{components::arsWarmBoot, true, RootKey::LocalMachine,
                   "Software\\Microsoft\\Windows\\CurrentVersion\\RunServicesOnce"},
        RunKeyCase{components::arsFirstStart, true, RootKey::LocalMachine,
                   "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce"}));

// Unlike the other setters, AutoRun writes or deletes on every call: four calls give four changes,
// starting with a delete.
TEST_F(AppExTest, AutoRunWritesAndDeletesEvenWhenUnchanged) {
  auto app = Make();
  app->SetAutoRun(false);
  app->SetAutoRun(true);
  app->SetAutoRun(true);
  app->SetAutoRun(false);
  std::vector<std::string> changes;
  for (const std::string& call : registry.Calls())
    if (call.rfind("Set", 0) == 0 || call.rfind("Delete", 0) == 0) changes.push_back(call);
  const std::string value = std::string("HKLM ") + kRunKey + " lumitrax";
  EXPECT_EQ(changes, (std::vector<std::string>{"Delete " + value, "Set " + value, "Set " + value, "Delete " + value}));
}

// A DWord under an upper-case name counts: only the name is checked, without regard to case.
TEST_F(AppExTest, AnyValueOfTheNameCountsAsAnEntry) {
  registry.SetRaw(RootKey::LocalMachine, kRunKey, "LUMITRAX", platform::ValueType::DWord, {1, 0, 0, 0});
  auto app = Make();
  EXPECT_TRUE(app->AutoRun());
}

// The error text names the description, not the program path.
TEST_F(AppExTest, ARefusedWriteRaisesTheRegistryError) {
  registry.DenyWrites(RootKey::LocalMachine, kRunKey);
  auto app = Make();
  app->SetDescription("Quobal");
  try {
    app->SetAutoRun(true);
    FAIL() << "no error raised";
  } catch (const ERegistryException& error) {
    EXPECT_STREQ(error.what(), "Konnte Daten für 'Quobal' nicht setzen");
  }
  app->SetAutoRun(false);  // deleting reports nothing
}

// AutoRun looks under the current style, root and name, so after any of them changes it reads
// false while the entry written first stays under HKLM Run.
TEST_F(AppExTest, ChangingStyleRootOrNameLaterDoesNotMoveTheEntry) {
  auto app = Make();
  app->SetAutoRun(true);
  app->SetAutoRunStyle(components::arsFirstStart);
  EXPECT_FALSE(app->AutoRun());
  app->SetAutoRunStyle(components::arsLogin);
  app->SetGlobalAutoRun(false);
  EXPECT_FALSE(app->AutoRun());
  app->SetGlobalAutoRun(true);
  app->SetDescription("Other");
  EXPECT_FALSE(app->AutoRun());
  EXPECT_EQ(registry.GetString(RootKey::LocalMachine, kRunKey, "lumitrax"), kProgram);
}

// A missing file keeps the previous path and shows the error box; the kept path is what AutoRun
// writes.
TEST_F(AppExTest, ExecutableMustNameAnExistingFile) {
  auto app = Make();
  process.AddFile("/usr/bin/other");
  app->SetExecutable("/usr/bin/other");
  EXPECT_EQ(app->Executable(), "/usr/bin/other");
  EXPECT_TRUE(boxes.empty());

  app->SetExecutable("/usr/bin/missing");
  EXPECT_EQ(app->Executable(), "/usr/bin/other");
  EXPECT_EQ(boxes, (std::vector<Box>{{"Executable File not Found!", "Fehler", MB_OK | MB_ICONERROR}}));

  app->SetAutoRun(true);
  EXPECT_EQ(registry.GetString(RootKey::LocalMachine, kRunKey, "lumitrax"), "/usr/bin/other");
}

struct CutCase {
  const char* name;
  std::string text;
  std::string expected;
};

class ShortStringTest : public ::testing::TestWithParam<CutCase> {};

// Cuts at 255 bytes and drops a UTF-8 character the cut would split: 254 a plus a two-byte
// character is 256 bytes and becomes 254, 253 a plus a three-byte character becomes 253, and a
// character starting at byte 256 is dropped whole.
TEST_P(ShortStringTest, CutsTo255BytesWithoutSplittingACharacter) {
  EXPECT_EQ(components::CutToShortString(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ShortStringTest,
    ::testing::Values(CutCase{"Short", "lumitrax", "lumitrax"},
                      CutCase{"Exactly255", std::string(255, 'a'), std::string(255, 'a')},
                      CutCase{"Longer", std::string(300, 'a'), std::string(255, 'a')},
                      CutCase{"TwoByteAtTheEnd", std::string(253, 'a') + "\xc3\xa4", std::string(253, 'a') + "\xc3\xa4"},
                      CutCase{"TwoByteAcrossTheCut", std::string(254, 'a') + "\xc3\xa4", std::string(254, 'a')},
                      CutCase{"ThreeByteAcrossTheCut", std::string(253, 'a') + "\xe2\x82\xac" + "b",
                              std::string(253, 'a')},
                      CutCase{"FourByteAfterTheCut", std::string(255, 'a') + "\xf0\x9f\x98\x80",
                              std::string(255, 'a')}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Only the value name is cut: the path stays whole, so that it still names the file.
TEST_F(AppExTest, LongFileNameIsCutTo255AndTheLongPathKeptWhole) {
  // A 300-byte file name: Description is cut to 255 bytes while AtomID keeps all 300 and
  // Executable the whole path.
  const std::string name(300, 'n');
  const std::string path = "/opt/" + name;
  process.SetProgramPath(path);
  process.AddFile(path);
  auto app = Make();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(app->Description(), name.substr(0, 255));
  EXPECT_EQ(app->Executable(), path);
  EXPECT_EQ(app->AtomID(), name);
  // A 256-byte description set later is cut to 255 too, and the Run value is named with the cut
  // text.
  app->SetDescription(std::string(256, 'd'));
  EXPECT_EQ(app->Description(), std::string(256 - 1, 'd'));
  app->SetAutoRun(true);
  EXPECT_EQ(registry.GetString(RootKey::LocalMachine, kRunKey, std::string(255, 'd')), path);
}

struct PriorityCase {
  std::uint32_t processClass;
  components::tPriorityClass reads;
};

class AppExPriorityReadTest : public AppExTest, public ::testing::WithParamInterface<PriorityCase> {};

// Reading asks the process each time; classes other than the four known ones read as pcNormal.
TEST_P(AppExPriorityReadTest, ReadsTheProcessClass) {
  auto app = Make();
  process.SetCurrentPriorityClass(GetParam().processClass);
  EXPECT_EQ(app->PriorityClass(), GetParam().reads);
}

INSTANTIATE_TEST_SUITE_P(Classes, AppExPriorityReadTest,
                         ::testing::Values(PriorityCase{platform::NORMAL_PRIORITY_CLASS, components::pcNormal},
                                           PriorityCase{platform::IDLE_PRIORITY_CLASS, components::pcIdle},
                                           PriorityCase{platform::HIGH_PRIORITY_CLASS, components::pcHigh},
                                           PriorityCase{platform::REALTIME_PRIORITY_CLASS, components::pcRealtime},
                                           PriorityCase{0x4000, components::pcNormal},    // below normal
                                           PriorityCase{0x8000, components::pcNormal}));  // above normal

TEST_F(AppExTest, SettingPriorityComparesWithTheFieldNotTheProcess) {
  auto app = Make();
  // The process runs at HIGH while the field still holds pcNormal, so setting pcNormal does
  // nothing and reading still reports pcHigh.
  process.SetCurrentPriorityClass(platform::HIGH_PRIORITY_CLASS);
  process.ClearCalls();
  app->SetPriorityClass(components::pcNormal);  // the field holds pcNormal
  EXPECT_TRUE(process.Calls().empty());
  EXPECT_EQ(app->PriorityClass(), components::pcHigh);

  process.ClearCalls();
  // Idle, Idle, Realtime, Normal: the repeated Idle is skipped, leaving three calls with 0x40,
  // 0x100 and 0x20.
  app->SetPriorityClass(components::pcIdle);
  app->SetPriorityClass(components::pcIdle);
  app->SetPriorityClass(components::pcRealtime);
  app->SetPriorityClass(components::pcNormal);
  EXPECT_EQ(process.Calls(), (std::vector<std::string>{"SetPriorityClass 0x40", "SetPriorityClass 0x100",
                                                       "SetPriorityClass 0x20"}));
}

// A refused change still updates the field, so reading gives pcNormal from the process while a
// second pcHigh is skipped as unchanged.
TEST_F(AppExTest, ARefusedPriorityChangeIsIgnored) {
  process.RefusePriorityChanges(true);
  auto app = Make();
  app->SetPriorityClass(components::pcHigh);
  EXPECT_EQ(app->PriorityClass(), components::pcNormal);
  process.ClearCalls();
  app->SetPriorityClass(components::pcHigh);  // the field took it: no second try
  EXPECT_TRUE(process.Calls().empty());
}
