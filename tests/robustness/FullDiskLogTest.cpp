// The measurement log on a disk that fills up while the program runs, and
// frees again: the fault is reported once, as the runtime's I/O error 101, at
// the end of a tick that still updated every indicator; while the disk stays
// full the lines are dropped without a word; with room again the log goes on
// behind what it had, and a disk that fills again is reported again.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "framework/Exception.h"
#include "framework/TextFile.h"
#include "tray/TrayIcon.h"
#include "robustness/FaultInjection.h"
#include "support/MainFormFixture.h"

namespace robustness {
namespace {

struct TickError {
  int code;
  std::string message;
};

class FullDiskLogTest : public MainFormFixture {
 protected:
  std::string LogPath() const { return dir / "quobal.log"; }

  // Nothing when the tick went through.
  std::optional<TickError> Tick() {
    try {
      Form().actCheckExecute();
    } catch (const framework::EInOutError& e) {
      return TickError{e.ErrorCode(), e.Message()};
    }
    return std::nullopt;
  }
};

TEST_F(FullDiskLogTest, TheFaultIsReportedOnceTheIndicatorsGoOnAndTheLogResumes) {
  // Three indicators, about 50 bytes of log each per tick: every tick fills
  // the 128-byte buffer at least once.
  WriteFileBytes(IniPath(), "[Icons]\nIconCPU=0\n[System]\nLogging=1\nLogFile=" + LogPath() + "\n");
  Form();
  for (int i = 0; i < 3; ++i) ASSERT_FALSE(Tick());
  const std::string before = ReadFileBytes(LogPath());
  ASSERT_GT(before.size(), 200u);

  for (int filling = 0; filling < 2; ++filling) {
    const std::string written = ReadFileBytes(LogPath());
    const std::size_t room = written.size() + 40;  // less than one buffer
    std::vector<std::optional<TickError>> errors;
    std::string atFault;
    {
      const FileSizeLimit full(room);
      ASSERT_TRUE(full.Ok());
      for (int i = 0; i < 6; ++i) {
        // New figures each tick: every indicator must show them, also on the
        // tick whose log line is dropped.
        system.memory.AvailPhys = (1000ull + 100 * i) * 1024;
        errors.push_back(Tick());
        const std::string used = std::to_string(131072 - 1000 - 100 * i).insert(3, ".");
        EXPECT_NE(Form().imgTrayRAM->Hint().find("(" + used + " KB von 131.072 KB)"), std::string::npos)
            << filling << ' ' << i << ' ' << Form().imgTrayRAM->Hint();
      }
      atFault = ReadFileBytes(LogPath());
    }
    const auto reported = std::count_if(errors.begin(), errors.end(), [](const auto& e) { return e.has_value(); });
    EXPECT_EQ(reported, 1) << "filling " << filling;
    for (const auto& e : errors) {
      if (!e) continue;
      EXPECT_EQ(e->code, 101);
      EXPECT_EQ(e->message, "Zu wenig Speicherplatz");
    }
    EXPECT_EQ(atFault.size(), room) << "the bytes the disk took stay";
    EXPECT_EQ(atFault.substr(0, written.size()), written);

    // With room again the log goes on behind what it had.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Tick());
    const std::string after = ReadFileBytes(LogPath());
    EXPECT_GT(after.size(), room);
    EXPECT_EQ(after.substr(0, room), atFault);
    EXPECT_NE(after.find(" RAM USE ", room), std::string::npos);
  }
  EXPECT_EQ(ReadFileBytes(LogPath()).substr(0, before.size()), before);
  EXPECT_TRUE(Form().LogText().IsOpen());
}

}  // namespace
}  // namespace robustness
