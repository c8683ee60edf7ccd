#include "info/TermsOfUse.h"

#include "framework/Translate.h"

namespace lumitrax {

// One sentence a line: the memo wraps them to its width.
std::string TermsOfUse(std::string_view webAddress, std::string_view mailAddress) {
  std::string text =
      framework::Translate("TermsOfUse",
                           "Lumitrax – Nutzungsbedingungen\n"
                           "\n"
                           "Lumitrax ist Freeware.\n"
                           "Sie dürfen das Programm kostenlos privat und gewerblich nutzen.\n"
                           "\n"
                           "Haftungsausschluss\n"
                           "Das Programm wird so zur Verfügung gestellt, wie es ist, ohne jede Gewährleistung.\n"
                           "Der Autor haftet nicht für Schäden an Hard- und Software, für Datenverluste oder für "
                           "andere Folgen, die aus der Benutzung oder der Unmöglichkeit der Benutzung entstehen.\n"
                           "Die Benutzung erfolgt auf eigene Gefahr.\n"
                           "\n"
                           "Weitergabe\n"
                           "Sie dürfen Lumitrax beliebig weitergeben, wenn alle Dateien vollständig und unverändert "
                           "bleiben.\n"
                           "Für die Weitergabe darf kein Geld verlangt werden, ausgenommen eine Gebühr für den "
                           "Datenträger.\n"
                           "Die Aufnahme in Sammlungen auf CD-ROM oder im Internet ist erlaubt.\n"
                           "Über eine kurze Nachricht freuen wir uns.\n"
                           "\n"
                           "Fragen, Anregungen und Fehlerberichte sind willkommen:\n"
                           "\n"
                           "Internet: ");
  text += webAddress;
  text += framework::Translate("TermsOfUse", "\ne-Mail: ");
  text += mailAddress;
  return text;
}

}  // namespace lumitrax
