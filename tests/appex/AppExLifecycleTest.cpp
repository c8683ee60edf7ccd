// TAppEx's life: construction, the replacement procedure, the single-instance
// atom and the start sequence of the main form.
#include <stdexcept>

#include "AppExFixture.h"

using components::TAppEx;
using namespace framework;

// Construction finds the window captioned with the application title and replaces its procedure,
// takes atom ID and description from the program's file name, keeps the defaults below, and only
// checks that the program file exists; registry and atoms stay untouched.
TEST_F(AppExTest, ConstructionTakesTheProgramFileAndHooksTheWindowWithoutTouchingTheSystem) {
  auto app = Make();
  EXPECT_EQ(app->AppWindow(), window.get());
  EXPECT_FALSE(OriginalProcInstalled());
  EXPECT_EQ(app->AtomID(), "lumitrax");
  EXPECT_EQ(app->Description(), "lumitrax");
  EXPECT_EQ(app->Executable(), kProgram);
  EXPECT_TRUE(app->ShowOnTaskBar());
  EXPECT_TRUE(app->GlobalAutoRun());
  EXPECT_FALSE(app->ServiceProcess());
  EXPECT_FALSE(app->OnlyOnceRun());
  EXPECT_EQ(app->AutoRunStyle(), components::arsLogin);
  EXPECT_TRUE(registry.Calls().empty());
  EXPECT_TRUE(atoms.Calls().empty());
  EXPECT_EQ(process.Calls(), std::vector<std::string>{std::string("FileExists ") + kProgram});
  EXPECT_TRUE(boxes.empty());
}

// A bundle without one of its services is refused before the window is hooked.
TEST_F(AppExTest, AMissingServiceIsRefusedAtConstruction) {
  struct Case {
    const char* missing;
    platform::Services services;
  };
  // Each case leaves exactly one of the three services null.
  const Case cases[] = {
      {"registry", {.registry = nullptr, .atoms = &atoms, .process = &process}},
      {"atoms", {.registry = &registry, .atoms = nullptr, .process = &process}},
      {"process", {.registry = &registry, .atoms = &atoms, .process = nullptr}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.missing);
    framework::TComponent owner(nullptr);
    // Make throws, and the original procedure still being installed shows the check comes before
    // the window is hooked.
    EXPECT_THROW(owner.Make<TAppEx>(c.services), std::invalid_argument);
    EXPECT_TRUE(OriginalProcInstalled());
  }
  // No FileExists either: the services are checked before the program file.
  EXPECT_TRUE(process.Calls().empty());
}

TEST_F(AppExTest, AMissingProgramFileShowsTheErrorBoxAndLeavesExecutableEmpty) {
  process.RemoveFile(kProgram);
  auto app = Make();
  // An error box with caption Fehler and OK only; Executable stays empty rather than holding the
  // missing path.
  EXPECT_EQ(boxes, (std::vector<Box>{{"Executable File not Found!", "Fehler", MB_OK | MB_ICONERROR}}));
  EXPECT_EQ(app->Executable(), "");
}

struct HookCase {
  const char* name;
  unsigned msg;
  std::uintptr_t wParam;
  bool reapplies;
};

class AppExHookTest : public AppExTest, public ::testing::WithParamInterface<HookCase> {};

// The button was brought back behind the component's back; a message that
// re-applies ShowOnTaskBar false hides it before the old procedure sees it.
TEST_P(AppExHookTest, ReappliesTheTaskbarStateBeforeThePreviousProcedure) {
  const HookCase& c = GetParam();
  auto app = Make();
  app->SetShowOnTaskBar(false);
  // Brings the button back from outside while the component's field still says false.
  ShowWindow(window.get(), SW_RESTORE);
  // Drops the messages sent during setup so only the test message is compared.
  seen.clear();

  // lParam 77 checks that the message reaches the old procedure unchanged.
  const std::intptr_t result = window->SendMessage(c.msg, c.wParam, 77);

  EXPECT_EQ(result, 1000 + static_cast<std::intptr_t>(c.msg));
  // taskbarShown records the button as the old procedure saw it, so false means the state was
  // re-applied first.
  EXPECT_EQ(seen, (std::vector<Message>{{c.msg, c.wParam, 77, !c.reapplies}}));
  EXPECT_EQ(window->TaskbarShown(), !c.reapplies);
}

// WM_SIZE re-applies only when minimized, WM_ACTIVATEAPP for both wParam values; WM_USER itself
// does not while WM_USER + 1 and a registered message do, and WM_CLOSE (0x0010) does not.
INSTANTIATE_TEST_SUITE_P(Messages, AppExHookTest,
                         ::testing::Values(HookCase{"SizeMinimized", WM_SIZE, SIZE_MINIMIZED, true},
                                           HookCase{"SizeRestored", WM_SIZE, SIZE_RESTORED, false},
                                           HookCase{"SizeMaximized", WM_SIZE, SIZE_MAXIMIZED, false},
                                           HookCase{"ActivateApp", WM_ACTIVATEAPP, 1, true},
                                           HookCase{"DeactivateApp", WM_ACTIVATEAPP, 0, true},
                                           HookCase{"WindowPosChanged", WM_WINDOWPOSCHANGED, 0, true},
                                           HookCase{"WmUserItself", WM_USER, 0, false},
                                           HookCase{"AboveWmUser", WM_USER + 1, 0, true},
                                           HookCase{"RegisteredMessage", 0xC123, 5, true},
                                           HookCase{"Close", 0x0010, 0, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// With ShowOnTaskBar at its default true, a message that re-applies brings a hidden button back.
TEST_F(AppExTest, WithTheButtonShownReapplyingRestoresIt) {
  auto app = Make();
  ShowWindow(window.get(), SW_HIDE);
  window->SendMessage(WM_ACTIVATEAPP, 1, 0);
  EXPECT_TRUE(window->TaskbarShown());
}

TEST_F(AppExTest, DestructionPutsTheOriginalProcedureBack) {
  auto app = Make();
  app.reset();
  EXPECT_TRUE(OriginalProcInstalled());
}

// WM_DESTROY marks the window gone, after which destruction no longer puts the original procedure
// back.
TEST_F(AppExTest, AfterWmDestroyDestructionLeavesTheProcedureAlone) {
  auto app = Make();
  window->SendMessage(WM_DESTROY, 0, 0);
  EXPECT_TRUE(app->WindowGone());
  app.reset();
  EXPECT_FALSE(OriginalProcInstalled());
}

// The component notices the destroyed window and drops its pointer; a later setter and its own
// destruction must not touch it.
TEST_F(AppExTest, TheWindowDestroyedFirstIsNoticedAndNotTouchedAgain) {
  auto app = Make();
  window.reset();
  EXPECT_TRUE(app->WindowGone());
  EXPECT_EQ(app->AppWindow(), nullptr);
  app->SetShowOnTaskBar(false);  // ShowWindow on no window: no effect
  app.reset();
}

// Someone who chained onto the component's procedure may still call it after
// the component is gone: the message must pass on without reaching it.
TEST_F(AppExTest, AChainedCallAfterDestructionOnlyPassesTheMessageOn) {
  auto app = Make();
  // Setting nullptr hands back the current procedure, the component's hook; putting it back leaves
  // the window as it was while the test keeps a copy.
  const WndProc hook = window->SetWindowProc(nullptr);
  window->SetWindowProc(hook);
  app->SetShowOnTaskBar(false);
  app.reset();
  ShowWindow(window.get(), SW_RESTORE);
  seen.clear();

  // With the component gone, the hook only forwards to the original procedure and no longer
  // re-applies ShowOnTaskBar false, so the button is still shown.
  EXPECT_EQ(CallWindowProc(hook, WM_USER + 1, 2, 3), 1000 + WM_USER + 1);
  EXPECT_EQ(seen, (std::vector<Message>{{WM_USER + 1, 2, 3, true}}));
}

// With no window of that caption nothing is hooked and the button is left alone, yet loading still
// adds the single-instance atom, which destruction deletes.
TEST_F(AppExTest, WithoutAWindowOfTheTitleNothingIsHookedAndStartingStillWorks) {
  window->SetCaption("Other");
  auto app = Make();
  EXPECT_EQ(app->AppWindow(), nullptr);
  LoadStoredForm(*app);
  EXPECT_TRUE(window->TaskbarShown());
  EXPECT_NE(app->InstanceAtom(), 0);
  app.reset();
  EXPECT_TRUE(OriginalProcInstalled());
  EXPECT_FALSE(atoms.Exists("lumitrax"));
}

// The stored values of the main form, applied in order, as at every start.
TEST_F(AppExTest, StartSequenceOfTheMainForm) {
  // Entries in both roots beforehand: with GlobalAutoRun true and AutoRun false, only the
  // LocalMachine entry goes.
  registry.SetString(platform::RootKey::LocalMachine, kRunKey, "lumitrax", "/old/lumitrax");
  registry.SetString(platform::RootKey::CurrentUser, kRunKey, "lumitrax", "/mine/lumitrax");
  auto app = Make();
  // Drops the construction's FileExists so the check below covers loading only.
  process.ClearCalls();

  LoadStoredForm(*app);

  EXPECT_FALSE(window->TaskbarShown());
  EXPECT_FALSE(registry.Get(platform::RootKey::LocalMachine, kRunKey, "lumitrax"));
  EXPECT_TRUE(registry.Get(platform::RootKey::CurrentUser, kRunKey, "lumitrax"));
  EXPECT_TRUE(process.Calls().empty());  // no service registration, no priority change
  EXPECT_EQ(terminations, 0);
  EXPECT_NE(app->InstanceAtom(), 0);
  // Looked up as Lumitrax while the ID is lumitrax: atom names compare without regard to case.
  EXPECT_TRUE(atoms.Exists("Lumitrax"));
  EXPECT_FALSE(app->IsLoading());

  app.reset();
  EXPECT_TRUE(OriginalProcInstalled());
  EXPECT_FALSE(atoms.Exists("lumitrax"));
}

TEST_F(AppExTest, ASecondInstanceAsksToEndAndDeletesNoAtom) {
  // A second FakeAtoms over the same table stands for another process.
  platform::FakeAtoms secondProcess(atoms.SharedTable());
  auto first = Make();
  LoadStoredForm(*first);
  auto second = Make(secondProcess);
  LoadStoredForm(*second);

  // The second instance finds the atom, asks once to end and keeps 0 as its atom, which its
  // destructor still passes to Delete.
  EXPECT_EQ(terminations, 1);
  EXPECT_EQ(second->InstanceAtom(), 0);
  second.reset();
  EXPECT_EQ(secondProcess.Calls(), (std::vector<std::string>{"Find lumitrax", "Delete 0"}));
  EXPECT_TRUE(atoms.Exists("lumitrax"));  // the first instance stays guarded

  first.reset();
  EXPECT_FALSE(atoms.Exists("lumitrax"));
}

struct OtherCopy {
  const char* path;
  bool blocked;
};

class AppExOtherCopyTest : public AppExTest, public ::testing::WithParamInterface<OtherCopy> {};

// The atom ID is the program's file name, so copies named LUMITRAX or Lumitrax elsewhere are
// blocked while lumitrax2 is not.
TEST_P(AppExOtherCopyTest, AtomNamesCompareWithoutRegardToCase) {
  platform::FakeAtoms secondProcess(atoms.SharedTable());
  auto first = Make();
  LoadStoredForm(*first);
  process.SetProgramPath(GetParam().path);
  process.AddFile(GetParam().path);
  auto second = Make(secondProcess);
  LoadStoredForm(*second);
  EXPECT_EQ(terminations, GetParam().blocked ? 1 : 0);
  EXPECT_EQ(second->InstanceAtom() != 0, !GetParam().blocked);
}

INSTANTIATE_TEST_SUITE_P(Copies, AppExOtherCopyTest,
                         ::testing::Values(OtherCopy{"/home/user/bin/LUMITRAX", true},
                                           OtherCopy{"/usr/local/bin/Lumitrax", true},
                                           OtherCopy{"/opt/lumitrax/lumitrax2", false}));

// The crashed instance's atom outlives its component; only resetting its FakeAtoms, the process
// ending, clears it, after which the next instance is not blocked.
TEST_F(AppExTest, AnInstanceEndedWithoutItsDestructorNoLongerBlocks) {
  auto secondProcess = std::make_unique<platform::FakeAtoms>(atoms.SharedTable());
  auto crashed = Make(*secondProcess);
  LoadStoredForm(*crashed);
  crashed->SetOnlyOnceRun(false);  // its destructor deletes nothing
  crashed.reset();
  EXPECT_TRUE(atoms.Exists("lumitrax"));
  secondProcess.reset();  // the process ends

  auto next = Make();
  LoadStoredForm(*next);
  EXPECT_EQ(terminations, 0);
  EXPECT_NE(next->InstanceAtom(), 0);
}

// With adds failing the instance keeps atom 0 and is not asked to end; destruction still calls
// Delete with 0.
TEST_F(AppExTest, AFailedAddLeavesTheInstanceUnguardedAndDeletesNothing) {
  atoms.FailAdds(true);
  auto app = Make();
  LoadStoredForm(*app);
  EXPECT_EQ(app->InstanceAtom(), 0);
  EXPECT_EQ(terminations, 0);
  app.reset();
  EXPECT_EQ(atoms.Calls().back(), "Delete 0");
}

// OnlyOnceRun stays false through loading, so no atom is looked up, added or deleted.
TEST_F(AppExTest, WithoutOnlyOnceRunLoadingNeitherLooksForNorAddsTheAtom) {
  auto app = Make();
  app->BeginLoading();
  app->SetShowOnTaskBar(false);
  app->EndLoading();
  app.reset();
  EXPECT_TRUE(atoms.Calls().empty());
}

class AppExDesigningTest : public AppExTest {
 protected:
  // An owner in design mode makes the component designing.
  AppExDesigningTest() { form.SetDesigning(true); }
  framework::TComponent form{nullptr};
};

// While designing, setters store their values but nothing reaches window, registry, atoms or
// process; AutoRun and PriorityClass read back the system's state, and SetExecutable only tests
// the file.
TEST_F(AppExDesigningTest, StoresWhatItIsGivenAndLeavesTheSystemAlone) {
  auto app = Make(atoms, &form);
  ASSERT_TRUE(app->IsDesigning());
  EXPECT_TRUE(OriginalProcInstalled());
  EXPECT_EQ(app->AtomID(), "");
  EXPECT_EQ(app->Description(), "");
  EXPECT_EQ(app->Executable(), "");

  app->BeginLoading();
  app->SetShowOnTaskBar(false);
  app->SetServiceProcess(true);
  app->SetAutoRun(true);
  app->SetPriorityClass(components::pcHigh);
  app->SetOnlyOnceRun(true);
  app->SetExecutable(kProgram);
  app->EndLoading();

  EXPECT_FALSE(app->ShowOnTaskBar());
  EXPECT_TRUE(app->ServiceProcess());
  EXPECT_TRUE(window->TaskbarShown());
  EXPECT_FALSE(app->AutoRun());
  EXPECT_EQ(app->PriorityClass(), components::pcNormal);
  EXPECT_EQ(app->Executable(), "");  // tested, never stored
  app.reset();
  EXPECT_TRUE(registry.Calls().empty());
  EXPECT_TRUE(atoms.Calls().empty());
  EXPECT_EQ(process.Calls(), std::vector<std::string>{std::string("FileExists ") + kProgram});
}

// Designing does not silence the missing-file box.
TEST_F(AppExDesigningTest, AMissingExecutableStillShowsTheErrorBox) {
  auto app = Make(atoms, &form);
  app->SetExecutable("/nowhere/lumitrax");
  EXPECT_EQ(boxes.size(), 1u);
}
