// The refresh tick and the four indicators.
#include <charconv>
#include <exception>
#include <initializer_list>
#include <utility>

#include "app/main/CpuFigures.h"
#include "app/main/DisplaySettings.h"
#include "app/main/PictureIndex.h"
#include "app/main/ValueText.h"
#include "app/main/untMain.h"
#include "framework/Application.h"
#include "framework/Exception.h"
#include "framework/FormatSettings.h"
#include "framework/ImageList.h"
#include "framework/LocalTime.h"
#include "framework/TextFile.h"
#include "framework/Translate.h"
#include "tray/TrayIcon.h"
#include "measure/sysinfo.h"
#include "measure/untCPU.h"


namespace lumitrax {

using framework::Translate;
using measure::TSysInfo;

namespace {

// Appends an integer in plain decimal.
void AppendInt(std::string& text, long long value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, end);
}

std::string Decimal(long long value) {
  std::string text;
  AppendInt(text, value);
  return text;
}

void Append(std::string& text, std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) text += piece;
}

// Copies the picture into the tray icon only when its index changed: each copy
// repaints the tray.
void ShowPicture(tray::TRxTrayIcon& icon, const framework::TImageList& images, std::uint8_t index,
                 std::uint8_t& lastIndex) {
  if (index == lastIndex) return;
  icon.SetIcon(images.GetIcon(index));
  lastIndex = index;
}

}  // namespace

void TfrmMain::actCheckExecute() {
  infSystem->Refresh();
  if (imgTraySwap->Active()) GetSwapInfo();
  if (imgTrayRes->Active()) GetSystemInfo();
  if (imgTrayRAM->Active()) GetRAMInfo();
  if (imgTrayCPU->Active()) GetCPUInfo();
  // A tick that went through ends a lasting fault: its next report is shown again.
  framework::Application().ClearRepeatedException();
  if (logFault_) std::rethrow_exception(std::exchange(logFault_, nullptr));
}

bool TfrmMain::LogWanted() const { return Logging && logText_->IsOpen(); }

// A disk that stays full must not stop the indicators: the lines it does not
// take are dropped, and the fault is reported once, when the log begins to
// fail, not again until the log has taken text again.
template <typename Write>
void TfrmMain::WriteLog(Write write) {
  const bool wasFailing = logText_->Failing();
  try {
    write(*logText_);
  } catch (const framework::EInOutError&) {
    if (!wasFailing && !logFault_) logFault_ = std::current_exception();
  }
}

void TfrmMain::WriteLogLine(std::initializer_list<std::string_view> pieces) {
  logLine_.clear();
  framework::AppendLongTime(logLine_, framework::CurrentLocalTime());
  Append(logLine_, pieces);
  WriteLog([this](framework::TTextFile& log) { log.Writeln(logLine_); });
}

void TfrmMain::GetSwapInfo() {
  const TSysInfo& s = *infSystem;
  const std::string total = ValueConvert(s.SwapFileSetting());
  line_.clear();
  if (ShowFree) {
    const std::string percent = Decimal(100 - STI(s.SwapFileUsage()));
    const std::string freeSize =
        ValueConvert(Decimal(static_cast<long long>(STI(s.SwapFileSetting())) - STI(s.SwapFileSize())));
    Append(line_, {Translate("TfrmMain", "Swap: "), percent, Translate("TfrmMain", " % frei ("), freeSize,
                   Translate("TfrmMain", " von "), total, ")"});
    if (LogWanted()) WriteLogLine({" SWP FRE ", percent, " % (", freeSize, " / ", total, ")"});
  } else {
    const std::string used = ValueConvert(s.SwapFileSize());
    Append(line_, {Translate("TfrmMain", "Swap: "), s.SwapFileUsage(), Translate("TfrmMain", " belegt ("), used,
                   Translate("TfrmMain", " von "), total, ")"});
    if (LogWanted()) WriteLogLine({" SWP USE ", s.SwapFileUsage(), " (", used, " / ", total, ")"});
  }
  const std::int32_t level = GetIconNumber(s.SwapFileUsage());
  ShowPicture(*imgTraySwap, *imlSwap, PictureOfUsedLevel(level, ShowFree), LastSwapIcon);
  imgTraySwap->SetHint(line_);
}

void TfrmMain::GetSystemInfo() {
  const TSysInfo& s = *infSystem;
  line_.clear();
  if (ShowFree) {
    Append(line_, {Translate("TfrmMain", "System: "), s.FreeSystemRes(), Translate("TfrmMain", " frei (GDI: "),
                   s.FreeGDIRes(), Translate("TfrmMain", " User: "), s.FreeUserRes(), ")"});
    if (LogWanted())
      WriteLogLine({" RES FRE ", s.FreeSystemRes(), " (GDI: ", s.FreeGDIRes(), " User: ", s.FreeUserRes(), ")"});
  } else {
    const std::string system = Decimal(100 - STI(s.FreeSystemRes()));
    const std::string gdi = Decimal(100 - STI(s.FreeGDIRes()));
    const std::string user = Decimal(100 - STI(s.FreeUserRes()));
    Append(line_, {Translate("TfrmMain", "System: "), system, Translate("TfrmMain", " % belegt (GDI: "), gdi,
                   Translate("TfrmMain", " % User: "), user, " %)"});
    if (LogWanted()) WriteLogLine({" RES USE ", system, " % (GDI: ", gdi, " % User: ", user, " %)"});
  }
  const std::int32_t level = GetIconNumber(s.FreeSystemRes());
  ShowPicture(*imgTrayRes, *imlRes, PictureOfFreeLevel(level, ShowFree), LastResIcon);
  imgTrayRes->SetHint(line_);
}

void TfrmMain::GetRAMInfo() {
  const TSysInfo& s = *infSystem;
  const std::string total = ValueConvert(s.MemTotal());
  line_.clear();
  if (ShowFree) {
    const std::string available = ValueConvert(s.MemAvailable());
    Append(line_, {Translate("TfrmMain", "RAM: "), s.MemUsage(), Translate("TfrmMain", " frei ("), available,
                   Translate("TfrmMain", " von "), total, ")"});
    if (LogWanted()) WriteLogLine({" RAM FRE ", s.MemUsage(), " (", available, " / ", total, ")"});
  } else {
    const std::string percent = Decimal(100 - STI(s.MemUsage()));
    const std::string used = ValueConvert(Decimal(static_cast<long long>(STI(s.MemTotal())) - STI(s.MemAvailable())));
    Append(line_, {Translate("TfrmMain", "RAM: "), percent, Translate("TfrmMain", " % belegt ("), used,
                   Translate("TfrmMain", " von "), total, ")"});
    if (LogWanted()) WriteLogLine({" RAM USE ", percent, " % (", used, " / ", total, ")"});
  }
  const std::int32_t level = GetIconNumber(s.MemUsage());
  ShowPicture(*imgTrayRAM, *imlRAM, PictureOfFreeLevel(level, ShowFree), LastRAMIcon);
  imgTrayRAM->SetHint(line_);
}

void TfrmMain::GetCPUInfo() {
  measure::TakeProcessorSample();
  const std::int32_t count = measure::QueryProcessorCount();
  line_.clear();
  AppendInt(line_, count);
  line_ += ShowFree ? Translate("TfrmMain", " CPU(s) - frei:") : Translate("TfrmMain", " CPU(s) - Auslastung:");
  for (std::int32_t i = 0; i < count; ++i) {
    line_ += " CPU ";
    AppendInt(line_, i + 1);
    line_ += ": ";
    AppendInt(line_, CpuPercent(measure::QueryProcessorLoad(i), ShowFree));
    line_ += '%';
    if (i != count - 1) line_ += " -";
  }
  if (LogWanted()) {
    logLine_.clear();
    framework::AppendLongTime(logLine_, framework::CurrentLocalTime());
    logLine_ += ShowFree ? " CPU FRE " : " CPU USE ";
    WriteLog([this, count](framework::TTextFile& log) {
      log.Write(logLine_);
      std::string item;
      for (std::int32_t i = 0; i < count; ++i) {
        item = "CPU ";
        AppendInt(item, i + 1);
        item += ": ";
        AppendInt(item, CpuPercent(measure::QueryProcessorLoad(i), ShowFree));
        item += "% ";
        log.Write(item);
      }
      log.Writeln();
    });
  }
  imgTrayCPU->SetHint(line_);
  ShowPicture(*imgTrayCPU, *imlCPU, CpuPictureIndex(measure::QueryProcessorLoad(0), ShowFree), LastCPUIcon);
}

}  // namespace lumitrax
