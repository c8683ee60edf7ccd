#include "app/entry/DisplayCheck.h"

#include <cstdio>
#include <cstdlib>

#include "framework/Translate.h"
#include "tray/x11/X11Display.h"

namespace lumitrax {

namespace {
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}
}  // namespace

std::optional<std::string> DisplayProblem() {
  const std::string platform = Env("QT_QPA_PLATFORM");
  if (!platform.empty() && platform.rfind("xcb", 0) != 0) return std::nullopt;  // Qt checks its own choice
  if (platform.empty() && !Env("WAYLAND_DISPLAY").empty()) return std::nullopt;
  if (Env("DISPLAY").empty())
    return framework::Translate("main", "keine grafische Anzeige erreichbar (DISPLAY ist nicht gesetzt)");
  if (!tray::X11DisplayAnswers())
    return framework::Arg(
        framework::Translate("main", "keine grafische Anzeige erreichbar (X-Server unter DISPLAY=%1 antwortet nicht)"),
        Env("DISPLAY"));
  return std::nullopt;
}

void ExplainDisplayLossAtExit() {
  // Made now: at exit the catalogue may be gone already.
  static const std::string message = framework::Arg(
      framework::Translate("main",
                           "die Verbindung zur grafischen Anzeige ist abgebrochen (X-Server unter DISPLAY=%1 beendet); "
                           "Lumitrax endet"),
      Env("DISPLAY"));
  std::atexit([] {
    if (tray::X11ConnectionBroken()) std::fprintf(stderr, "lumitrax: %s\n", message.c_str());
  });
}

}  // namespace lumitrax
