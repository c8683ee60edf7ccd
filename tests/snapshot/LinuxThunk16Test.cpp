// The free resource shares from the kernel's object tables on a fixture procfs.
#include <gtest/gtest.h>

#include "ProcFixture.h"
#include "platform/Error.h"
#include "platform/linux/LinuxThunk16.h"

namespace {

using platform::LinuxThunk16;

// Contents for the four procfs files the thunk reads, written in one go by WriteTables.
struct Tables {
  const char* fileNr;
  const char* loadAvg;
  const char* threadsMax;
  const char* pidMax;
};

void WriteTables(const ProcFixture& proc, const Tables& t) {
  proc.Write("sys/fs/file-nr", t.fileNr);
  proc.Write("loadavg", t.loadAvg);
  proc.Write("sys/kernel/threads-max", t.threadsMax);
  proc.Write("sys/kernel/pid_max", t.pidMax);
}

// Calls the free-resources entry point: kind 0 asks for the system share, 1 for GDI and 2 for
// user, as the cases below show.
std::uint16_t Query(LinuxThunk16& thunk, std::uint16_t kind) {
  return thunk.QT_Thunk(LinuxThunk16::kGetFreeSystemResources, kind);
}

TEST(LinuxThunk16, UserModuleAndProcedureAreFound) {
  LinuxThunk16 thunk("/proc");
  // Results from 32 up mean success. Module names match in any letter case, and any other module,
  // or a null name, fails.
  EXPECT_GE(thunk.LoadLibrary16("user.exe"), 32u);
  EXPECT_GE(thunk.LoadLibrary16("USER.EXE"), 32u);
  EXPECT_LT(thunk.LoadLibrary16("gdi.exe"), 32u);
  EXPECT_LT(thunk.LoadLibrary16(nullptr), 32u);
  const std::uint32_t module = thunk.LoadLibrary16("user.exe");
  // The handle still resolves after FreeLibrary16, so freeing it has no effect on the lookups
  // below.
  thunk.FreeLibrary16(module);
  EXPECT_EQ(thunk.GetProcAddress16(module, "GetFreeSystemResources"), LinuxThunk16::kGetFreeSystemResources);
  EXPECT_EQ(thunk.GetProcAddress16(module, "GetFreeSpace"), 0u);
  EXPECT_EQ(thunk.GetProcAddress16(module + 1, "GetFreeSystemResources"), 0u);
}

TEST(LinuxThunk16, FreeSharesOfTheTables) {
  struct Case {
    const char* name;
    Tables tables;
    std::uint16_t system, gdi, user;
  };
  // GDI is the free share of file handles: 3000 used of 100000 leaves 97. User is the free share
  // of tasks against the smaller of threads-max and pid_max: 500 of 10000 leaves 95, and 500 of
  // 1000 leaves 50. System is the lower of the two. Unused handles are not counted: 60000 minus
  // 20000 is 40000 used, leaving 60. With a huge file-max any use still costs at least 1 %, giving
  // 99, while 0 tasks give 100. 120 tasks against a limit of 100 is held at 0.
  const Case cases[] = {
      {"typical", {"3000\t0\t100000\n", "0.5 0.5 0.5 2/500 99\n", "10000\n", "4194304\n"}, 95, 97, 95},
      {"pid_max is the smaller limit",
       {"3000\t0\t100000\n", "0.5 0.5 0.5 2/500 99\n", "10000\n", "1000\n"}, 50, 97, 50},
      {"unused handles are free", {"60000\t20000\t100000\n", "0.5 0.5 0.5 2/10 99\n", "1000\n", "1000\n"}, 60, 60, 99},
      {"huge file-max", {"3000\t0\t9223372036854775807\n", "0.5 0.5 0.5 1/0 9\n", "100\n", "100\n"}, 99, 99, 100},
      {"full tables", {"100\t0\t100\n", "0.5 0.5 0.5 1/120 9\n", "100\n", "200\n"}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProcFixture proc;
    WriteTables(proc, c.tables);
    LinuxThunk16 thunk(proc.Root());
    EXPECT_EQ(Query(thunk, 1), c.gdi);
    EXPECT_EQ(Query(thunk, 2), c.user);
    EXPECT_EQ(Query(thunk, 0), c.system);
    // Any kind beyond 2 gives 0.
    EXPECT_EQ(Query(thunk, 3), 0);
  }
}

TEST(LinuxThunk16, QueriesAfterASystemQueryShareItsSampleOnce) {
  ProcFixture proc;
  LinuxThunk16 thunk(proc.Root());
  // The system query reads all the tables once, and the next GDI and user queries reuse that
  // sample even though the files change below.
  EXPECT_EQ(Query(thunk, 0), 95);
  WriteTables(proc, {"50000\t0\t100000\n", "0.5 0.5 0.5 2/2000 99\n", "10000\n", "4194304\n"});
  // The same snapshot: its three figures agree.
  EXPECT_EQ(Query(thunk, 1), 97);
  EXPECT_EQ(Query(thunk, 2), 95);
  // After that every query reads afresh.
  EXPECT_EQ(Query(thunk, 1), 50);
  // Read fresh: 50000 of 100000 handles leaves 50 free, and 2000 of 10000 tasks leaves 80.
  EXPECT_EQ(Query(thunk, 2), 80);
}

TEST(LinuxThunk16, UnreadableOrGarbledTablesAreErrors) {
  struct Case {
    const char* file;
    const char* content;  // null: the file is missing
    std::uint16_t kind;
  };
  // Each case's kind is one whose query reads that file. The error text must contain the file's
  // full path, whether the file is missing, has too few fields, lacks the running/total pair or is
  // not a number.
  const Case cases[] = {
      {"sys/fs/file-nr", nullptr, 1},      {"sys/fs/file-nr", "3000 0\n", 0},
      {"loadavg", nullptr, 2},             {"loadavg", "0.5 0.5 0.5 500\n", 0},
      {"sys/kernel/threads-max", nullptr, 2}, {"sys/kernel/pid_max", "max\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.content ? " garbled" : " missing"));
    ProcFixture proc;
    if (c.content)
      proc.Write(c.file, c.content);
    else
      proc.Remove(c.file);
    LinuxThunk16 thunk(proc.Root());
    try {
      Query(thunk, c.kind);
      ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
      EXPECT_NE(std::string(e.what()).find(proc.Root() + "/" + c.file), std::string::npos) << e.what();
    }
  }
}

TEST(LinuxThunk16, CallToAnUnknownAddressIsAnError) {
  ProcFixture proc;
  LinuxThunk16 thunk(proc.Root());
  // Only the address returned by GetProcAddress16 can be called; any other address throws.
  EXPECT_THROW(thunk.QT_Thunk(0x12345678, 0), platform::Error);
}

}  // namespace
