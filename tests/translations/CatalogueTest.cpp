// The English catalogue as the program loads it: built from the tree's .ts
// file into the program, every text translated, the German sources kept
// wherever English is not in use.
#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>
#include <list>
#include <string>
#include <vector>

#include "framework/Translate.h"

namespace {

using framework::Language;

struct Entry {
  std::string context, source, translation;
};

// Reads the .ts file in document order: each <name> sets the context for the <source> entries that
// follow, and each <translation> fills in the entry just started. A file that cannot be opened
// fails the test, but it still returns an empty list.
std::vector<Entry> CatalogueEntries() {
  QFile file(QStringLiteral(LUMITRAX_CATALOGUE));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << LUMITRAX_CATALOGUE;
  QXmlStreamReader xml(&file);
  std::vector<Entry> entries;
  std::string context;
  while (!xml.atEnd()) {
    // Only start tags matter; text, end tags and other tokens are skipped.
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"name")
      context = xml.readElementText().toStdString();
    else if (xml.name() == u"source")
      entries.push_back({context, xml.readElementText().toStdString(), {}});
    else if (xml.name() == u"translation")
      entries.back().translation = xml.readElementText().toStdString();
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return entries;
}

// The destructor switches back to German, so every test begins in German whatever the one before
// it chose.
class Catalogue : public ::testing::Test {
 protected:
  ~Catalogue() override { framework::UseLanguage(Language::German); }
};

TEST_F(Catalogue, EveryTextOfTheTreesCatalogueIsBuiltIntoTheProgram) {
  const std::vector<Entry> entries = CatalogueEntries();
  // More than 50 entries rules out a catalogue that was read empty or only partly.
  ASSERT_GT(entries.size(), 50u);
  framework::UseLanguage(Language::English);
  ASSERT_EQ(framework::LanguageInUse(), Language::English);
  for (const Entry& e : entries) {
    EXPECT_FALSE(e.translation.empty()) << e.context << ": " << e.source;
    // Each text is looked up by its own context, since the same source can differ from one context
    // to another.
    EXPECT_EQ(framework::Translate(e.context.c_str(), e.source.c_str()), e.translation)
        << e.context << ": " << e.source;
  }
}

// No language is set here, so this runs in German, the state the fixture restores after each test.
TEST_F(Catalogue, GermanIsTheSourceItself) {
  for (const Entry& e : CatalogueEntries()) {
    EXPECT_EQ(framework::Translate(e.context.c_str(), e.source.c_str()), e.source);
  }
}

TEST_F(Catalogue, TheMenuAndItsTooltipWords) {
  struct Case {
    Language language;
    const char* source;
    const char* expected;
  };
  // Each source is checked in German and in English; the leading space and the " (" in the tooltip
  // fragment must come back unchanged.
  const Case cases[] = {
      {Language::German, "&Einstellungen", "&Einstellungen"},
      {Language::English, "&Einstellungen", "&Settings"},
      {Language::German, "&Info über ...", "&Info über ..."},
      {Language::English, "&Info über ...", "&About ..."},
      {Language::German, "&Beenden", "&Beenden"},
      {Language::English, "&Beenden", "&Quit"},
      {Language::German, " % belegt (", " % belegt ("},
      {Language::English, " % belegt (", " % used ("},
  };
  for (const Case& c : cases) {
    framework::UseLanguage(c.language);
    EXPECT_EQ(framework::Translate("TfrmMain", c.source), c.expected) << c.source;
  }
}

TEST_F(Catalogue, ATextTheCatalogueLacksStaysGerman) {
  framework::UseLanguage(Language::English);
  // The source comes back unchanged both for a text the catalogue lacks and for a known text
  // looked up under a context it is not listed in.
  EXPECT_EQ(framework::Translate("TfrmMain", "Nicht im Katalog"), "Nicht im Katalog");
  // The same text in another context is another entry.
  EXPECT_EQ(framework::Translate("TfrmInfo", "&Beenden"), "&Beenden");
}

TEST_F(Catalogue, ChangingTheLanguageRenewsTextsAlreadyAskedFor) {
  // The same pointer is asked for twice, so the second answer shows that a switch of language is
  // applied to texts that were already translated.
  static const char* const kQuit = "&Beenden";
  framework::UseLanguage(Language::English);
  EXPECT_EQ(framework::Translate("TfrmMain", kQuit), "&Quit");
  framework::UseLanguage(Language::German);
  EXPECT_EQ(framework::Translate("TfrmMain", kQuit), "&Beenden");
}

TEST(Arg, PutsTheValueInPlaceOfTheFirstMarker) {
  // The value is inserted as it is and not scanned again, so the "%1" inside it stays; an empty
  // value gives an empty text, and a text without a marker comes back unchanged.
  EXPECT_EQ(framework::Arg("Datei %1 fehlt", "a%1b"), "Datei a%1b fehlt");
  EXPECT_EQ(framework::Arg("%1", ""), "");
  EXPECT_EQ(framework::Arg("ohne Marke", "x"), "ohne Marke");
}

}  // namespace
