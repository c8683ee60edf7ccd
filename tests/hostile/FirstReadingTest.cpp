// The first tick after start: its processor figures cover the time since
// boot, so processors idle since boot read idle, not fully busy.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "framework/TextFile.h"
#include "hostile/HostileFixture.h"

namespace hostile_test {
namespace {

TEST_F(HostileFixture, TheFirstTickShowsEachProcessorsShareSinceBoot) {
  // An hour since boot: the first processor idle all the time, the second a
  // quarter busy.
  proc->Write("stat",
              "cpu  90000 0 0 630000 0 0 0 0 0 0\n"
              "cpu0 0 0 0 360000 0 0 0 0 0 0\n"
              "cpu1 60000 0 30000 240000 30000 0 0 0 0 0\n"
              "btime 1700000000\n");
  SetLogging(true);
  TimerTick();
  EXPECT_EQ(CpuHint(), "2 CPU(s) - Auslastung: CPU 1: 0% - CPU 2: 25%");
  EXPECT_TRUE(boxes.empty());

  Form().LogText().CloseFile();
  std::ifstream log(LogPath(), std::ios::binary);
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_NE(text.str().find(" CPU USE CPU 1: 0% CPU 2: 25% \r\n"), std::string::npos) << text.str();
}

}  // namespace
}  // namespace hostile_test
