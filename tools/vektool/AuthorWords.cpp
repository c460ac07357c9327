// The author's language and the texts said in it.
#include "tools/vektool/AuthorWords.h"

#include "base/Words.h"

namespace {

// Holds the author's language and makes each text twice, in English and in that language.
// SetAuthorLanguage must run before any text is made: a TSaid keeps its own strings, so a later
// change doesn't reach it. Said and SaidWith fill the id itself for the English half and what
// ForAuthor finds for it for the other.
std::string Author;

}  // namespace

void SetAuthorLanguage(std::string Language) { Author = std::move(Language); }

const std::string& AuthorLanguage() { return Author; }

std::string_view ForAuthor(std::string_view Id) { return TrIn(Author, Id); }

TSaid SaidWith(const char* Id, std::initializer_list<TSaid> Values) {
  // Filled takes at most nine values, as the ids hold at most {9}.
  std::string_view English[9];
  std::string_view Local[9];
  size_t Count = 0;
  for (const TSaid& Each : Values) {
    if (Count == 9) break;
    // Each half of a value goes only into the same half of the result, so a translated value can't
    // slip into the English text.
    English[Count] = Each.English;
    Local[Count++] = Each.Local;
  }
  const auto Fill = [Count](std::string_view Text, const std::string_view* Of) {
    switch (Count) {
      case 0:
        return Filled(Text, {});
      case 1:
        return Filled(Text, {Of[0]});
      case 2:
        return Filled(Text, {Of[0], Of[1]});
      case 3:
        return Filled(Text, {Of[0], Of[1], Of[2]});
      case 4:
        return Filled(Text, {Of[0], Of[1], Of[2], Of[3]});
      case 5:
        return Filled(Text, {Of[0], Of[1], Of[2], Of[3], Of[4]});
      default:
        return Filled(Text, {Of[0], Of[1], Of[2], Of[3], Of[4], Of[5]});
    }
  };
  TSaid Out;
  Out.English = Fill(Id, English);
  Out.Local = Fill(ForAuthor(Id), Local);
  return Out;
}

TSaid Said(const char* Id, std::initializer_list<std::string_view> Values) {
  TSaid Out;
  Out.English = Filled(Id, Values);
  Out.Local = Filled(ForAuthor(Id), Values);
  return Out;
}
