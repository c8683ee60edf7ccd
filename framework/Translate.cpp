#include "framework/Translate.h"

#include <QTranslator>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

namespace framework {

namespace {

struct State {
  Language language = Language::German;
  std::unique_ptr<QTranslator> catalogue;
  // Keyed by the literals' addresses: every marked text is a literal.
  struct KeyHash {
    std::size_t operator()(const std::pair<const char*, const char*>& key) const {
      return std::hash<const char*>()(key.first) * 31 + std::hash<const char*>()(key.second);
    }
  };
  std::unordered_map<std::pair<const char*, const char*>, std::string, KeyHash> texts;
};

State& Current() {
  static State state;
  return state;
}

}  // namespace

void UseLanguage(Language language) {
  State& state = Current();
  state.language = language;
  state.texts.clear();
  state.catalogue.reset();
  if (language == Language::German) return;
  auto catalogue = std::make_unique<QTranslator>();
  // Built into the program (translations/CMakeLists.txt); a catalogue that is
  // missing leaves the German texts.
  if (catalogue->load(QStringLiteral(":/translations/lumitrax_en.qm"))) state.catalogue = std::move(catalogue);
}

Language LanguageInUse() { return Current().language; }

const std::string& Translate(const char* context, const char* source) {
  State& state = Current();
  const auto [found, inserted] = state.texts.try_emplace({context, source});
  if (inserted) {
    const QString text = state.catalogue ? state.catalogue->translate(context, source) : QString();
    found->second = text.isEmpty() ? std::string(source) : text.toStdString();
  }
  return found->second;
}

std::string Arg(std::string_view text, std::string_view value) {
  std::string result(text);
  if (const std::size_t at = result.find("%1"); at != std::string::npos) result.replace(at, 2, value);
  return result;
}

}  // namespace framework
