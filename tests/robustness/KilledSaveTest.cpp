// A program killed while it saves its settings. The save writes key after key,
// each write replacing the file as a whole, so after any kill the file must be
// the old file with the first few keys of the save replaced: every key there,
// every other byte as it was, nothing torn. Leftovers of a killed writer never
// stand in the way of the next save.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "framework/IniFile.h"
#include "robustness/FaultInjection.h"

namespace robustness {
namespace {

struct Key {
  const char* section;
  const char* ident;
};

// The program's save, in its order.
constexpr std::array<Key, 10> kKeys = {{{"Icons", "IconCPU"},
                                        {"Icons", "IconRAM"},
                                        {"Icons", "IconSwap"},
                                        {"Icons", "IconRes"},
                                        {"System", "ConvertValues"},
                                        {"System", "ShowFree"},
                                        {"System", "ShowSomeNiceMessages"},
                                        {"System", "RefreshInterval"},
                                        {"System", "Logging"},
                                        {"System", "LogFile"}}};
using Values = std::array<std::int32_t, kKeys.size()>;

constexpr int kRuns = 120;
constexpr int kLongestDelayMicroseconds = 25000;

// The file with these values: comments, a blank line and a foreign section
// around the keys, Windows line ends.
std::string Render(const Values& values) {
  std::string text = "; Lumitrax\r\n";
  const char* section = "";
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (std::string_view(section) != kKeys[i].section) {
      section = kKeys[i].section;
      text += std::string(i == 0 ? "" : "\r\n") + "[" + section + "]\r\n";
    }
    text += std::string(kKeys[i].ident) + "=" + std::to_string(values[i]) + "\r\n";
  }
  return text + "\r\n[Other]\r\nKeep=this\r\n";
}

// Each save writes its sequence number into every key, so the file shows how
// far a killed save got.
[[noreturn]] void SaveForever(const std::string& path, std::int32_t first) {
  for (std::int32_t n = first;; ++n) {
    framework::TIniFile ini(path);
    for (const Key& key : kKeys) ini.WriteInteger(key.section, key.ident, n);
  }
}

// Whether values are what whole single-key writes in save order leave behind
// over old: the first keys at the number of the save that was cut off, the
// rest at the save before it, which is the old file itself when the cut-off
// save was the writer's first.
bool IsSaveOrderState(const Values& values, const Values& old) {
  if (values == old) return true;
  const std::int32_t cut = values[0];
  if (cut <= old[0]) return false;
  std::size_t split = 1;
  while (split < values.size() && values[split] == cut) ++split;
  for (std::size_t i = split; i < values.size(); ++i)
    if (values[i] != (cut == old[0] + 1 ? old[i] : cut - 1)) return false;
  return true;
}

TEST(KilledSaveTest, EveryKillLeavesACompleteFileAndTheNextSaveGoesThrough) {
  TempDir dir;
  const std::string path = dir / "Quobal.ini";
  Values values{};
  WriteFileBytes(path, Render(values));

  std::mt19937 random(20240501);  // the same delays on every run
  std::uniform_int_distribution<int> delay(0, kLongestDelayMicroseconds);
  std::set<std::string> killedWriterTemps;  // the names a killed writer may leave
  int interruptedSaves = 0;
  std::size_t leftovers = 0;

  for (int run = 0; run < kRuns; ++run) {
    const Values old = values;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        SaveForever(path, old[0] + 1);
      } catch (...) {
      }
      _exit(1);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself in run " << run;
    for (int attempt = 0; attempt <= 100; ++attempt)
      killedWriterTemps.insert("Quobal.ini.tmp-" + std::to_string(child) + "-" + std::to_string(attempt));

    framework::TIniFile ini(path);
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
      values[i] = ini.ReadInteger(kKeys[i].section, kKeys[i].ident, -1);
      ASSERT_GE(values[i], old[i]) << "key " << kKeys[i].ident << " went back in run " << run;
    }
    ASSERT_EQ(ReadFileBytes(path), Render(values)) << "torn file in run " << run;
    ASSERT_TRUE(IsSaveOrderState(values, old)) << "run " << run;
    if (values != old && values.front() != values.back()) ++interruptedSaves;

    // At most one temporary file per killed writer, named after it.
    std::set<std::string> writers;
    leftovers = 0;
    for (const std::string& name : FolderNames(dir.Path())) {
      if (name == "Quobal.ini") continue;
      ASSERT_TRUE(killedWriterTemps.count(name)) << "unexpected file " << name;
      writers.insert(name.substr(0, name.rfind('-')));
      ++leftovers;
    }
    ASSERT_EQ(writers.size(), leftovers);
  }

  // The next start saves over whatever the killed writers left.
  Values next;
  next.fill(values[0] + 1);
  framework::TIniFile ini(path);
  for (std::size_t i = 0; i < kKeys.size(); ++i) ini.WriteInteger(kKeys[i].section, kKeys[i].ident, next[i]);
  EXPECT_EQ(ReadFileBytes(path), Render(next));

  RecordProperty("InterruptedSaves", interruptedSaves);
  RecordProperty("LeftoverTempFiles", static_cast<int>(leftovers));
}

}  // namespace
}  // namespace robustness
