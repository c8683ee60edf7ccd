#pragma once
// The texts of the user interface in the language in use. A text is marked
// where it is written, as framework::Translate("Context", "German text"), so
// that lupdate finds it for the English catalogue in translations/.
#include <string>
#include <string_view>

#include "framework/Language.h"

namespace framework {

// Loads the language's catalogue. Needs no QApplication, so that the errors of
// the start speak the same language as the windows.
void UseLanguage(Language language);
Language LanguageInUse();
// The German source or its translation. After the first call for a text it
// costs a lookup and no allocation (the tick builds its tooltips from these);
// the reference stays valid until the language changes. The texts are known
// by their addresses: context and source are literals, or live as long.
const std::string& Translate(const char* context, const char* source);
// text with its %1 replaced by value.
std::string Arg(std::string_view text, std::string_view value);

}  // namespace framework
