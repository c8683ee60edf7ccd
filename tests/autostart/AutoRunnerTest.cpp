/*
 * Tests the TAutoRunner component against FakeRegistry, which records every call as a string such
 * as "Open HKCU <key>", "Set ..." or "Delete ...". The fixture creates the Run key under both
 * roots. Start() replays the main form's stored settings between BeginLoading and EndLoading,
 * after which the component probes the user root and then the machine root for its value. The
 * tests check what that probe concludes and which calls it makes, and what the check box, location
 * and key setters write at run time. They also check which keys each location may use, and that
 * designing or loading touches nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/AutoRunner.h"
#include "fake/FakeRegistry.h"

namespace {

using components::TAutoRunner;
using components::TAutoRunWhere;
using components::TRegLocation;
using platform::FakeRegistry;
using platform::RootKey;
using platform::ValueType;

// Given without a leading backslash; KeyPath() reports the same path with one in front.
constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kRunOnce = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr const char* kProgram = "/opt/Mein Programm/quobal";

// Both enums must stay one byte wide; the build stops here if either grows.
static_assert(sizeof(TRegLocation) == 1 && sizeof(TAutoRunWhere) == 1);

// What a stored value looks like before the start.
enum class Stored { None, Path, Empty, Expandable, Number };

// Seeds the value "Quobal" under one root's Run key as a usable path, an empty string, an
// expandable string, or four raw bytes typed as a DWord; None leaves the key empty.
void Store(FakeRegistry& registry, RootKey root, Stored stored) {
  switch (stored) {
    case Stored::None: break;
    case Stored::Path: registry.SetString(root, kRun, "Quobal", "/old/quobal"); break;
    case Stored::Empty: registry.SetString(root, kRun, "Quobal", ""); break;
    case Stored::Expandable:
      registry.SetString(root, kRun, "Quobal", "%ProgramFiles%\\q", ValueType::ExpandString);
      break;
    case Stored::Number: registry.SetRaw(root, kRun, "Quobal", ValueType::DWord, {1, 0, 0, 0}); break;
  }
}

// rfind(prefix, 0) == 0 is a prefix test, so only calls beginning with Set or Delete count and the
// probe's Open calls are left out.
bool IsWrite(const std::string& call) { return call.rfind("Set", 0) == 0 || call.rfind("Delete", 0) == 0; }

class AutoRunnerTest : public testing::Test {
 protected:
  // Both Run keys exist, so the probe's opens succeed; MissingKeysReadAsNoEntry uses its own
  // registry without them.
  AutoRunnerTest() {
    registry.AddKey(RootKey::CurrentUser, kRun);
    registry.AddKey(RootKey::LocalMachine, kRun);
  }

  // The main form's stored settings, applied in their order while loading.
  framework::ComponentPtr<TAutoRunner> Start() {
    auto runner = framework::MakeUnowned<TAutoRunner>(registry, kProgram);
    runner->BeginLoading();
    runner->SetRegLocation(TRegLocation::CurrentUser);
    runner->SetAutoRunWhere(TAutoRunWhere::Run);
    // Not taken over while loading: per the probe table AutoRun ends up as found, so the Nowhere
    // case reads false.
    runner->SetAutoRun(true);
    runner->SetAppName("Quobal");
    runner->EndLoading();
    return runner;
  }

  std::optional<std::string> Value(RootKey root) const { return registry.GetString(root, kRun, "Quobal"); }
  // Keeps the recorded order, so a test can compare the exact sequence of writes.
  std::vector<std::string> Writes() const {
    std::vector<std::string> writes;
    std::copy_if(registry.Calls().begin(), registry.Calls().end(), std::back_inserter(writes), IsWrite);
    return writes;
  }

  FakeRegistry registry;
};

// A component made at run time without loading starts with these defaults and has not touched the
// registry yet.
TEST_F(AutoRunnerTest, ConstructionAtRunTime) {
  const auto held = framework::MakeUnowned<TAutoRunner>(registry, kProgram);
  TAutoRunner& runner = *held;
  EXPECT_EQ(runner.AppName(), "");
  EXPECT_EQ(runner.KeyPath(), "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
  EXPECT_EQ(runner.RegLocation(), TRegLocation::CurrentUser);
  EXPECT_EQ(runner.AutoRunWhere(), TAutoRunWhere::Run);
  EXPECT_FALSE(runner.AutoRun());
  EXPECT_TRUE(runner.IsRunTime());
  EXPECT_TRUE(registry.Calls().empty());
}

// --- The probe while loading ------------------------------------------------------

struct ProbeCase {
  // Suffix of the generated test name.
  const char* name;
  Stored user;
  Stored machine;
  // Expected AutoRun and RegLocation after EndLoading.
  bool autoRun;
  TRegLocation location;
  // Whether any recorded call mentions HKLM, that is, whether the probe went on to the machine
  // root.
  bool machineAsked;
};

class ProbeTable : public AutoRunnerTest, public testing::WithParamInterface<ProbeCase> {};

// In every case the probe opens the user root first and only reads; it reaches the machine root
// only when the user root holds no usable value.
TEST_P(ProbeTable, FindsTheValueWithoutWriting) {
  Store(registry, RootKey::CurrentUser, GetParam().user);
  Store(registry, RootKey::LocalMachine, GetParam().machine);
  const auto runner = Start();
  EXPECT_EQ(runner->AutoRun(), GetParam().autoRun);
  EXPECT_EQ(runner->RegLocation(), GetParam().location);
  EXPECT_TRUE(runner->IsRunTime());
  EXPECT_EQ(Writes(), std::vector<std::string>{});
  const auto& calls = registry.Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), std::string("Open HKCU ") + kRun);
  const bool machineAsked =
      std::any_of(calls.begin(), calls.end(), [](const std::string& c) { return c.find("HKLM") != std::string::npos; });
  EXPECT_EQ(machineAsked, GetParam().machineAsked);
}

// Gives names such as StartSequence/ProbeTable.FindsTheValueWithoutWriting/UserOnly.
std::string ProbeName(const testing::TestParamInfo<ProbeCase>& info) { return info.param.name; }

// Example, EmptyUserThenMachine: the user's empty string counts as no entry, so HKLM is asked, its
// path is found and the result is true under LocalMachine; in NumbersEverywhere neither DWord
// counts, and RegLocation keeps its CurrentUser default.
INSTANTIATE_TEST_SUITE_P(
    StartSequence, ProbeTable,
    testing::Values(
        // the stored form's AutoRun (true) is never taken over
        ProbeCase{"Nowhere", Stored::None, Stored::None, false, TRegLocation::CurrentUser, true},
        ProbeCase{"UserOnly", Stored::Path, Stored::None, true, TRegLocation::CurrentUser, false},
        ProbeCase{"MachineOnly", Stored::None, Stored::Path, true, TRegLocation::LocalMachine, true},
        ProbeCase{"BothStopsAtUser", Stored::Path, Stored::Path, true, TRegLocation::CurrentUser, false},
        ProbeCase{"UserExpandable", Stored::Expandable, Stored::None, true, TRegLocation::CurrentUser, false},
        ProbeCase{"EmptyIsNoEntry", Stored::Empty, Stored::None, false, TRegLocation::CurrentUser, true},
        ProbeCase{"EmptyUserThenMachine", Stored::Empty, Stored::Path, true, TRegLocation::LocalMachine, true},
        ProbeCase{"NumberIsNoEntry", Stored::Number, Stored::None, false, TRegLocation::CurrentUser, true},
        ProbeCase{"NumberUserThenMachine", Stored::Number, Stored::Path, true, TRegLocation::LocalMachine, true},
        ProbeCase{"NumbersEverywhere", Stored::Number, Stored::Number, false, TRegLocation::CurrentUser, true}),
    ProbeName);

// Without keys the probe still opens the Run key under both roots, reports no entry and makes no
// other call.
TEST_F(AutoRunnerTest, MissingKeysReadAsNoEntry) {
  FakeRegistry empty;
  const auto held = framework::MakeUnowned<TAutoRunner>(empty, kProgram);
  TAutoRunner& runner = *held;
  runner.BeginLoading();
  runner.SetAutoRun(true);
  runner.SetAppName("Quobal");
  runner.EndLoading();
  EXPECT_FALSE(runner.AutoRun());
  EXPECT_EQ(empty.Calls(),
            (std::vector<std::string>{std::string("Open HKCU ") + kRun, std::string("Open HKLM ") + kRun}));
}

// A read that fails halfway (the value grew between the two queries) counts
// as empty; the machine is asked next.
TEST_F(AutoRunnerTest, FailingReadUnderTheUserCountsAsEmpty) {
  // Answers the length query with 4 bytes but the real read with ERROR_MORE_DATA and 400, as if
  // the value grew in between; the component treats that as empty and goes on to the machine.
  registry.OnQuery(RootKey::CurrentUser, kRun,
                   [](std::string_view, ValueType* type, std::uint8_t* data, std::uint32_t* size) {
                     if (type) *type = ValueType::String;
                     // A null buffer marks the first, length-only query.
                     const bool asksLength = data == nullptr;
                     *size = asksLength ? 4 : 400;
                     return asksLength ? platform::ERROR_SUCCESS : platform::ERROR_MORE_DATA;
                   });
  Store(registry, RootKey::LocalMachine, Stored::Path);
  const auto runner = Start();
  EXPECT_TRUE(runner->AutoRun());
  EXPECT_EQ(runner->RegLocation(), TRegLocation::LocalMachine);
}

// --- The check box at run time -----------------------------------------------------

TEST_F(AutoRunnerTest, TickingWritesThePathUnderTheUser) {
  const auto runner = Start();
  // Drops the probe's opens so only the tick's calls remain.
  registry.ClearCalls();
  runner->SetAutoRun(true);
  EXPECT_EQ(Value(RootKey::CurrentUser), kProgram);
  EXPECT_EQ(Value(RootKey::LocalMachine), std::nullopt);
  // The tick clears the value under both roots before writing the user's, in exactly this order.
  EXPECT_EQ(Writes(), (std::vector<std::string>{std::string("Delete HKCU ") + kRun + " Quobal",
                                                std::string("Delete HKLM ") + kRun + " Quobal",
                                                std::string("Set HKCU ") + kRun + " Quobal"}));
  runner->SetAutoRun(false);
  EXPECT_EQ(Value(RootKey::CurrentUser), std::nullopt);
}

// The probe's LocalMachine location is kept: unticking deletes there, and ticking writes there
// again, never under the user.
TEST_F(AutoRunnerTest, EntryFoundUnderTheMachineStaysThere) {
  Store(registry, RootKey::LocalMachine, Stored::Path);
  const auto runner = Start();
  runner->SetAutoRun(false);
  EXPECT_EQ(Value(RootKey::LocalMachine), std::nullopt);
  runner->SetAutoRun(true);
  EXPECT_EQ(Value(RootKey::LocalMachine), kProgram);
  EXPECT_EQ(Value(RootKey::CurrentUser), std::nullopt);
}

TEST_F(AutoRunnerTest, ValueUnderBothRootsEndsUpUnderTheUserOnly) {
  Store(registry, RootKey::CurrentUser, Stored::Path);
  Store(registry, RootKey::LocalMachine, Stored::Path);
  const auto runner = Start();
  // Unticking deletes under both roots, and the next tick writes only the user's value because the
  // probe settled on CurrentUser.
  runner->SetAutoRun(false);
  EXPECT_EQ(Value(RootKey::CurrentUser), std::nullopt);
  EXPECT_EQ(Value(RootKey::LocalMachine), std::nullopt);
  runner->SetAutoRun(true);
  EXPECT_EQ(Value(RootKey::CurrentUser), kProgram);
  EXPECT_EQ(Value(RootKey::LocalMachine), std::nullopt);
}

TEST_F(AutoRunnerTest, UnreadableValuesAreReplacedByTheNextTick) {
  for (const Stored stored : {Stored::Empty, Stored::Number}) {
    // Each round starts from a fresh registry with both keys, since the previous round left a
    // value under the user; assignment keeps the same object that Start() hands to the runner.
    registry = FakeRegistry();
    registry.AddKey(RootKey::CurrentUser, kRun);
    registry.AddKey(RootKey::LocalMachine, kRun);
    Store(registry, RootKey::LocalMachine, stored);
    const auto runner = Start();
    ASSERT_FALSE(runner->AutoRun());
    runner->SetAutoRun(true);
    // An Empty or Number value under the machine does not count, so the location stays
    // CurrentUser; the tick writes there and deletes the unreadable machine value.
    EXPECT_EQ(Value(RootKey::CurrentUser), kProgram);
    EXPECT_FALSE(registry.Get(RootKey::LocalMachine, kRun, "Quobal")) << "deleted";
  }
}

// Refused writes and missing keys are swallowed; the next start tells the truth.
TEST_F(AutoRunnerTest, RefusedOrImpossibleWritesAreSwallowed) {
  // Two setups whose user write fails: the user's Run key is missing, or writes to it are denied.
  FakeRegistry noUserKey;
  noUserKey.AddKey(RootKey::LocalMachine, kRun);
  FakeRegistry denied;
  denied.AddKey(RootKey::CurrentUser, kRun);
  denied.AddKey(RootKey::LocalMachine, kRun);
  denied.DenyWrites(RootKey::CurrentUser, kRun);
  for (FakeRegistry* fake : {&noUserKey, &denied}) {
    registry = *fake;
    auto runner = Start();
    EXPECT_NO_THROW(runner->SetAutoRun(true));
    // The component keeps the ticked state and raises nothing, though nothing was stored.
    EXPECT_TRUE(runner->AutoRun());
    EXPECT_EQ(Value(RootKey::CurrentUser), std::nullopt);
    EXPECT_EQ(Value(RootKey::LocalMachine), std::nullopt) << "no other root is chosen instead";
    // Only a fresh start's probe shows that no entry exists.
    EXPECT_FALSE(Start()->AutoRun());
  }
}

// The probe already set AutoRun to true, so setting it again is no change and makes no call at
// all, not even an open.
TEST_F(AutoRunnerTest, SameAutoRunAgainWritesNothing) {
  Store(registry, RootKey::CurrentUser, Stored::Path);
  const auto runner = Start();
  registry.ClearCalls();
  runner->SetAutoRun(true);
  EXPECT_TRUE(registry.Calls().empty());
}

// Once loaded, the name is fixed: the setter is ignored and makes no call.
TEST_F(AutoRunnerTest, AppNameIsFixedAtRunTime) {
  const auto runner = Start();
  registry.ClearCalls();
  runner->SetAppName("Other");
  EXPECT_EQ(runner->AppName(), "Quobal");
  EXPECT_TRUE(registry.Calls().empty());
}

// Moving at run time deletes under the old root and writes under the new one; the new value is the
// runner's own path, not the stored "/old/quobal".
TEST_F(AutoRunnerTest, ChangingTheLocationMovesTheValue) {
  Store(registry, RootKey::CurrentUser, Stored::Path);
  const auto runner = Start();
  runner->SetRegLocation(TRegLocation::LocalMachine);
  EXPECT_EQ(Value(RootKey::CurrentUser), std::nullopt);
  EXPECT_EQ(Value(RootKey::LocalMachine), kProgram);
}

// Switching keys only changes KeyPath, with no call; later ticks act under RunOnce alone, so the
// value under Run is left as it was.
TEST_F(AutoRunnerTest, ChangingTheKeyLeavesTheValueBehind) {
  Store(registry, RootKey::CurrentUser, Stored::Path);
  // Lets the later write under RunOnce find its key.
  registry.AddKey(RootKey::CurrentUser, kRunOnce);
  const auto runner = Start();
  registry.ClearCalls();
  runner->SetAutoRunWhere(TAutoRunWhere::RunOnce);
  EXPECT_EQ(runner->KeyPath(), std::string("\\") + kRunOnce);
  EXPECT_TRUE(registry.Calls().empty());
  runner->SetAutoRun(false);
  EXPECT_EQ(Value(RootKey::CurrentUser), "/old/quobal") << "no longer looked after";
  runner->SetAutoRun(true);
  EXPECT_EQ(registry.GetString(RootKey::CurrentUser, kRunOnce, "Quobal"), kProgram);
}

// --- Which key -----------------------------------------------------------------------

struct WhereCase {
  TRegLocation location;
  // What was asked for, and what the component ends up using.
  TAutoRunWhere asked;
  TAutoRunWhere used;
  // Last part of the expected KeyPath.
  const char* key;
};

class WhereTable : public AutoRunnerTest, public testing::WithParamInterface<WhereCase> {};

// Under CurrentUser, RunServices and RunServicesOnce fall back to Run; under LocalMachine each key
// asked for here is kept.
TEST_P(WhereTable, CurrentUserHasNoServiceKeys) {
  const auto held = framework::MakeUnowned<TAutoRunner>(registry, kProgram);
  TAutoRunner& runner = *held;
  runner.SetDesigning(true);  // no registry work while choosing
  runner.SetRegLocation(GetParam().location);
  runner.SetAutoRunWhere(GetParam().asked);
  EXPECT_EQ(runner.AutoRunWhere(), GetParam().used);
  EXPECT_EQ(runner.KeyPath(), std::string("\\Software\\Microsoft\\Windows\\CurrentVersion\\") + GetParam().key);
  EXPECT_TRUE(registry.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WhereTable,
    testing::Values(WhereCase{TRegLocation::CurrentUser, TAutoRunWhere::Run, TAutoRunWhere::Run, "Run"},
                    WhereCase{TRegLocation::CurrentUser, TAutoRunWhere::RunOnce, TAutoRunWhere::RunOnce, "RunOnce"},
                    WhereCase{TRegLocation::CurrentUser, TAutoRunWhere::RunServices, TAutoRunWhere::Run, "Run"},
                    WhereCase{TRegLocation::CurrentUser, TAutoRunWhere::RunServicesOnce, TAutoRunWhere::Run, "Run"},
                    WhereCase{TRegLocation::LocalMachine, TAutoRunWhere::RunOnce, TAutoRunWhere::RunOnce, "RunOnce"},
                    WhereCase{TRegLocation::LocalMachine, TAutoRunWhere::RunServices, TAutoRunWhere::RunServices,
                              "RunServices"},
                    WhereCase{TRegLocation::LocalMachine, TAutoRunWhere::RunServicesOnce,
                              TAutoRunWhere::RunServicesOnce, "RunServicesOnce"}));

// A service key chosen under the machine does not survive a move to the user: AutoRunWhere falls
// back to Run, and KeyPath follows.
TEST_F(AutoRunnerTest, MovingToTheUserFallsBackFromServiceKeys) {
  const auto held = framework::MakeUnowned<TAutoRunner>(registry, kProgram);
  TAutoRunner& runner = *held;
  runner.SetDesigning(true);
  runner.SetRegLocation(TRegLocation::LocalMachine);
  runner.SetAutoRunWhere(TAutoRunWhere::RunServicesOnce);
  runner.SetRegLocation(TRegLocation::CurrentUser);
  EXPECT_EQ(runner.AutoRunWhere(), TAutoRunWhere::Run);
  EXPECT_EQ(runner.KeyPath(), std::string("\\") + kRun);
}

// --- Outside run time ----------------------------------------------------------------

TEST_F(AutoRunnerTest, NothingIsWrittenWhileDesigningOrLoading) {
  const auto held = framework::MakeUnowned<TAutoRunner>(registry, kProgram);
  TAutoRunner& runner = *held;
  runner.SetDesigning(true);
  // While designing, the check box is ignored, so AutoRun stays false, but a non-empty name is
  // taken.
  runner.SetAutoRun(true);
  EXPECT_FALSE(runner.AutoRun());
  runner.SetAppName("Quobal");
  runner.SetAppName("");
  EXPECT_EQ(runner.AppName(), "Quobal") << "an empty name is not taken while designing";
  runner.SetDesigning(false);
  // While loading, even an explicit UpdateRegistry and a location change make no registry call.
  runner.BeginLoading();
  runner.UpdateRegistry(TRegLocation::CurrentUser, "Quobal");
  runner.SetRegLocation(TRegLocation::LocalMachine);
  EXPECT_TRUE(registry.Calls().empty());
}

}  // namespace
