// A procfs file that turns empty, truncated or garbled while the program runs:
// the fault is reported once, what does not depend on the file goes on, and
// the first good tick after the repair brings every tooltip up to date.
#include <gmock/gmock.h>

#include "hostile/HostileFixture.h"

namespace hostile_test {
namespace {

using testing::HasSubstr;

struct DamageCase {
  const char* name;
  const char* file;
  std::string content;
  const char* message;  // what the report says before the file's path
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamageWhileRunningTest : public HostileFixture, public testing::WithParamInterface<DamageCase> {
 protected:
  // The processors' times move on by one interval at a load of 75 %.
  void AdvanceStat() {
    statTotal_ += 1000;
    proc->Write("stat", ProcTree::Stat(ProcTree::Processors(2), statTotal_));
  }
  unsigned long statTotal_ = 1000;
};

TEST_P(DamageWhileRunningTest, IsReportedOnceOthersGoOnAndTheRepairIsTakenUp) {
  const DamageCase& c = GetParam();
  const std::string file = c.file;
  TimerTick();
  AdvanceStat();
  TimerTick();
  ASSERT_THAT(boxes, testing::IsEmpty());
  ASSERT_EQ(RamHint(), kHealthyRam);
  const std::string cpuBefore = CpuHint();
  ASSERT_EQ(cpuBefore, "2 CPU(s) - Auslastung: CPU 1: 75% - CPU 2: 75%");

  proc->Write(file, c.content);
  // Figures of the other files move on meanwhile.
  if (file != "meminfo") proc->Write("meminfo", ProcTree::MemInfo(131072, 65536, 300000, 300000));
  if (file != "stat") AdvanceStat();
  for (int i = 0; i < 5; ++i) TimerTick();

  ASSERT_EQ(boxes.size(), 1u) << "a lasting fault is reported once";
  EXPECT_THAT(boxes[0].text, HasSubstr(std::string(c.message) + " " + proc->PathOf(file)));
  EXPECT_EQ(boxes[0].caption, "Lumitrax");
  if (file == "stat") {
    // The processor indicator is the last of the tick: the others are up to date.
    EXPECT_EQ(SwapHint(), "Swap: 0 % belegt (0 KB von 300.000 KB)");
    EXPECT_EQ(ResHint(), kHealthyRes);
    EXPECT_EQ(RamHint(), "RAM: 50 % belegt (65.536 KB von 131.072 KB)");
    EXPECT_EQ(CpuHint(), cpuBefore);
  } else {
    // The snapshot comes first in every tick: its failure leaves every tooltip as it was.
    EXPECT_EQ(SwapHint(), kHealthySwap);
    EXPECT_EQ(ResHint(), kHealthyRes);
    EXPECT_EQ(RamHint(), kHealthyRam);
    EXPECT_EQ(CpuHint(), cpuBefore);
  }

  if (file == "stat") {
    AdvanceStat();
  } else {
    proc->Write(file, ProcTree::Healthy(file));
  }
  if (file == "meminfo") proc->Write("meminfo", ProcTree::MemInfo(131072, 65536, 300000, 300000));
  TimerTick();
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(SwapHint(), "Swap: 0 % belegt (0 KB von 300.000 KB)");
  EXPECT_EQ(ResHint(), kHealthyRes);
  EXPECT_EQ(RamHint(), "RAM: 50 % belegt (65.536 KB von 131.072 KB)");
  EXPECT_EQ(CpuHint(), "2 CPU(s) - Auslastung: CPU 1: 75% - CPU 2: 75%");

  // After a good tick the same fault is news again.
  proc->Write(file, c.content);
  TimerTick();
  EXPECT_EQ(boxes.size(), 2u);
}

const std::string kLongJunk(200000, 'x');

INSTANTIATE_TEST_SUITE_P(
    Files, DamageWhileRunningTest,
    testing::Values(
        DamageCase{"MeminfoEmpty", "meminfo", "", "Cannot parse"},
        DamageCase{"MeminfoTruncated", "meminfo", "MemTotal:       131072 kB\nMemFree:        16384 kB\nMemAva",
                   "Cannot parse"},
        DamageCase{"MeminfoGarbled", "meminfo",
                   "MemTotal: lots\nMemAvailable: 1 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n", "Cannot parse"},
        DamageCase{"MeminfoOverflow", "meminfo",
                   "MemTotal: 99999999999999999999 kB\nMemAvailable: 1 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n",
                   "Cannot parse"},
        DamageCase{"MeminfoBinaryAndLong", "meminfo", std::string("\0\x01\xff\n", 4) + kLongJunk, "Cannot parse"},
        DamageCase{"StatEmpty", "stat", "", "Unexpected content in"},
        DamageCase{"StatTruncated", "stat", "cpu  1 2 3 4\ncpu0 750 0 2", "Unexpected content in"},
        DamageCase{"StatGarbled", "stat", "cpu0 750 zero 0 250\ncpu1 750 0 0 250\n", "Unexpected content in"},
        DamageCase{"StatLongWithoutProcessors", "stat", "intr " + kLongJunk + "\nbtime 1700000000\n",
                   "Unexpected content in"},
        DamageCase{"LoadavgEmpty", "loadavg", "", "Cannot parse"},
        DamageCase{"LoadavgTruncated", "loadavg", "0.52 0.58 0.5", "Cannot parse"},
        DamageCase{"LoadavgGarbled", "loadavg", "0.52 0.58 0.59 two/hundred 12345\n", "Cannot parse"},
        DamageCase{"FileNrEmpty", "sys/fs/file-nr", "", "Cannot parse"},
        DamageCase{"FileNrTruncated", "sys/fs/file-nr", "1000\t0", "Cannot parse"},
        DamageCase{"FileNrOverflow", "sys/fs/file-nr", "1000\t0\t99999999999999999999\n", "Cannot parse"},
        DamageCase{"ThreadsMaxEmpty", "sys/kernel/threads-max", "", "Cannot parse"},
        DamageCase{"ThreadsMaxGarbled", "sys/kernel/threads-max", "1000 tasks\n", "Cannot parse"},
        DamageCase{"PidMaxEmpty", "sys/kernel/pid_max", "\n", "Cannot parse"},
        DamageCase{"PidMaxGarbled", "sys/kernel/pid_max", "-1\n", "Cannot parse"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace hostile_test
