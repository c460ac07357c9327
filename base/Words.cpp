// The look-up of the player's words in the generated catalogues, and the choice of language by locale.
#include "base/Words.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "base/WordsTable.h"

namespace {

// Turns message ids into texts of the chosen catalogue, with the id itself as the fallback. The
// choice is a catalogue pointer and a flag telling that it was made; the first look-up without one
// takes it from the locale variables, and a later SetLanguage replaces it. Texts are found by
// binary search in tables sorted by id.
const TCatalogue* Find(std::string_view Language) {
  for (const TCatalogue& Catalogue : Catalogues())
    if (Language == Catalogue.Language) return &Catalogue;
  return nullptr;
}

// The chosen catalogue; nullptr for English. Chosen from the environment at the first look-up unless set.
std::atomic<const TCatalogue*> Chosen{nullptr};
// Kept apart from the pointer because null there already means English, not that nothing was
// chosen yet.
std::atomic<bool> Decided{false};

const TCatalogue* Current() {
  if (!Decided.load(std::memory_order_acquire)) SetLanguage(LanguageOfEnvironment());
  return Chosen.load(std::memory_order_acquire);
}

}  // namespace

// A missing '.' or '@' is found at npos, the largest size_t, so the smaller position is the first
// mark present or keeps the whole name.
std::string LanguageOfLocale(std::string_view Locale) {
  // language[_territory][.codeset][@modifier]
  Locale = Locale.substr(0, std::min(Locale.find('.'), Locale.find('@')));
  if (Locale.empty() || Locale == "C" || Locale == "POSIX") return {};
  if (Find(Locale) != nullptr) return std::string(Locale);
  const std::string_view Language = Locale.substr(0, Locale.find_first_of("_-"));
  return Find(Language) != nullptr ? std::string(Language) : std::string();
}

std::string LanguageOfEnvironment() {
  for (const char* Name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* Value = std::getenv(Name);
    // The first variable with a value decides alone: LC_ALL=C gives English even when LANG names a
    // language with a catalogue.
    if (Value != nullptr && *Value != '\0') return LanguageOfLocale(Value);
  }
  return {};
}

void SetLanguage(std::string_view Language) {
  Chosen.store(Language.empty() ? nullptr : Find(Language), std::memory_order_release);
  // Stored after the pointer, with release order, so a thread that sees the flag set also sees the
  // catalogue chosen.
  Decided.store(true, std::memory_order_release);
}

std::string CurrentLanguage() {
  const TCatalogue* Catalogue = Current();
  return Catalogue != nullptr ? Catalogue->Language : "";
}

namespace {

std::string_view Look(const TCatalogue* Catalogue, std::string_view Id) {
  if (Catalogue == nullptr || Catalogue->Count == 0) return Id;
  // Bytes compared as unsigned, as the table was sorted.
  const TWord* End = Catalogue->Words + Catalogue->Count;
  const TWord* Found = std::lower_bound(
      Catalogue->Words, End, Id,
      [](const TWord& Word, std::string_view Key) { return std::string_view(Word.Id) < Key; });
  // The search stops at the first id not less than the key, which may be another id or the end.
  return Found != End && std::string_view(Found->Id) == Id ? std::string_view(Found->Text) : Id;
}

}  // namespace

std::string_view Tr(std::string_view Id) { return Look(Current(), Id); }

std::string_view TrIn(std::string_view Language, std::string_view Id) {
  return Look(Language.empty() ? nullptr : Find(Language), Id);
}

const char* Tr(const char* Id) {
  const std::string_view Text = Tr(std::string_view(Id));
  // A miss hands back a view of Id's own bytes, so equal pointers mean no text was found.
  return Text.data() == Id ? Id : Text.data();  // a table's text ends in a NUL
}

std::string Filled(std::string_view Text, std::initializer_list<std::string_view> Values) {
  std::string Out;
  Out.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '{' && I + 2 < Text.size() && Text[I + 1] >= '1' && Text[I + 1] <= '9' &&
        Text[I + 2] == '}') {
      const size_t Index = static_cast<size_t>(Text[I + 1] - '1');
      if (Index < Values.size()) {
        Out += *(Values.begin() + Index);
        // Steps past the slot, and the value put in is not searched for slots itself: "{2} of {1}"
        // with "9" and "4" gives "4 of 9". A slot without a value, such as {3} here, is copied as
        // it stands.
        I += 2;
        continue;
      }
    }
    Out += Text[I];
  }
  return Out;
}
