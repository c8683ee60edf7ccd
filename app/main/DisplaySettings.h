#pragma once
// The display settings of the main unit, named after their keys in the
// settings file. The settings file sets them, the settings window changes
// them, and the indicators read them on every tick.
#include <string>

namespace lumitrax {

inline bool ConvertValues = false;
inline bool ShowFree = false;
inline bool ShowSomeNiceMessages = false;
inline bool Logging = false;
inline std::string LogFile;

}  // namespace lumitrax
