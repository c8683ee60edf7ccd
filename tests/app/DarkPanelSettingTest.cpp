// DarkPanel in [Icons]: read at start, never written; on, the tray pictures
// carry the light outline that keeps them visible on a black panel.
#include <gtest/gtest.h>

#include <string>

#include <QImage>

#include "support/MainFormFixture.h"
#include "framework/Actions.h"
#include "tray/TrayIcon.h"

namespace app_test {
namespace {

struct DarkPanelCase {
  const char* name;
  const char* ini;
  bool outlined;
};

void PrintTo(const DarkPanelCase& c, std::ostream* os) { *os << c.name; }

class DarkPanelSetting : public MainFormFixture, public testing::WithParamInterface<DarkPanelCase> {};

TEST_P(DarkPanelSetting, OutlinesTheTrayPicturesOnlyWhenOn) {
  WriteIni(GetParam().ini);
  lumitrax::TfrmMain& form = Form();
  Tick();
  // A pixel the design leaves transparent, beside a black one of the emblem.
  struct Beside {
    tray::TRxTrayIcon* icon;
    int x, y;
  };
  for (const Beside& b : {Beside{form.imgTrayCPU, 0, 8}, Beside{form.imgTrayRAM, 1, 15}, Beside{form.imgTraySwap, 9, 12}}) {
    const QImage picture = b.icon->Icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(picture.pixel(b.x, b.y), GetParam().outlined ? 0xFFC0C0C0 : 0u) << b.x << "," << b.y;
  }
  form.actWriteIni->Execute();
  const std::string saved = TryReadFile(IniPath()).value_or("");
  EXPECT_EQ(saved.find("DarkPanel") != std::string::npos, std::string(GetParam().ini).find("DarkPanel") != std::string::npos)
      << "kept as the user wrote it, never added:\n" << saved;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DarkPanelSetting,
    testing::Values(DarkPanelCase{"Unset", "[Icons]\nIconCPU=1\n", false},
                    DarkPanelCase{"On", "[Icons]\nDarkPanel=1\n", true},
                    DarkPanelCase{"Off", "[Icons]\nDarkPanel=0\n", false},
                    DarkPanelCase{"InTheWrongSection", "[System]\nDarkPanel=1\n", false}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace app_test
