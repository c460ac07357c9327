// The player's own words in the reader's language: English message ids, looked up in the catalogues the
// build makes from po/*.po (no gettext library at run time). Tr marks what po/vek.pot is extracted from.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The catalogue's language for a locale name as LC_ALL, LC_MESSAGES or LANG hold it ("ko_KR.UTF-8": "ko";
// "pt_BR" finds pt_BR.po before pt.po); empty for English (C, POSIX, or a language without a catalogue).
std::string LanguageOfLocale(std::string_view Locale);

// The language the environment asks for: the first of LC_ALL, LC_MESSAGES and LANG that is set.
std::string LanguageOfEnvironment();

// Chooses the language Tr answers in (what LanguageOfLocale gives; empty: English). Until this is called, Tr
// answers in LanguageOfEnvironment's.
void SetLanguage(std::string_view Language);
std::string CurrentLanguage();

// The text for an English message id in the chosen language (UTF-8); the id itself where the language's
// catalogue has no text for it.
const char* Tr(const char* Id);
std::string_view Tr(std::string_view Id);

// The text for Id in Language's catalogue (a LanguageOfLocale result; empty: English), whatever language Tr
// answers in: for a program whose own words must stay English while it speaks to a person in theirs.
std::string_view TrIn(std::string_view Language, std::string_view Id);

// Tr as a function object for tables that take one (TTranslate): the text as a string.
inline std::string Translated(std::string_view English) { return std::string(Tr(English)); }

// Marks an id for the template where a table holds it and Tr looks it up later.
constexpr const char* TrLater(const char* Id) { return Id; }

// Text with {1} to {9} replaced by Values (a translation may put them in another order); other braces stay.
std::string Filled(std::string_view Text, std::initializer_list<std::string_view> Values);
