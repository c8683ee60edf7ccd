// The measurement log as the form runs it: opened with its header by the
// settings load, one line per active indicator per tick, closed by the end
// command; nothing at all while logging is off; an open that fails.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "support/MainFormFixture.h"
#include "app/main/DisplaySettings.h"
#include "framework/Actions.h"
#include "framework/Application.h"
#include "framework/FormatSettings.h"
#include "framework/Menus.h"
#include "framework/TextFile.h"
#include "framework/Timer.h"
#include "tray/TrayIcon.h"

namespace app_test {
namespace {

const std::string kHeader =
    "Lumitrax Logdatei\r\n"
    "==========================\r\n"
    "SWP Auslagerungsdatei\r\n"
    "RES Systemresourcen\r\n"
    "RAM Hauptspeicher\r\n"
    "CPU Prozessor\r\n"
    "\r\n"
    "FRE frei\r\n"
    "USE belegt/ausgelastet\r\n"
    "\r\n";

bool IsLongTime(const std::string& text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
  for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u})
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// The lines after the header, each with its leading time checked and cut off;
// a line without a time or a line end shows as "?" followed by its text.
std::vector<std::string> LinesAfterHeader(const std::string& content) {
  std::vector<std::string> lines;
  if (content.compare(0, kHeader.size(), kHeader) != 0) return {"?header: " + content};
  std::size_t at = kHeader.size();
  while (at < content.size()) {
    const std::size_t end = content.find("\r\n", at);
    const std::string line = content.substr(at, end == std::string::npos ? std::string::npos : end - at);
    lines.push_back(end != std::string::npos && IsLongTime(line.substr(0, 8)) ? line.substr(8) : "?" + line);
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return lines;
}

class MeasurementLog : public MainFormFixture {
 protected:
  // Logging on into LogPath(), after the other keys given for each section.
  void WriteLoggingIni(const std::string& icons = "", const std::string& systemKeys = "") {
    WriteIni("[Icons]\n" + icons + "[System]\n" + systemKeys + "Logging=1\nLogFile=" + LogPath() + "\n");
  }
  // The log as the end command's close leaves it.
  std::string ClosedLog() {
    Form().LogText().CloseFile();
    return TryReadFile(LogPath()).value_or("?no file");
  }
};

struct LineCase {
  const char* name;
  const char* icons;   // keys of the section Icons
  const char* system;  // keys of the section System before the logging keys
  std::vector<double> loads;
  std::vector<std::string> lines;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LogLines : public MeasurementLog, public testing::WithParamInterface<LineCase> {};

TEST_P(LogLines, OneTickWritesALinePerActiveIndicatorInTickOrder) {
  WriteLoggingIni(GetParam().icons, GetParam().system);
  processor.loads = GetParam().loads;
  Form();
  Tick();
  EXPECT_EQ(LinesAfterHeader(ClosedLog()), GetParam().lines);
  EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogLines,
    testing::Values(
        LineCase{"UsedMode",
                 "",
                 "",
                 {0.37},
                 {" SWP USE 40 % (120.000 KB / 300.000 KB)", " RES USE 15 % (GDI: 10 % User: 20 %)",
                  " RAM USE 75 % (98.304 KB / 131.072 KB)", " CPU USE CPU 1: 37% "}},
        LineCase{"FreeMode",
                 "",
                 "ShowFree=1\n",
                 {0.37},
                 {" SWP FRE 60 % (180.000 KB / 300.000 KB)", " RES FRE 85 % (GDI: 90 % User: 80 %)",
                  " RAM FRE 25 % (32.768 KB / 131.072 KB)", " CPU FRE CPU 1: 63% "}},
        LineCase{"FreeModeConverted",
                 "",
                 "ShowFree=1\nConvertValues=1\n",
                 {0.37},
                 {" SWP FRE 60 % (175,8 MB / 293 MB)", " RES FRE 85 % (GDI: 90 % User: 80 %)",
                  " RAM FRE 25 % (32 MB / 128 MB)", " CPU FRE CPU 1: 63% "}},
        LineCase{"UsedModeConverted",
                 "",
                 "ConvertValues=1\n",
                 {0.37},
                 {" SWP USE 40 % (117,2 MB / 293 MB)", " RES USE 15 % (GDI: 10 % User: 20 %)",
                  " RAM USE 75 % (96 MB / 128 MB)", " CPU USE CPU 1: 37% "}},
        LineCase{"TwoProcessorsUsed",
                 "IconRAM=0\nIconSwap=0\nIconRes=0\n",
                 "",
                 {0.37, 0.125},
                 {" CPU USE CPU 1: 37% CPU 2: 12% "}},
        LineCase{"TwoProcessorsFree",
                 "IconRAM=0\nIconSwap=0\nIconRes=0\n",
                 "ShowFree=1\n",
                 {0.37, 0.125},
                 {" CPU FRE CPU 1: 63% CPU 2: 88% "}},
        LineCase{"OnlyRam",
                 "IconCPU=0\nIconSwap=0\nIconRes=0\n",
                 "",
                 {0.37},
                 {" RAM USE 75 % (98.304 KB / 131.072 KB)"}}),
    [](const auto& test) { return std::string(test.param.name); });

// Log readers rely on "." between thousands, also where the locale's decimal
// separator is "." (C, English).
TEST_F(MeasurementLog, ThousandsTakeAPointBesideADecimalPoint) {
  framework::FormatSettings().DecimalSeparator = '.';
  WriteLoggingIni("IconCPU=0\nIconRes=0\n");
  Form();
  Tick();
  EXPECT_EQ(LinesAfterHeader(ClosedLog()), (std::vector<std::string>{" SWP USE 40 % (120.000 KB / 300.000 KB)",
                                                                     " RAM USE 75 % (98.304 KB / 131.072 KB)"}));
  EXPECT_EQ(Form().imgTrayRAM->Hint(), "RAM: 75 % belegt (98.304 KB von 131.072 KB)");
}

TEST_F(MeasurementLog, ANewRunReplacesTheOldLog) {
  std::FILE* old = std::fopen(LogPath().c_str(), "wb");
  ASSERT_NE(old, nullptr);
  std::fputs(std::string(600, 'x').c_str(), old);
  std::fclose(old);
  WriteLoggingIni();
  Form();
  EXPECT_EQ(ClosedLog(), kHeader);
}

TEST_F(MeasurementLog, WithLoggingOffNothingIsCreatedAndThePathIsNotRead) {
  WriteIni("[System]\nLogging=0\nLogFile=" + LogPath() + "\n");
  Form();
  Tick();
  Tick();
  EXPECT_FALSE(lumitrax::Logging);
  EXPECT_EQ(lumitrax::LogFile, "");
  EXPECT_FALSE(Form().LogText().IsOpen());
  EXPECT_FALSE(TryReadFile(LogPath()).has_value());
}

// The settings read before the log is opened stay in force; later ticks leave
// the log alone and go through.
TEST_F(MeasurementLog, AFailedOpenIsDisplayedAndStartUpGoesOn) {
  const std::string missingFolderLog = Path("missing/lumitrax.log");
  WriteIni("[System]\nShowFree=1\nRefreshInterval=700\nLogging=1\nLogFile=" + missingFolderLog + "\n");
  lumitrax::TfrmMain& form = Form();
  const ShownBox openError{"Ungültiger Dateiname.", "Lumitrax", framework::MB_OK | framework::MB_ICONERROR};
  EXPECT_EQ(boxes, std::vector<ShownBox>{openError});
  EXPECT_EQ(form.tmrMain->Interval(), 700);
  EXPECT_TRUE(lumitrax::ShowFree);
  EXPECT_TRUE(lumitrax::Logging);
  EXPECT_EQ(lumitrax::LogFile, missingFolderLog);

  TimerTick();
  EXPECT_EQ(boxes, std::vector<ShownBox>{openError});
  EXPECT_FALSE(form.imgTraySwap->Hint().empty());
  EXPECT_FALSE(form.imgTrayRAM->Hint().empty());
}

// A log on a disk that stays full: the header does not fit, which is shown
// once; the ticks drop their lines and every indicator goes on.
TEST_F(MeasurementLog, ADiskThatStaysFullIsShownOnceAndEveryIndicatorGoesOn) {
  WriteIni("[System]\nLogging=1\nLogFile=/dev/full\n");
  lumitrax::TfrmMain& form = Form();
  const ShownBox full{"Zu wenig Speicherplatz.", "Lumitrax", framework::MB_OK | framework::MB_ICONERROR};
  EXPECT_EQ(boxes, std::vector<ShownBox>{full});
  for (int i = 0; i < 5; ++i) TimerTick();
  EXPECT_EQ(boxes, std::vector<ShownBox>{full});
  for (tray::TRxTrayIcon* icon : {form.imgTraySwap, form.imgTrayRes, form.imgTrayRAM, form.imgTrayCPU}) {
    EXPECT_TRUE(icon->IsShown());
    EXPECT_FALSE(icon->Hint().empty());
  }
  EXPECT_TRUE(form.LogText().IsOpen());
}

// As the unprivileged user the program runs as, so that the default name's
// file in the root folder is refused rather than made.
class AsUnprivilegedUser {
 public:
  explicit AsUnprivilegedUser(const std::string& folder) : dropped_(geteuid() == 0) {
    if (!dropped_) return;
    chmod(folder.c_str(), 0755);
    dropped_ = seteuid(65534) == 0;
  }
  ~AsUnprivilegedUser() {
    if (dropped_ && seteuid(0) != 0) std::abort();
  }
  AsUnprivilegedUser(const AsUnprivilegedUser&) = delete;
  AsUnprivilegedUser& operator=(const AsUnprivilegedUser&) = delete;

 private:
  bool dropped_;
};

TEST_F(MeasurementLog, WithoutALogFileKeyTheDefaultNameIsOpened) {
  WriteIni("[System]\nLogging=1\n");
  struct stat before {};
  const bool existed = stat("/QUOBAL.LOG", &before) == 0;
  {
    AsUnprivilegedUser nobody(dir.Path());
    if (faccessat(AT_FDCWD, "/", W_OK, AT_EACCESS) == 0) GTEST_SKIP() << "the root folder is writable";
    Form();
  }
  EXPECT_EQ(lumitrax::LogFile, "C:\\QUOBAL.LOG");
  const ShownBox refused{"Dateizugriff verweigert.", "Lumitrax", framework::MB_OK | framework::MB_ICONERROR};
  EXPECT_EQ(boxes, std::vector<ShownBox>{refused});
  struct stat after {};
  EXPECT_EQ(stat("/QUOBAL.LOG", &after) == 0, existed);
}

// An empty LogFile names the standard output.
TEST_F(MeasurementLog, AnEmptyLogFileWritesToStandardOutput) {
  WriteIni("[System]\nLogging=1\nLogFile=\n");
  const std::string captured = Path("stdout");
  std::fflush(stdout);
  const int savedStdout = dup(STDOUT_FILENO);
  const int capture = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(savedStdout, 0);
  ASSERT_GE(capture, 0);
  dup2(capture, STDOUT_FILENO);
  close(capture);
  Form();
  Form().LogText().CloseFile();
  dup2(savedStdout, STDOUT_FILENO);
  close(savedStdout);

  EXPECT_EQ(lumitrax::LogFile, "");
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(TryReadFile(captured), kHeader);
}

enum class LogState { Open, Off, OpenFailed, FullDisk };

struct EndCase {
  const char* name;
  LogState log;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class EndCommand : public MeasurementLog, public testing::WithParamInterface<EndCase> {
 protected:
  void SetUp() override {
    UseFreshProcessForDeathTests();
    MeasurementLog::SetUp();
  }
};

// The tray menu's "&Beenden": the log's last text reaches the file only
// through the end command's close; the settings file is not written; with
// logging off no file is touched; a log that could not be opened does not
// keep the program from ending.
TEST_P(EndCommand, TheTrayMenusEndClosesTheLogAndWritesNoSettings) {
  const LogState state = GetParam().log;
  const std::string logPath = state == LogState::OpenFailed ? Path("missing/lumitrax.log")
                              : state == LogState::FullDisk ? "/dev/full"
                                                             : LogPath();
  WriteIni(std::string("[System]\nLogging=") + (state == LogState::Off ? "0" : "1") + "\nLogFile=" + logPath + "\n");
  const std::optional<std::string> ini = TryReadFile(IniPath());
  EXPECT_EXIT(
      {
        lumitrax::TfrmMain& form = Form();
        TimerTick();
        const std::string beforeEnd = state == LogState::FullDisk ? "" : TryReadFile(logPath).value_or("");
        const std::size_t boxesBeforeEnd = boxes.size();
        const framework::TMenuItem* end = nullptr;
        for (const auto& item : form.mnuPopMain->Items())
          if (item->Action() == form.actShutdown) end = item.get();
        if (end) end->Native()->trigger();

        std::string problems;
        if (!end) problems += "no end item in the tray menu; ";
        if (!framework::Application().Terminated()) problems += "the program was not asked to end; ";
        if (boxes.size() != boxesBeforeEnd) problems += "the end showed " + boxes.back().text + "; ";
        if (TryReadFile(IniPath()) != ini) problems += "the settings file changed; ";
        const std::optional<std::string> log = state == LogState::FullDisk ? std::nullopt : TryReadFile(logPath);
        if (state == LogState::Open) {
          const std::size_t complete = kHeader.size() + 4 * 8 + 4 * 2 +
                                       std::string(" SWP USE 40 % (120.000 KB / 300.000 KB)"
                                                   " RES USE 15 % (GDI: 10 % User: 20 %)"
                                                   " RAM USE 75 % (98.304 KB / 131.072 KB)"
                                                   " CPU USE CPU 1: 37% ")
                                           .size();
          if (!log || log->size() != complete || LinesAfterHeader(*log).size() != 4)
            problems += "the log is not complete: [" + log.value_or("") + "]; ";
          if (beforeEnd.size() >= complete || (log && log->compare(0, beforeEnd.size(), beforeEnd) != 0))
            problems += "the text before the end is no strict prefix of the log; ";
        } else if (state == LogState::FullDisk) {
          if (form.LogText().IsOpen()) problems += "the log on the full disk is still open; ";
        } else if (log) {
          problems += "a log was created; ";
        }
        EndChild(problems);
      },
      testing::ExitedWithCode(0), kChildPassed);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndCommand,
                         testing::Values(EndCase{"LoggingOn", LogState::Open}, EndCase{"LoggingOff", LogState::Off},
                                         EndCase{"LogOpenFailed", LogState::OpenFailed},
                                         // The fault was reported when the header did not fit; the
                                         // last lines are dropped like the ones before.
                                         EndCase{"LogOnADiskThatStaysFull", LogState::FullDisk}),
                         [](const auto& test) { return std::string(test.param.name); });

class EndWithoutEndCommand : public MeasurementLog {
 protected:
  void SetUp() override {
    UseFreshProcessForDeathTests();
    MeasurementLog::SetUp();
  }
};

// The process ended through exit() while the program runs, as Qt ends it when
// the display goes: the lines still in the log's buffer reach the file.
TEST_F(EndWithoutEndCommand, ExitWritesTheLinesStillBuffered) {
  // The child runs this test afresh, in a folder of its own: it logs where
  // the parent reads.
  constexpr const char* kLogVariable = "LUMITRAX_TEST_LOG_AT_EXIT";
  const char* inherited = std::getenv(kLogVariable);
  const std::string log = inherited ? inherited : LogPath();
  ::setenv(kLogVariable, log.c_str(), 1);
  WriteIni("[Icons]\nIconCPU=0\nIconSwap=0\nIconRes=0\n[System]\nLogging=1\nLogFile=" + log + "\n");
  EXPECT_EXIT(
      {
        Form();
        Tick();
        dir.Remove();  // the child's own folder: exit() runs no fixture's end
        std::exit(1);
      },
      testing::ExitedWithCode(1), "");
  ::unsetenv(kLogVariable);
  EXPECT_EQ(LinesAfterHeader(TryReadFile(log).value_or("?no file")),
            (std::vector<std::string>{" RAM USE 75 % (98.304 KB / 131.072 KB)"}));
}

}  // namespace
}  // namespace app_test
