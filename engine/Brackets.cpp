// Bracketed statements inside values: each [statement] is run and replaced by its result in decimal.
#include <string>

#include "engine/Syntax.h"
#include "engine/VEKUnit.h"

// Replaces brackets one at a time from the left, as FindBracket finds them.
void TVEK::SubstituteBrackets(std::string& Text) {
  // A replacement holds only "-" and digits, and nothing ahead of the bracket just replaced holds a
  // bracket byte, so each search may start behind the last replacement instead of at the text's start.
  size_t From = 0;
  for (;;) {
    size_t Open = 0;
    size_t Close = 0;
    if (!FindBracket(Text, From, Open, Close)) return;
    // The bracketed statement may itself run brackets of its own (none complete, but it may change
    // variables, jump or halt), so the replacement is computed before Text is touched.
    const std::string Replacement = EvaluateBracket(std::string_view(Text).substr(Open, Close - Open + 1));
    Text.replace(Open, Close - Open + 1, Replacement);
    From = Open + Replacement.size();
  }
}

// "[statement]" gives the statement's result in decimal; anything shorter than three bytes or not
// enclosed in brackets gives the empty text.
std::string TVEK::EvaluateBracket(std::string_view Bracket) {
  if (Bracket.size() <= 2 || Bracket.front() != '[' || Bracket.back() != ']') return {};
  // Counted down also when a fault leaves the statement.
  struct TDepth {
    int32_t& Depth;
    explicit TDepth(int32_t& Depth) : Depth(Depth) { ++Depth; }
    ~TDepth() { --Depth; }
  } Inside(BracketDepth);
  return std::to_string(ExecuteLine(Bracket.substr(1, Bracket.size() - 2)));
}
