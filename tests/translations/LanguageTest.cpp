// Which language the environment asks for, read as gettext reads it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "framework/Language.h"

namespace {

using framework::Language;
using Environment = std::map<std::string, std::string>;

// Runs LanguageFromEnvironment against a fixed map rather than the process environment, so each
// case sees only the variables it lists and nothing the test runner inherited.
Language LanguageOf(const Environment& environment) {
  return framework::LanguageFromEnvironment([&environment](const char* name) -> const char* {
    // A name missing from the map yields nullptr, which is how an unset variable reaches the
    // lookup; a name present with an empty value yields an empty string, as in the empty LC_ALL
    // case. The pointer stays valid while the caller's map lives.
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  });
}

// One row of the table: what labels a failure, environment holds only the variables set, and
// expected is the language the lookup must give.
struct Case {
  const char* what;
  Environment environment;
  Language expected;
};

TEST(LanguageFromEnvironment, FollowsTheMessagesLocaleAsGettextDoes) {
  // The rows trace the order: LC_ALL, then LC_MESSAGES, then LANG pick the locale. C, POSIX,
  // C.UTF-8 or no locale at all give German and make LANGUAGE count for nothing. Otherwise
  // LANGUAGE is read left to right, and the first entry with a catalogue wins: "fr:en_GB:de" skips
  // fr and gives English. "eng_XX" gives German, so English must be the whole language part, not a
  // prefix.
  const Case cases[] = {
      {"nothing set", {}, Language::German},
      {"English locale", {{"LANG", "en_US.UTF-8"}}, Language::English},
      {"English without a region", {{"LANG", "en"}}, Language::English},
      {"British, with a modifier", {{"LANG", "en_GB.UTF-8@euro"}}, Language::English},
      {"German locale", {{"LANG", "de_DE.UTF-8"}}, Language::German},
      {"a language without a catalogue", {{"LANG", "fr_FR.UTF-8"}}, Language::German},
      {"a name that only begins like English", {{"LANG", "eng_XX.UTF-8"}}, Language::German},
      {"C", {{"LANG", "C"}}, Language::German},
      {"POSIX", {{"LC_ALL", "POSIX"}}, Language::German},
      {"C.UTF-8", {{"LANG", "C.UTF-8"}}, Language::German},
      {"LC_ALL before LC_MESSAGES and LANG",
       {{"LC_ALL", "en_US.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "de_DE.UTF-8"}},
       Language::English},
      {"LC_MESSAGES before LANG", {{"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "en_US.UTF-8"}}, Language::German},
      {"an empty LC_ALL counts as unset", {{"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}}, Language::English},
      {"LC_ALL=C hides LANG", {{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, Language::German},
      {"LANGUAGE before the locale", {{"LANGUAGE", "en"}, {"LANG", "de_DE.UTF-8"}}, Language::English},
      {"LANGUAGE's first language the program speaks",
       {{"LANGUAGE", "fr:en_GB:de"}, {"LANG", "fr_FR.UTF-8"}},
       Language::English},
      {"LANGUAGE naming German first", {{"LANGUAGE", "de:en"}, {"LANG", "en_US.UTF-8"}}, Language::German},
      {"LANGUAGE with no language of the program", {{"LANGUAGE", "fr:it"}, {"LANG", "en_US.UTF-8"}}, Language::German},
      {"LANGUAGE with empty entries", {{"LANGUAGE", "::en"}, {"LANG", "fr_FR.UTF-8"}}, Language::English},
      {"LANGUAGE ignored in the C locale", {{"LANGUAGE", "en"}, {"LC_ALL", "C.UTF-8"}}, Language::German},
      {"LANGUAGE ignored with no locale at all", {{"LANGUAGE", "en"}}, Language::German},
  };
  // Every row runs even after one fails, and what names the failing row.
  for (const Case& c : cases) EXPECT_EQ(LanguageOf(c.environment), c.expected) << c.what;
}

}  // namespace
