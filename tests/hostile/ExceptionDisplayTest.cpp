// The exception display over the real backend: a box runs ticks while it is
// on screen (its modal loop keeps the timer going), and those add no box on
// top of it; a lasting fault is reported once; a new fault is reported.
#include <gmock/gmock.h>

#include "hostile/HostileFixture.h"

namespace hostile_test {
namespace {

using testing::HasSubstr;

class ExceptionDisplayTest : public HostileFixture {};

TEST_F(ExceptionDisplayTest, TicksWhileTheBoxIsOpenAddNoBoxAndMayRecoverUnderIt) {
  TimerTick();
  proc->Write("meminfo", "");
  ticksInsideBox = 3;
  TimerTick();
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(deepestBox, 1);

  // The input is repaired while the box is still on screen: the ticks under
  // it update the tooltips.
  ticksInsideBox = 0;
  proc->Write("meminfo", ProcTree::MemInfo(131072, 65536, 300000, 180000));
  proc->Write("sys/fs/file-nr", "");
  framework::SetMessageBoxHook([this](std::string_view text, std::string_view caption, unsigned) {
    boxes.push_back({std::string(text), std::string(caption)});
    proc->Write("sys/fs/file-nr", "1000\t0\t10000\n");
    TimerTick();
    return framework::IDOK;
  });
  TimerTick();  // the file-nr fault is a new one
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_THAT(boxes[1].text, HasSubstr(proc->PathOf("sys/fs/file-nr")));
  EXPECT_EQ(RamHint(), "RAM: 50 % belegt (65.536 KB von 131.072 KB)");
}

TEST_F(ExceptionDisplayTest, EachNewFaultIsReportedAndALastingOneOnce) {
  TimerTick();
  proc->Write("meminfo", "");
  TimerTick();
  TimerTick();
  // meminfo repaired, /proc/stat broken: a different report, shown at once.
  proc->Write("meminfo", ProcTree::MemInfo(131072, 32768, 300000, 180000));
  proc->Write("stat", "");
  TimerTick();
  TimerTick();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_THAT(boxes[0].text, HasSubstr(proc->PathOf("meminfo")));
  EXPECT_THAT(boxes[1].text, HasSubstr(proc->PathOf("stat")));
  // The first fault comes back before any tick succeeded: it differs from the last report.
  proc->Write("meminfo", "");
  TimerTick();
  EXPECT_EQ(boxes.size(), 3u);
}

}  // namespace
}  // namespace hostile_test
