// Machines unlike the developer's: no swap, no memory figure, one processor,
// 64 processors, processors that go offline and come back.
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "app/main/DisplaySettings.h"
#include "hostile/HostileFixture.h"

namespace hostile_test {
namespace {

using testing::HasSubstr;

std::string CpuHintOf(unsigned count, const char* mode, int percent) {
  std::string hint = std::to_string(count) + " CPU(s) - " + mode + ":";
  for (unsigned i = 1; i <= count; ++i) {
    hint += " CPU " + std::to_string(i) + ": " + std::to_string(percent) + "%";
    if (i != count) hint += " -";
  }
  return hint;
}

struct MemoryCase {
  const char* name;
  std::string meminfo;
  bool showFree;
  const char* swapHint;
  const char* ramHint;
  std::uint8_t swapPicture;
};

void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }

class MemoryShapeTest : public HostileFixture, public testing::WithParamInterface<MemoryCase> {};

TEST_P(MemoryShapeTest, ShowsPlainFiguresWithoutAnError) {
  const MemoryCase& c = GetParam();
  proc->Write("meminfo", c.meminfo);
  SetShowFree(c.showFree);
  TimerTick();
  EXPECT_THAT(boxes, testing::IsEmpty());
  EXPECT_EQ(SwapHint(), c.swapHint);
  EXPECT_EQ(RamHint(), c.ramHint);
  EXPECT_EQ(Form().LastSwapIcon, c.swapPicture);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryShapeTest,
    testing::Values(
        MemoryCase{"NoSwapUsed", ProcTree::MemInfo(131072, 32768, 0, 0), false, "Swap: 0 % belegt (0 KB von 0 KB)",
                   kHealthyRam, 11},
        MemoryCase{"NoSwapFree", ProcTree::MemInfo(131072, 32768, 0, 0), true, "Swap: 100 % frei (0 KB von 0 KB)",
                   "RAM: 25 % frei (32.768 KB von 131.072 KB)", 10},
        // A container may report no memory total at all.
        MemoryCase{"NoMemoryTotal", ProcTree::MemInfo(0, 0, 0, 0), false, "Swap: 0 % belegt (0 KB von 0 KB)",
                   "RAM: 100 % belegt (0 KB von 0 KB)", 11},
        // Beyond 4 GiB the figures stay whole.
        MemoryCase{"Large", ProcTree::MemInfo(67108864UL, 16777216UL, 1073741824UL, 1073741824UL), false,
                   "Swap: 0 % belegt (0 KB von 1.073.741.824 KB)",
                   "RAM: 75 % belegt (50.331.648 KB von 67.108.864 KB)", 11}),
    [](const auto& test) { return std::string(test.param.name); });

class ProcessorShapeTest : public HostileFixture {
 protected:
  void WriteStat(const std::vector<unsigned>& numbers) {
    total_ += 1000;
    proc->Write("stat", ProcTree::Stat(numbers, total_));
  }
  unsigned long total_ = 0;
};

TEST_F(ProcessorShapeTest, OneProcessor) {
  WriteStat(ProcTree::Processors(1));
  TimerTick();
  WriteStat(ProcTree::Processors(1));
  TimerTick();
  EXPECT_THAT(boxes, testing::IsEmpty());
  EXPECT_EQ(CpuHint(), "1 CPU(s) - Auslastung: CPU 1: 75%");
  EXPECT_EQ(Form().LastCPUIcon, 11 + 8);  // 7.5 tenths round to 8
}

TEST_F(ProcessorShapeTest, SixtyFourProcessorsInTooltipAndLog) {
  SetLogging(true);
  WriteStat(ProcTree::Processors(64));
  TimerTick();
  WriteStat(ProcTree::Processors(64));
  TimerTick();
  EXPECT_EQ(CpuHint(), CpuHintOf(64, "Auslastung", 75));
  TimerTick();  // pushes the second tick's lines out of the log's buffer
  EXPECT_THAT(boxes, testing::IsEmpty());

  std::ifstream log(LogPath(), std::ios::binary);
  std::string line;
  std::vector<std::string> cpuLines;
  while (std::getline(log, line))
    if (line.find(" CPU USE ") != std::string::npos) cpuLines.push_back(line);
  ASSERT_GE(cpuLines.size(), 2u);
  std::string items;
  for (unsigned i = 1; i <= 64; ++i) items += "CPU " + std::to_string(i) + ": 75% ";
  EXPECT_EQ(cpuLines[1].substr(8), " CPU USE " + items + "\r");
}

TEST_F(ProcessorShapeTest, ProcessorGoingOfflineIsReportedOnceAndTheIndicatorComesBackWithIt) {
  WriteStat({0, 1, 2, 3});
  TimerTick();
  WriteStat({0, 1, 2, 3});
  TimerTick();
  ASSERT_EQ(CpuHint(), CpuHintOf(4, "Auslastung", 75));

  // Processor 2 goes offline: its line leaves /proc/stat.
  proc->Write("meminfo", ProcTree::MemInfo(131072, 65536, 300000, 180000));
  for (int i = 0; i < 3; ++i) {
    WriteStat({0, 1, 3});
    TimerTick();
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "The \"Processor\" performance object reports 3 processor instances, fewer than the 4 of the first "
            "sample.");
  EXPECT_EQ(RamHint(), "RAM: 50 % belegt (65.536 KB von 131.072 KB)") << "the indicators before it go on";
  EXPECT_EQ(CpuHint(), CpuHintOf(4, "Auslastung", 75)) << "the processor indicator keeps its last figures";

  // Back online: the next tick measures from the last good sample.
  WriteStat({0, 1, 2, 3});
  TimerTick();
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(CpuHint(), CpuHintOf(4, "Auslastung", 75));

  // Gone again after good ticks: reported again.
  WriteStat({0, 2, 3});
  TimerTick();
  EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(ProcessorShapeTest, ProcessorComingOnlineAfterStartIsLeftOut) {
  WriteStat({0, 1});
  TimerTick();
  WriteStat({0, 1, 2});
  TimerTick();
  EXPECT_THAT(boxes, testing::IsEmpty());
  EXPECT_EQ(CpuHint(), CpuHintOf(2, "Auslastung", 75)) << "the count of the first sample holds";
}

}  // namespace
}  // namespace hostile_test
