// The refresh tick over the four indicators: tooltips and pictures in both
// modes, the picture kept while its level stays, a tick with every indicator
// off, and a failure that ends the tick on its way to the exception display.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "support/MainFormFixture.h"
#include "app/main/DisplaySettings.h"
#include "framework/Application.h"
#include "framework/ImageList.h"
#include "tray/TrayIcon.h"
#include "platform/Registry.h"

namespace app_test {
namespace {

// Listed in the order of kAll, which IconKeys, Hints and the updated flags of FaultCase all index
// by, so slot i always means the same indicator.
enum class Indicator { Swap, Resources, Ram, Processor };

// One indicator's tray icon, its image list and the form's field holding the picture index it last
// got, so each check can reach all three without naming the form's members per case.
struct Parts {
  tray::TRxTrayIcon* icon;
  framework::TImageList* images;
  std::uint8_t* last;
};

// Processor breaks out of the switch to the final return, so any value other than the first three
// also yields the processor's parts and every path returns.
Parts PartsOf(lumitrax::TfrmMain& f, Indicator indicator) {
  switch (indicator) {
    case Indicator::Swap: return {f.imgTraySwap, f.imlSwap, &f.LastSwapIcon};
    case Indicator::Resources: return {f.imgTrayRes, f.imlRes, &f.LastResIcon};
    case Indicator::Ram: return {f.imgTrayRAM, f.imlRAM, &f.LastRAMIcon};
    case Indicator::Processor: break;
  }
  return {f.imgTrayCPU, f.imlCPU, &f.LastCPUIcon};
}

constexpr std::array kAll{Indicator::Swap, Indicator::Resources, Indicator::Ram, Indicator::Processor};

// Shared readings: 32768 KB free of 131072 KB is 25 % free and 75 % used RAM, 120000 KB used of
// 300000 KB is 40 % used swap, and one processor at 0.37 load shows 37 % used or 63 % free.
struct Figures {
  std::uint64_t ramTotal = 131072, ramFree = 32768;
  std::uint64_t swapTotal = 300000, swapUsed = 120000;
  // Free percentages of system, GDI and user resources; the used tooltip shows 100 minus each, so
  // 85, 90, 80 become 15, 10, 20.
  std::array<std::uint16_t, 3> resources{85, 90, 80};
  std::vector<double> loads{0.37};
};

struct IndicatorCase {
  const char* name;
  Indicator indicator;
  bool showFree;
  bool convert;
  const char* hint;
  // Expected image index; in the table a free reading of p % expects p/10 rounded half to even (85
  // → 8.5 → 8) and a used reading 11 plus that (15 → 1.5 → 2 → 13), so free pictures span 0 to 10
  // and used ones 11 to 21.
  int picture;
  // Defaults to the shared readings; each helper below changes one of them.
  Figures figures = {};
};

void PrintTo(const IndicatorCase& c, std::ostream* os) { *os << c.name; }

class IndicatorTick : public MainFormFixture, public testing::WithParamInterface<IndicatorCase> {};

// The first tick gives the indicator its tooltip and picture and puts it in the tray.
TEST_P(IndicatorTick, ShowsTooltipAndPicture) {
  const IndicatorCase& c = GetParam();
  SetRam(c.figures.ramTotal, c.figures.ramFree);
  SetSwap(c.figures.swapTotal, c.figures.swapUsed);
  SetResources(c.figures.resources[0], c.figures.resources[1], c.figures.resources[2]);
  processor.loads = c.figures.loads;
  lumitrax::TfrmMain& form = Form();
  // Assigned after the form exists and before the first tick, whose tooltip and picture depend on
  // them.
  lumitrax::ShowFree = c.showFree;
  lumitrax::ConvertValues = c.convert;

  Tick();

  const Parts parts = PartsOf(form, c.indicator);
  // The tooltip handed to the tray must match the stored hint, not just the form's copy of it.
  EXPECT_EQ(parts.icon->Hint(), c.hint);
  EXPECT_EQ(parts.icon->ShownToolTip(), QString::fromUtf8(c.hint));
  // The stored index is what a later tick compares with to decide whether the picture must be set
  // again.
  EXPECT_EQ(*parts.last, c.picture);
  EXPECT_TRUE(ShowsPicture(*parts.icon, *parts.images, c.picture));
  EXPECT_TRUE(parts.icon->IsShown());
}

// Each helper changes one reading of the defaults, so a case differs from them in one value only.
Figures Resources(std::uint16_t system) {
  Figures f;
  f.resources = {system, 90, 80};
  return f;
}
Figures Swap(std::uint64_t used) {
  Figures f;
  f.swapUsed = used;
  return f;
}
// Free RAM in KB; Ram(131072) frees all of it, giving 100 % free and 0 KB used.
Figures Ram(std::uint64_t freeKB) {
  Figures f;
  f.ramFree = freeKB;
  return f;
}
Figures Loads(std::vector<double> loads) {
  Figures f;
  f.loads = std::move(loads);
  return f;
}

// Names for the showFree and convert flags, so that the table rows read by mode.
constexpr bool kFree = true, kUsed = false, kConvert = true, kPlain = false;

// Converted values divide KB by 1024 with one decimal, dropped when zero: 300000 KB is 292.97 MB,
// shown as 293, and 180000 KB is 175.78, shown as 175,8; numbers use a dot for thousands and a
// comma for decimals. With two processors the tooltip lists each, but the picture follows CPU 1
// only: loads 0.125 and 0.37 give 12 % → 1.2 → 1 → picture 12, not the 15 of 37 %.
INSTANTIATE_TEST_SUITE_P(
    Cases, IndicatorTick,
    testing::Values(
        IndicatorCase{"Resources85Free", Indicator::Resources, kFree, kPlain, "System: 85 % frei (GDI: 90 % User: 80 %)", 8},
        IndicatorCase{"Resources85Used", Indicator::Resources, kUsed, kPlain, "System: 15 % belegt (GDI: 10 % User: 20 %)", 13},
        IndicatorCase{"Resources5Free", Indicator::Resources, kFree, kPlain, "System: 5 % frei (GDI: 90 % User: 80 %)", 0,
                      Resources(5)},
        IndicatorCase{"Resources5Used", Indicator::Resources, kUsed, kPlain, "System: 95 % belegt (GDI: 10 % User: 20 %)", 21,
                      Resources(5)},
        IndicatorCase{"Resources15FreeTieToEven", Indicator::Resources, kFree, kPlain,
                      "System: 15 % frei (GDI: 90 % User: 80 %)", 2, Resources(15)},
        IndicatorCase{"Resources15UsedTieToEven", Indicator::Resources, kUsed, kPlain,
                      "System: 85 % belegt (GDI: 10 % User: 20 %)", 19, Resources(15)},
        IndicatorCase{"SwapFree", Indicator::Swap, kFree, kPlain, "Swap: 60 % frei (180.000 KB von 300.000 KB)", 6},
        IndicatorCase{"SwapUsed", Indicator::Swap, kUsed, kPlain, "Swap: 40 % belegt (120.000 KB von 300.000 KB)", 15},
        IndicatorCase{"SwapFreeConverted", Indicator::Swap, kFree, kConvert, "Swap: 60 % frei (175,8 MB von 293 MB)", 6},
        IndicatorCase{"SwapUsedConverted", Indicator::Swap, kUsed, kConvert, "Swap: 40 % belegt (117,2 MB von 293 MB)", 15},
        IndicatorCase{"SwapNothingUsedFree", Indicator::Swap, kFree, kPlain,
                      "Swap: 100 % frei (300.000 KB von 300.000 KB)", 10, Swap(0)},
        IndicatorCase{"SwapNothingUsedUsed", Indicator::Swap, kUsed, kPlain, "Swap: 0 % belegt (0 KB von 300.000 KB)", 11,
                      Swap(0)},
        IndicatorCase{"RamFree", Indicator::Ram, kFree, kPlain, "RAM: 25 % frei (32.768 KB von 131.072 KB)", 2},
        IndicatorCase{"RamUsed", Indicator::Ram, kUsed, kPlain, "RAM: 75 % belegt (98.304 KB von 131.072 KB)", 19},
        IndicatorCase{"RamFreeConverted", Indicator::Ram, kFree, kConvert, "RAM: 25 % frei (32 MB von 128 MB)", 2},
        IndicatorCase{"RamUsedConverted", Indicator::Ram, kUsed, kConvert, "RAM: 75 % belegt (96 MB von 128 MB)", 19},
        IndicatorCase{"RamAllFreeFree", Indicator::Ram, kFree, kPlain, "RAM: 100 % frei (131.072 KB von 131.072 KB)", 10,
                      Ram(131072)},
        IndicatorCase{"RamAllFreeUsed", Indicator::Ram, kUsed, kPlain, "RAM: 0 % belegt (0 KB von 131.072 KB)", 11,
                      Ram(131072)},
        IndicatorCase{"OneProcessorFree", Indicator::Processor, kFree, kPlain, "1 CPU(s) - frei: CPU 1: 63%", 6},
        IndicatorCase{"OneProcessorUsed", Indicator::Processor, kUsed, kPlain, "1 CPU(s) - Auslastung: CPU 1: 37%", 15},
        IndicatorCase{"QuarterLoadTieToEvenFree", Indicator::Processor, kFree, kPlain, "1 CPU(s) - frei: CPU 1: 75%", 8,
                      Loads({0.25})},
        IndicatorCase{"QuarterLoadTieToEvenUsed", Indicator::Processor, kUsed, kPlain,
                      "1 CPU(s) - Auslastung: CPU 1: 25%", 13, Loads({0.25})},
        IndicatorCase{"TwoProcessorsUsed", Indicator::Processor, kUsed, kPlain,
                      "2 CPU(s) - Auslastung: CPU 1: 37% - CPU 2: 12%", 15, Loads({0.37, 0.125})},
        IndicatorCase{"TwoProcessorsFree", Indicator::Processor, kFree, kPlain, "2 CPU(s) - frei: CPU 1: 63% - CPU 2: 88%",
                      6, Loads({0.37, 0.125})},
        IndicatorCase{"PictureFollowsTheFirstProcessor", Indicator::Processor, kUsed, kPlain,
                      "2 CPU(s) - Auslastung: CPU 1: 12% - CPU 2: 37%", 12, Loads({0.125, 0.37})}),
    [](const auto& test) { return std::string(test.param.name); });

using MainFormTick = MainFormFixture;

// Each picture copy makes a new icon: one that stays was not copied again.
std::array<qint64, 4> IconKeys(lumitrax::TfrmMain& form) {
  // cacheKey changes whenever the icon is replaced by a new copy, so equal keys across ticks mean
  // no picture was set again.
  std::array<qint64, 4> keys{};
  for (std::size_t i = 0; i < kAll.size(); ++i) keys[i] = PartsOf(form, kAll[i]).icon->Icon().cacheKey();
  return keys;
}

TEST_F(MainFormTick, SameLevelKeepsThePictureAndAModeSwitchReplacesIt) {
  lumitrax::TfrmMain& form = Form();
  // Before the first tick no indicator is in the tray.
  for (Indicator indicator : kAll) ASSERT_FALSE(PartsOf(form, indicator).icon->IsShown());
  Tick();
  const std::array<qint64, 4> first = IconKeys(form);
  const std::string ramHint = form.imgTrayRAM->Hint();

  // Every figure moves within its level.
  SetRam(131072, 31000);
  // Used levels stay: RAM 100072 of 131072 KB is 76.3 % → 7.6 → 8 → 19, swap 41.7 % → 4 → 15,
  // resources 16 % → 2 → 13 and CPU 38 % → 4 → 15, the same pictures as after the first tick.
  SetSwap(300000, 125000);
  SetResources(84, 90, 80);
  processor.loads = {0.38};
  Tick();
  // Same keys: this tick changed tooltips but copied no picture.
  EXPECT_EQ(IconKeys(form), first);
  EXPECT_NE(form.imgTrayRAM->Hint(), ramHint);
  EXPECT_EQ(form.imgTrayCPU->Hint(), "1 CPU(s) - Auslastung: CPU 1: 38%");
  EXPECT_EQ(form.LastRAMIcon, 19);

  // Switching to free readings changes every level: swap 58.3 % → 6, resources 84 % → 8, RAM 23.7
  // % → 2, CPU 62 % → 6, so each icon gets a new copy.
  lumitrax::ShowFree = true;
  Tick();
  const std::array<qint64, 4> afterSwitch = IconKeys(form);
  for (std::size_t i = 0; i < kAll.size(); ++i) EXPECT_NE(afterSwitch[i], first[i]) << "indicator " << i;
  EXPECT_EQ((std::array{form.LastSwapIcon, form.LastResIcon, form.LastRAMIcon, form.LastCPUIcon}),
            (std::array<std::uint8_t, 4>{6, 8, 2, 6}));
  EXPECT_TRUE(ShowsPicture(*form.imgTrayRAM, *form.imlRAM, 2));
}

// With all four switched off in the ini, the tick still reads the memory snapshot once but queries
// no processor and gives no indicator a picture, tooltip or tray entry.
TEST_F(MainFormTick, WithEveryIndicatorOffOnlyTheSnapshotIsReread) {
  WriteIni("[Icons]\nIconCPU=0\nIconRAM=0\nIconSwap=0\nIconRes=0\n");
  lumitrax::TfrmMain& form = Form();
  const int memoryReads = system.memoryCalls;
  const int probeQueries = processor.queries;

  Tick();

  EXPECT_EQ(system.memoryCalls, memoryReads + 1);
  EXPECT_EQ(processor.queries, probeQueries);
  for (Indicator indicator : kAll) {
    const Parts parts = PartsOf(form, indicator);
    EXPECT_EQ(*parts.last, 200);
    EXPECT_TRUE(parts.icon->Hint().empty());
    EXPECT_TRUE(parts.icon->Icon().isNull());
    EXPECT_FALSE(parts.icon->IsShown());
  }
}

enum class Fault { Snapshot, Probe };

// shown is the exact text of the expected box; updated is read per slot of kAll.
struct FaultCase {
  const char* name;
  Fault fault;
  const char* shown;
  // Which indicators the failing tick still brought up to date, in tick order.
  std::array<bool, 4> updated;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class FailingTick : public MainFormFixture, public testing::WithParamInterface<FaultCase> {
 protected:
  // Switches the case's fault in the fakes: a failing memory read with a message, or a processor
  // query failing with ERROR_ACCESS_DENIED.
  void Inject(bool on) {
    if (GetParam().fault == Fault::Snapshot) {
      system.memoryFailure = on ? std::optional<std::string>("Speicherstatus nicht lesbar") : std::nullopt;
    } else {
      processor.failure = on ? std::optional<long>(platform::ERROR_ACCESS_DENIED) : std::nullopt;
    }
  }
  // Reads the hints in kAll order, so slot i lines up with updated[i].
  std::array<std::string, 4> Hints() {
    std::array<std::string, 4> hints;
    for (std::size_t i = 0; i < kAll.size(); ++i) hints[i] = PartsOf(Form(), kAll[i]).icon->Hint();
    return hints;
  }
};

// The tick ends where it fails: the indicators after that point keep their
// tooltips; a lasting fault is displayed once, and again only after a tick
// that went through.
TEST_P(FailingTick, EndsTheTickAndIsDisplayedOncePerFault) {
  const FaultCase& c = GetParam();
  Tick();
  const std::array<std::string, 4> before = Hints();
  // Every reading differs from the first tick's, so a changed hint shows exactly which indicators
  // the failing tick still reached.
  SetRam(131072, 65536);
  SetSwap(300000, 30000);
  SetResources(50, 50, 50);
  processor.loads = {0.5};
  Inject(true);

  // Two ticks under the same fault; the expectation below allows only one box for both.
  TimerTick();
  TimerTick();

  // An error box with OK only; the snapshot message gains a final period, and the probe message
  // carries code 5, the value of ERROR_ACCESS_DENIED.
  const ShownBox expected{c.shown, "Lumitrax", framework::MB_OK | framework::MB_ICONERROR};
  EXPECT_EQ(boxes, std::vector<ShownBox>{expected});
  const std::array<std::string, 4> after = Hints();
  for (std::size_t i = 0; i < kAll.size(); ++i)
    EXPECT_EQ(after[i] != before[i], c.updated[i]) << "indicator " << i << ": " << after[i];

  // A tick that goes through, with the processor at 0.5 load, rearms the display, so the same
  // fault then shows a second box.
  Inject(false);
  TimerTick();
  EXPECT_EQ(Form().imgTrayCPU->Hint(), "1 CPU(s) - Auslastung: CPU 1: 50%");
  Inject(true);
  TimerTick();
  EXPECT_EQ(boxes, (std::vector<ShownBox>{expected, expected}));
}

// A snapshot failure comes before any indicator, so none is updated; a probe failure comes after
// swap, resources and RAM, so only the processor keeps its old hint.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailingTick,
    testing::Values(FaultCase{"InTheSnapshot", Fault::Snapshot, "Speicherstatus nicht lesbar.", {false, false, false, false}},
                    FaultCase{"InTheProcessorProbe", Fault::Probe,
                              "Unable to query the performance data (error 5)", {true, true, true, false}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace app_test
