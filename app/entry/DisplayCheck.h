#pragma once
// Qt aborts when it cannot reach a display; the program says so and exits.
#include <optional>
#include <string>

namespace lumitrax {

// Why no display can be reached, or nothing when one can.
std::optional<std::string> DisplayProblem();

}  // namespace lumitrax
