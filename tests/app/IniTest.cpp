// The settings file through the form: what the start-up load applies, and
// what the save writes, makes writable, or refuses.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>

#include "support/MainFormFixture.h"
#include "app/main/DisplaySettings.h"
#include "framework/Actions.h"
#include "framework/Timer.h"
#include "tray/TrayIcon.h"
#include "support/Unprivileged.h"

namespace app_test {
namespace {

struct Loaded {
  std::array<bool, 4> icons;  // CPU, RAM, swap, resources
  bool convert;
  bool showFree;
  bool messages;
  int interval;
  bool timerRuns;
  bool operator==(const Loaded&) const = default;
};

void PrintTo(const Loaded& l, std::ostream* os) {
  *os << "icons " << l.icons[0] << l.icons[1] << l.icons[2] << l.icons[3] << ", convert " << l.convert
      << ", showFree " << l.showFree << ", messages " << l.messages << ", interval " << l.interval
      << (l.timerRuns ? " running" : " stopped");
}

constexpr std::array kAllOn{true, true, true, true};
constexpr Loaded kDefaults{kAllOn, false, false, true, 500, true};

Loaded With(void (*change)(Loaded&)) {
  Loaded l = kDefaults;
  change(l);
  return l;
}

struct LoadCase {
  const char* name;
  const char* ini;  // null: no settings file
  Loaded loaded;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class SettingsLoad : public MainFormFixture, public testing::WithParamInterface<LoadCase> {};

TEST_P(SettingsLoad, AppliesEveryValueOrItsDefault) {
  if (GetParam().ini) WriteIni(GetParam().ini);
  lumitrax::TfrmMain& form = Form();
  const Loaded loaded{{form.imgTrayCPU->Active(), form.imgTrayRAM->Active(), form.imgTraySwap->Active(),
                       form.imgTrayRes->Active()},
                      lumitrax::ConvertValues,
                      lumitrax::ShowFree,
                      lumitrax::ShowSomeNiceMessages,
                      form.tmrMain->Interval(),
                      timerRanAtStart};
  EXPECT_EQ(loaded, GetParam().loaded);
  EXPECT_FALSE(lumitrax::Logging);
  EXPECT_EQ(lumitrax::LogFile, "");
  // Reading never creates the file.
  EXPECT_EQ(TryReadFile(IniPath()).has_value(), GetParam().ini != nullptr);
  EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLoad,
    testing::Values(
        LoadCase{"NoFile", nullptr, kDefaults},
        LoadCase{"EmptyFile", "", kDefaults},
        LoadCase{"Interval10", "[System]\nRefreshInterval=10\n", With([](Loaded& l) { l.interval = 10; })},
        LoadCase{"Interval0StopsTheTimer", "[System]\nRefreshInterval=0\n",
                 With([](Loaded& l) { l.interval = 0, l.timerRuns = false; })},
        LoadCase{"IntervalWordGivesTheDefault", "[System]\nRefreshInterval=abc\n", kDefaults},
        LoadCase{"IntervalHexadecimal", "[System]\nRefreshInterval=0x3E8\n", With([](Loaded& l) { l.interval = 1000; })},
        LoadCase{"IconCpu2IsOn", "[Icons]\nIconCPU=2\n", kDefaults},
        LoadCase{"IconCpuWordGivesTheDefault", "[Icons]\nIconCPU=yes\n", kDefaults},
        LoadCase{"ShowFreeWordGivesTheDefault", "[System]\nShowFree=yes\n", kDefaults},
        LoadCase{"AllIconsOff", "[Icons]\nIconCPU=0\nIconRAM=0\nIconSwap=0\nIconRes=0\n",
                 With([](Loaded& l) { l.icons = {false, false, false, false}; })},
        LoadCase{"EveryValueSet",
                 "[Icons]\r\nIconCPU=0\r\nIconRAM=1\r\nIconSwap=0\r\nIconRes=1\r\n[System]\r\nConvertValues=1\r\n"
                 "ShowFree=1\r\nShowSomeNiceMessages=0\r\nRefreshInterval=2000\r\n",
                 Loaded{{false, true, false, true}, true, true, false, 2000, true}},
        LoadCase{"NamesIgnoreCase", "[icons]\niconram=0\n[SYSTEM]\nshowfree=1\n",
                 With([](Loaded& l) { l.icons[1] = false, l.showFree = true; })},
        LoadCase{"KeysInTheWrongSectionAreNotRead", "[System]\nIconCPU=0\n[Icons]\nShowFree=1\n", kDefaults}),
    [](const auto& test) { return std::string(test.param.name); });

using SettingsSave = MainFormFixture;

TEST_F(SettingsSave, DefaultsIntoANewFile) {
  lumitrax::TfrmMain& form = Form();
  form.actWriteIni->Execute();
  EXPECT_EQ(TryReadFile(IniPath()),
            "[Icons]\nIconCPU=1\nIconRAM=1\nIconSwap=1\nIconRes=1\n\n"
            "[System]\nConvertValues=0\nShowFree=0\nShowSomeNiceMessages=1\nRefreshInterval=500\nLogging=0\nLogFile=\n");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SettingsSave, AReadOnlyFileIsMadeWritableAndWritten) {
  WriteIni("[Icons]\nIconCPU=0\n");
  ASSERT_EQ(chmod(IniPath().c_str(), 0444), 0);
  lumitrax::TfrmMain& form = Form();
  form.imgTrayRAM->SetActive(false);
  form.actWriteIni->Execute();

  struct stat after {};
  ASSERT_EQ(stat(IniPath().c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 0777, 0644u);
  const std::string ini = TryReadFile(IniPath()).value_or("");
  EXPECT_NE(ini.find("IconCPU=0\nIconRAM=0\n"), std::string::npos) << ini;
  EXPECT_TRUE(boxes.empty());
}

struct LogStateCase {
  const char* name;
  bool logging;
};

void PrintTo(const LogStateCase& c, std::ostream* os) { *os << c.name; }

class SaveOfTheLogState : public MainFormFixture, public testing::WithParamInterface<LogStateCase> {};

// LogFile is filled only when logging was on at start: a save with logging off
// empties it, whatever the file held.
TEST_P(SaveOfTheLogState, WritesBackWhatWasLoaded) {
  WriteIni(std::string("[System]\nLogging=") + (GetParam().logging ? "1" : "0") + "\nLogFile=" + LogPath() + "\n");
  lumitrax::TfrmMain& form = Form();
  form.actWriteIni->Execute();
  const std::string ini = TryReadFile(IniPath()).value_or("");
  const std::string expected = GetParam().logging ? "Logging=1\nLogFile=" + LogPath() + "\n" : "Logging=0\nLogFile=\n";
  EXPECT_NE(ini.find(expected), std::string::npos) << ini;
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveOfTheLogState,
                         testing::Values(LogStateCase{"LoggingOn", true}, LogStateCase{"LoggingOff", false}),
                         [](const auto& test) { return std::string(test.param.name); });

struct RefusedCase {
  const char* name;
  bool fileExists;
  bool messages;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedSave : public MainFormFixture, public testing::WithParamInterface<RefusedCase> {};

// What the save's child process found.
constexpr int kNoBox = 0;
constexpr int kTheBox = 1;
constexpr int kOtherBoxes = 2;

// A folder in which no file can be made, holding a read-only settings file or
// none: nothing is written, and the message shows only while messages are on.
TEST_P(RefusedSave, ShowsTheWriteErrorOnlyWhileMessagesAreOn) {
  const RefusedCase& c = GetParam();
  // Without root the test's own user owns the file and may make it writable.
  if (c.fileExists && geteuid() != 0) GTEST_SKIP() << "needs root to run the save as another user";
  WriteIni(std::string("[System]\nShowSomeNiceMessages=") + (c.messages ? "1" : "0") + "\n");
  lumitrax::TfrmMain& form = Form();
  if (c.fileExists)
    ASSERT_EQ(chmod(IniPath().c_str(), 0444), 0);
  else
    ASSERT_EQ(std::remove(IniPath().c_str()), 0);
  form.imgTrayCPU->SetActive(false);
  const std::optional<std::string> before = TryReadFile(IniPath());
  const std::string folder = dir.Path();
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);

  const int found = RunUnprivileged([&] {
    form.actWriteIni->Execute();
    const ShownBox expected{"Die Einstellungen können nicht geschrieben werden. Bitte prüfen Sie, ob der "
                            "Datenträger schreibgeschützt ist.",
                            "Schreibfehler", framework::MB_OK | framework::MB_ICONERROR | framework::MB_TOPMOST};
    if (boxes.empty()) return kNoBox;
    return boxes.size() == 1 && boxes[0] == expected ? kTheBox : kOtherBoxes;
  });
  chmod(folder.c_str(), 0700);

  EXPECT_EQ(found, c.messages ? kTheBox : kNoBox);
  EXPECT_EQ(TryReadFile(IniPath()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedSave,
                         testing::Values(RefusedCase{"NoFileMessagesOn", false, true},
                                         RefusedCase{"NoFileMessagesOff", false, false},
                                         RefusedCase{"ReadOnlyFileMessagesOn", true, true},
                                         RefusedCase{"ReadOnlyFileMessagesOff", true, false}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace app_test
