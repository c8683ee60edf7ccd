// The free resource figures through the 16-bit USER module.
#include <string>
#include <vector>

#include "SysInfoFixture.h"

namespace {

using measure::QueryFreeResources;
using platform::FakeThunk16;

std::vector<std::string> OneQuery(int kind) {
  const std::string module = std::to_string(FakeThunk16::kModule);
  return {"Load user.exe", "Free " + module, "Lookup " + module + " GetFreeSystemResources",
          "Thunk " + std::to_string(FakeThunk16::kProcAddress) + " " + std::to_string(kind)};
}

TEST_F(SysInfoTest, FreeResourceTexts) {
  thunk.freePercent = {0, 100, 7};
  auto info = Make();
  EXPECT_EQ(info->FreeSystemRes(), "0 %");
  EXPECT_EQ(info->FreeGDIRes(), "100 %");
  EXPECT_EQ(info->FreeUserRes(), "7 %");
}

TEST_F(SysInfoTest, EachQueryLoadsReleasesLooksUpAndCallsAnew) {
  Make();
  std::vector<std::string> expected;
  for (int kind : {0, 1, 2})
    for (auto& call : OneQuery(kind)) expected.push_back(call);
  EXPECT_EQ(thunk.calls, expected);
  EXPECT_EQ(measure::UserModule16, FakeThunk16::kModule);
  EXPECT_EQ(measure::GetFreeSystemResources16, FakeThunk16::kProcAddress);
}

TEST_F(SysInfoTest, ModuleHandlesBelow32MeanTheLoadFailed) {
  struct Case {
    std::uint32_t handle;
    bool fails;
  };
  const Case cases[] = {{0, true}, {2, true}, {31, true}, {32, false}, {0xFFFFFFFF, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.handle);
    FakeThunk16 fake;
    fake.failLoadOnCall = 1;
    fake.failedLoadHandle = c.handle;
    if (c.fails) {
      ExpectRaises([&] { QueryFreeResources(fake, 2); }, "Can't load USER.EXE!");
      EXPECT_EQ(fake.calls, std::vector<std::string>{"Load user.exe"});
    } else {
      EXPECT_EQ(QueryFreeResources(fake, 2), 60);
    }
    EXPECT_EQ(measure::UserModule16, c.handle);
  }
}

TEST_F(SysInfoTest, MissingProcedureIsReportedAndNotCalled) {
  FakeThunk16 fake;
  fake.failLookupOnCall = 1;
  ExpectRaises([&] { QueryFreeResources(fake, 1); }, "Can't get address of GetFreeSystemResources!");
  EXPECT_EQ(fake.thunkCalls, 0);
  EXPECT_EQ(measure::GetFreeSystemResources16, 0u);
}

TEST_F(SysInfoTest, FailedThirdQueryLeavesOnlyTheUserFigureOld) {
  auto info = Make();
  system.memory = {2048 * 1024, 1024 * 1024, 0, 0};
  system.computerName = "OTHER";
  thunk.freePercent = {50, 40, 30};
  thunk.failLoadOnCall = thunk.loadCalls + 3;

  ExpectRaises([&] { info->Refresh(); }, "Can't load USER.EXE!");
  EXPECT_EQ(info->MemTotal(), "2048 KB");
  EXPECT_EQ(info->SwapFileUsage(), "0 %");
  EXPECT_EQ(info->NetComputerName(), "OTHER");
  EXPECT_EQ(info->FreeSystemRes(), "50 %");
  EXPECT_EQ(info->FreeGDIRes(), "40 %");
  EXPECT_EQ(info->FreeUserRes(), "60 %");
}

TEST_F(SysInfoTest, FailedLookupInTheFirstQueryLeavesAllResourceFiguresOld) {
  auto info = Make();
  thunk.freePercent = {50, 40, 30};
  thunk.failLookupOnCall = thunk.lookupCalls + 1;

  ExpectRaises([&] { info->Refresh(); }, "Can't get address of GetFreeSystemResources!");
  EXPECT_EQ(info->FreeSystemRes(), "80 %");
  EXPECT_EQ(info->FreeGDIRes(), "70 %");
  EXPECT_EQ(info->FreeUserRes(), "60 %");
}

}  // namespace
