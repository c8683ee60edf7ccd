#include "framework/Language.h"

#include <cstdlib>
#include <optional>
#include <string_view>

namespace framework {

namespace {

// "en", "en_GB.UTF-8", "de_AT@euro"; nullopt for a language the program does not speak.
std::optional<Language> LanguageOf(std::string_view name) {
  const std::string_view code = name.substr(0, name.find_first_of("_.@"));
  if (code == "en") return Language::English;
  if (code == "de") return Language::German;
  return std::nullopt;
}

bool IsCLocale(std::string_view locale) { return locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0; }

}  // namespace

Language LanguageFromEnvironment(const EnvironmentLookup& lookup) {
  const auto value = [&lookup](const char* name) -> std::string_view {
    const char* text = lookup(name);
    return text ? text : "";
  };
  std::string_view locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = value(name);
    if (!locale.empty()) break;
  }
  if (locale.empty() || IsCLocale(locale)) return Language::German;
  std::string_view list = value("LANGUAGE");
  if (list.empty()) list = locale;
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    if (const auto language = LanguageOf(list.substr(0, colon))) return *language;
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  return Language::German;
}

Language LanguageFromEnvironment() {
  return LanguageFromEnvironment([](const char* name) { return static_cast<const char*>(std::getenv(name)); });
}

}  // namespace framework
