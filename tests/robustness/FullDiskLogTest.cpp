// The measurement log on a disk that fills up while the program runs: the
// tick reports the runtime's I/O error 101, every later tick tries again, and
// what reached the file before stays as it was.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "framework/Exception.h"
#include "framework/TextFile.h"
#include "robustness/FormFixture.h"

namespace robustness {
namespace {

struct TickError {
  int code;
  std::string message;
};

class FullDiskLogTest : public FormFixture {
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

TEST_F(FullDiskLogTest, TicksReport101AndTryAgainAndEarlierLinesStay) {
  // Three indicators, about 50 bytes of log each per tick: every tick fills
  // the 128-byte buffer at least once.
  WriteFileBytes(IniPath(), "[Icons]\nIconCPU=0\n[System]\nLogging=1\nLogFile=" + LogPath() + "\n");
  Form();
  for (int i = 0; i < 3; ++i) ASSERT_FALSE(Tick());
  const std::string before = ReadFileBytes(LogPath());
  ASSERT_GT(before.size(), 200u);
  const std::size_t room = before.size() + 40;  // less than one buffer

  std::optional<TickError> first;
  std::optional<TickError> next;
  std::string atFault;
  {
    const FileSizeLimit full(room);
    ASSERT_TRUE(full.Ok());
    for (int i = 0; i < 4 && !first; ++i) first = Tick();
    next = Tick();
    atFault = ReadFileBytes(LogPath());
  }
  ASSERT_TRUE(first) << "the disk filled up without an error";
  EXPECT_EQ(first->code, 101);
  EXPECT_EQ(first->message, "Zu wenig Speicherplatz");
  ASSERT_TRUE(next) << "the tick after the failure did not write again";
  EXPECT_EQ(next->code, 101);
  EXPECT_EQ(atFault.size(), room) << "the bytes the disk took stay";
  EXPECT_EQ(atFault.substr(0, before.size()), before);

  // With room again the log goes on behind what it had.
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(Tick());
  const std::string after = ReadFileBytes(LogPath());
  EXPECT_GT(after.size(), room);
  EXPECT_EQ(after.substr(0, room), atFault);
  EXPECT_NE(after.find(" RAM USE ", room), std::string::npos);
  EXPECT_TRUE(Form().LogText().IsOpen());
}

}  // namespace
}  // namespace robustness
