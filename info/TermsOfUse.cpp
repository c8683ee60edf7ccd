#include "info/TermsOfUse.h"

namespace lumitrax {

// One sentence a line: the memo wraps them to its width.
std::string TermsOfUse(std::string_view webAddress, std::string_view mailAddress) {
  std::string text =
      "Lumitrax \u2013 Nutzungsbedingungen\n"
      "\n"
      "Lumitrax ist Freeware.\n"
      "Sie d\u00fcrfen das Programm kostenlos privat und gewerblich nutzen.\n"
      "\n"
      "Haftungsausschluss\n"
      "Das Programm wird so zur Verf\u00fcgung gestellt, wie es ist, ohne jede Gew\u00e4hrleistung.\n"
      "Der Autor haftet nicht f\u00fcr Sch\u00e4den an Hard- und Software, f\u00fcr Datenverluste oder f\u00fcr "
      "andere Folgen, die aus der Benutzung oder der Unm\u00f6glichkeit der Benutzung entstehen.\n"
      "Die Benutzung erfolgt auf eigene Gefahr.\n"
      "\n"
      "Weitergabe\n"
      "Sie d\u00fcrfen Lumitrax beliebig weitergeben, wenn alle Dateien vollst\u00e4ndig und unver\u00e4ndert "
      "bleiben.\n"
      "F\u00fcr die Weitergabe darf kein Geld verlangt werden, ausgenommen eine Geb\u00fchr f\u00fcr den "
      "Datentr\u00e4ger.\n"
      "Die Aufnahme in Sammlungen auf CD-ROM oder im Internet ist erlaubt.\n"
      "\u00dcber eine kurze Nachricht freuen wir uns.\n"
      "\n"
      "Fragen, Anregungen und Fehlerberichte sind willkommen:\n"
      "\n"
      "Internet: ";
  text += webAddress;
  text += "\ne-Mail: ";
  text += mailAddress;
  return text;
}

}  // namespace lumitrax
