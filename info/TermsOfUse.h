#pragma once
// The terms of use shown in the info window's memo.
#include <string>
#include <string_view>

namespace lumitrax {

// The terms of use in the language in use, one memo line per text line, ending with the
// maker's web and mail addresses.
std::string TermsOfUse(std::string_view webAddress, std::string_view mailAddress);

}  // namespace lumitrax
