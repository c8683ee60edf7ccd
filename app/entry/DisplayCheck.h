#pragma once
// Qt aborts when it cannot reach a display, and ends the process when the
// display goes; the program says so.
#include <optional>
#include <string>

namespace lumitrax {

// Why no display can be reached, or nothing when one can.
std::optional<std::string> DisplayProblem();

// Says why the program ends when Qt ends it because the X server went (Qt's
// own warning is English and names no program). Once, after the application
// object is made.
void ExplainDisplayLossAtExit();

}  // namespace lumitrax
