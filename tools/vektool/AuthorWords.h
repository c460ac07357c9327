// vektool's words for authors: what check finds and the usage, in English for the programs that read them
// and in the author's language (the locale's, through the same catalogues as the player's words) for people.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// One text in both languages. Made from a plain string, it is the same in both (a name, a command).
struct TSaid {
  std::string English;
  std::string Local;

  TSaid() = default;
  TSaid(std::string Text) : English(Text), Local(std::move(Text)) {}  // NOLINT: implicit on purpose
  TSaid(const char* Text) : TSaid(std::string(Text)) {}               // NOLINT
  bool empty() const { return English.empty(); }
};

inline TSaid operator+(TSaid A, const TSaid& B) {
  A.English += B.English;
  A.Local += B.Local;
  return A;
}

// Id, an English sentence of the catalogues with {1} to {9} for Values, filled in in both languages.
TSaid Said(const char* Id, std::initializer_list<std::string_view> Values = {});

// The same with Values that are themselves said in both languages.
TSaid SaidWith(const char* Id, std::initializer_list<TSaid> Values);

// The author's language, which vektool takes from the locale (LC_ALL, LC_MESSAGES, LANG) when it starts;
// empty: English.
void SetAuthorLanguage(std::string Language);
const std::string& AuthorLanguage();
// Id in the author's language (Id itself where there is no translation).
std::string_view ForAuthor(std::string_view Id);
