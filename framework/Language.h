#pragma once
// The language of the user interface. The program's texts are written in
// German; English comes from a catalogue. Every other language, and the C
// locale, gets the German texts.
#include <functional>

namespace framework {

enum class Language { German, English };

using EnvironmentLookup = std::function<const char*(const char* name)>;

// As gettext picks a catalogue for messages: the locale is the first of
// LC_ALL, LC_MESSAGES and LANG that is set; in the C or POSIX locale the texts
// are untranslated, otherwise LANGUAGE, a list like "en_GB:de", when set, and
// the locale when not. The first entry that names a language of the program
// decides.
Language LanguageFromEnvironment(const EnvironmentLookup& lookup);
Language LanguageFromEnvironment();

}  // namespace framework
