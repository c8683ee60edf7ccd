// A procfs tree that is broken before the program starts: a missing file, or
// a folder where the file should be.
#include <gmock/gmock.h>

#include "tray/TrayIcon.h"
#include "hostile/HostileFixture.h"

namespace hostile_test {
namespace {

using testing::HasSubstr;

enum class Breakage { Missing, Folder };

struct StartCase {
  const char* name;
  const char* file;
  Breakage breakage;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

void Break(const ProcTree& proc, const StartCase& c) {
  if (c.breakage == Breakage::Missing)
    proc.Remove(c.file);
  else
    proc.MakeDirectory(c.file);
}

std::string Expected(const ProcTree& proc, const StartCase& c) {
  // A folder opens but cannot be read.
  return (c.breakage == Breakage::Missing ? "Cannot open " : "Cannot read ") + proc.PathOf(c.file) + ": ";
}

// The first snapshot is taken while the main form is made: without it the
// form is not made, and the program's entry reports the error and ends.
class SnapshotBrokenAtStartTest : public HostileFixture, public testing::WithParamInterface<StartCase> {};

TEST_P(SnapshotBrokenAtStartTest, TheMainFormIsNotMadeAndTheErrorNamesTheFile) {
  Break(*proc, GetParam());
  try {
    Form();
    ADD_FAILURE() << "the main form was made";
  } catch (const std::exception& error) {
    EXPECT_THAT(error.what(), HasSubstr(Expected(*proc, GetParam())));
  }
  EXPECT_THAT(boxes, testing::IsEmpty()) << "the entry reports it, not the form";
}

INSTANTIATE_TEST_SUITE_P(Files, SnapshotBrokenAtStartTest,
                         testing::Values(StartCase{"MeminfoMissing", "meminfo", Breakage::Missing},
                                         StartCase{"MeminfoFolder", "meminfo", Breakage::Folder},
                                         StartCase{"LoadavgMissing", "loadavg", Breakage::Missing},
                                         StartCase{"FileNrFolder", "sys/fs/file-nr", Breakage::Folder},
                                         StartCase{"ThreadsMaxMissing", "sys/kernel/threads-max", Breakage::Missing},
                                         StartCase{"PidMaxFolder", "sys/kernel/pid_max", Breakage::Folder}),
                         [](const auto& test) { return std::string(test.param.name); });

// /proc/stat is read first by the processor indicator, the last of a tick.
class StatBrokenAtStartTest : public HostileFixture, public testing::WithParamInterface<StartCase> {};

TEST_P(StatBrokenAtStartTest, TheOtherIndicatorsRunAndTheProcessorOneComesWithTheFile) {
  Break(*proc, GetParam());
  for (int i = 0; i < 4; ++i) TimerTick();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_THAT(boxes[0].text, HasSubstr(Expected(*proc, GetParam())));
  EXPECT_EQ(SwapHint(), kHealthySwap);
  EXPECT_EQ(ResHint(), kHealthyRes);
  EXPECT_EQ(RamHint(), kHealthyRam);
  EXPECT_EQ(CpuHint(), "");
  EXPECT_FALSE(Form().imgTrayCPU->IsShown());

  proc->Remove("stat");
  proc->Write("stat", ProcTree::Stat(ProcTree::Processors(2), 1000));
  TimerTick();
  proc->Write("stat", ProcTree::Stat(ProcTree::Processors(2), 2000));
  TimerTick();
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(CpuHint(), "2 CPU(s) - Auslastung: CPU 1: 75% - CPU 2: 75%");
}

INSTANTIATE_TEST_SUITE_P(Breakages, StatBrokenAtStartTest,
                         testing::Values(StartCase{"Missing", "stat", Breakage::Missing},
                                         StartCase{"Folder", "stat", Breakage::Folder}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace hostile_test
