// The player's words: the language a locale chooses, the look-up with its fall-back to English, the places
// filled in a text, and the generated catalogues' order that the look-up depends on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "base/Words.h"
#include "base/WordsTable.h"

namespace {

// Sets environment variables for one test and puts back what was there.
class TEnvironment {
 public:
  ~TEnvironment() {
    for (const auto& [Name, Value] : Saved) {
      if (Value)
        setenv(Name.c_str(), Value->c_str(), 1);
      else
        unsetenv(Name.c_str());
    }
    SetLanguage(LanguageOfEnvironment());
  }
  void Set(const char* Name, const char* Value) {
    const char* Old = std::getenv(Name);
    Saved.emplace_back(Name, Old ? std::optional<std::string>(Old) : std::nullopt);
    if (Value)
      setenv(Name, Value, 1);
    else
      unsetenv(Name);
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> Saved;
};

TEST(Words, LocaleNamesChooseTheirCatalogue) {
  const struct {
    const char* Locale;
    const char* Language;
  } Cases[] = {
      {"ko_KR.UTF-8", "ko"}, {"ko_KR.eucKR", "ko"},
      {"ko", "ko"},          {"ko_KR@euro", "ko"},
      {"ko-KR", "ko"},       {"C", ""},
      {"POSIX", ""},         {"C.UTF-8", ""},
      {"en_US.UTF-8", ""},   {"", ""},
      {"kor", ""},           {"k", ""},
      {".UTF-8", ""},        {"ja_JP.UTF-8", ""},
  };
  for (const auto& Case : Cases) EXPECT_EQ(LanguageOfLocale(Case.Locale), Case.Language) << Case.Locale;
}

TEST(Words, TheFirstLocaleVariableSetDecides) {
  TEnvironment Environment;
  Environment.Set("LC_ALL", nullptr);
  Environment.Set("LC_MESSAGES", nullptr);
  Environment.Set("LANG", "ko_KR.UTF-8");
  EXPECT_EQ(LanguageOfEnvironment(), "ko");
  Environment.Set("LC_MESSAGES", "C");
  EXPECT_EQ(LanguageOfEnvironment(), "");  // LC_MESSAGES before LANG
  Environment.Set("LC_ALL", "ko_KR.UTF-8");
  EXPECT_EQ(LanguageOfEnvironment(), "ko");  // LC_ALL before both
  Environment.Set("LC_ALL", "");             // set but empty: as if unset
  EXPECT_EQ(LanguageOfEnvironment(), "");
}

TEST(Words, KoreanWhereTheCatalogueHasItEnglishOtherwise) {
  TEnvironment Environment;
  SetLanguage("ko");
  EXPECT_EQ(CurrentLanguage(), "ko");
  EXPECT_STREQ(Tr("OK"), "확인");
  EXPECT_EQ(Tr(std::string_view("OK")), "확인");
  const char* Unknown = "A message no catalogue has";
  EXPECT_EQ(Tr(Unknown), Unknown);  // the id itself, not a copy
  EXPECT_EQ(Tr(std::string_view("OKAY")), "OKAY");
  EXPECT_EQ(Tr(std::string_view("O")), "O");
  SetLanguage("");
  EXPECT_EQ(CurrentLanguage(), "");
  EXPECT_STREQ(Tr("OK"), "OK");
  SetLanguage("xx");  // no such catalogue: English
  EXPECT_STREQ(Tr("OK"), "OK");
}

TEST(Words, PlacesAreFilledInTheTranslationsOrder) {
  EXPECT_EQ(Filled("{1} in {2}.", {"Saved", "slot 3"}), "Saved in slot 3.");
  EXPECT_EQ(Filled("{2}에 {1}", {"저장", "슬롯 3"}), "슬롯 3에 저장");
  EXPECT_EQ(Filled("{1}{1}", {"a"}), "aa");
  EXPECT_EQ(Filled("{3} {0} {x} {1", {"a"}), "{3} {0} {x} {1");  // not a place, or no value for it
  EXPECT_EQ(Filled("{1}", {"{2}"}), "{2}");                      // a value is never read as places
  EXPECT_EQ(Filled("", {}), "");
}

TEST(Words, CataloguesAreSortedAsTheLookUpSearchesThem) {
  ASSERT_FALSE(Catalogues().empty());
  for (const TCatalogue& Catalogue : Catalogues()) {
    ASSERT_GT(Catalogue.Count, 0u) << Catalogue.Language;
    for (size_t I = 1; I < Catalogue.Count; ++I)
      EXPECT_LT(std::string_view(Catalogue.Words[I - 1].Id), std::string_view(Catalogue.Words[I].Id))
          << Catalogue.Language << ": " << Catalogue.Words[I].Id;
    // Every message found again through the look-up.
    SetLanguage(Catalogue.Language);
    for (size_t I = 0; I < Catalogue.Count; ++I)
      EXPECT_STREQ(Tr(Catalogue.Words[I].Id), Catalogue.Words[I].Text);
  }
  SetLanguage(LanguageOfEnvironment());
}

}  // namespace
