#pragma once
// The indicators' text helpers: the integer out of a snapshot text such as
// "85 %" or "131072 KB", the icon level of a percentage, and a size in KB as
// the tooltips and the log show it.
#include <cstdint>
#include <string>
#include <string_view>

namespace lumitrax {

// The integer of the text, read the way a strict integer parse does when each
// character that stops it is deleted and the parse retried: leading blanks,
// one sign, a hexadecimal prefix ("$", "x", "X", "0x", "0X"), then the digits;
// every other character is passed over. "85 %" gives 85, "- 12" gives -12.
// A text without any digit gives 0. Values beyond the 32-bit range saturate.
std::int32_t STI(std::string_view text);

// The level 0..10 of a percentage text: the percentage in tenths, rounded to
// the nearest integer with ties to the even one ("25 %" gives 2, "35 %" 4).
std::int32_t GetIconNumber(std::string_view text);

// A figure in KB as display text: "65.536 KB"; with ConvertValues on, above
// 1000 KB in MB and above 1000 MB in GB, in tenths rounded with ties to even
// ("1,2 MB", "64 MB", "1.000 MB", "1,5 GB"). The fraction takes the locale's
// decimal separator. Thousands are grouped with "." in every locale
// ("1.024.000 KB"); only where the decimal separator is "." itself the
// integer part of a MB or GB figure is not grouped ("1000 MB", "97.7 MB").
std::string ValueConvert(std::string_view text);

}  // namespace lumitrax
