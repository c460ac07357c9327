// The shapes of script text that the engine and the lint share: calls, arguments, brackets, assignments,
// if/else lines and the lines of a file.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/Syntax.h"

namespace {

struct TCallCase {
  std::string_view Line;
  bool HasList;
  std::string_view Name;
  std::vector<std::string> Texts;  // the arguments' texts, "+" in front of a quoted one
};

std::vector<std::string> Texts(std::string_view List, size_t Max = 6) {
  std::vector<std::string> Out;
  for (const TArgument& Argument : SplitArguments(List, Max))
    Out.push_back((Argument.Quoted ? "+" : "") + Argument.Text);
  return Out;
}

TEST(SyntaxTest, CallsComeApartIntoANameAndTheirArguments) {
  const TCallCase Cases[] = {
      {"print(1, 2, \"a, b\")", true, "print", {"1", "2", "+a, b"}},
      {"  draw bitmap ( x ,y, \"Sky\" );;", true, "draw bitmap", {"x", "y", "+Sky"}},
      {"f()", true, "f", {""}},
      {"f(a,)", true, "f", {"a", ""}},
      {"f([g(1, 2)], 3)", true, "f", {"[g(1, 2)]", "3"}},  // a comma in an open bracket does not split
      {"f(a]b, [c, d)", true, "f", {"a]b", "[c, d"}},      // counts start afresh with each argument
      {"f(\"x\"y\", z)",
       true,
       "f",
       {"+x\"y\", "}},                   // an odd count of quotes keeps the comma; the last byte goes
      {"f(\", 2)", true, "f", {"+, "}},  // a lone quote runs to the end, whose last byte goes
      {"f(\")", true, "f", {"+"}},       // a quote alone is an empty quoted text
      {"f(a\xFF"
       "b)",
       true,
       "f",
       {"a,b"}},  // the guard byte reaches the host as a comma
      {"f(1,2,3,4,5,6,7,8)", true, "f", {"1", "2", "3", "4", "5", "6"}},
      {"(1)", true, "", {"1"}},
      {"f(1) x", false, "", {}},
      {"f 1", false, "", {}},
      {";", false, "", {}},
      {"", false, "", {}},
  };
  for (const TCallCase& Case : Cases) {
    TCallText Call{"stale", "stale"};
    EXPECT_EQ(SplitCall(Case.Line, Call), Case.HasList) << Case.Line;
    EXPECT_EQ(Call.Name, Case.Name) << Case.Line;
    if (Case.HasList) {
      EXPECT_EQ(Texts(Call.Arguments), Case.Texts) << Case.Line;
    }
  }
  EXPECT_EQ(Texts("a, b, c", 2), (std::vector<std::string>{"a", "b"}));
}

TEST(SyntaxTest, BracketsDoNotNestAndStopAtAStrayClose) {
  const auto Spans = [](std::string_view Text) {
    std::vector<std::string> Found;
    size_t From = 0, Open = 0, Close = 0;
    while (FindBracket(Text, From, Open, Close)) {
      Found.emplace_back(Text.substr(Open, Close - Open + 1));
      From = Close + 1;
    }
    return Found;
  };
  EXPECT_EQ(Spans("1 + [a(1)] * [b(2)]"), (std::vector<std::string>{"[a(1)]", "[b(2)]"}));
  EXPECT_EQ(Spans("[[a(1)]]"), (std::vector<std::string>{"[[a(1)]"}));
  EXPECT_EQ(Spans("] [a(1)]"), (std::vector<std::string>{}));
  EXPECT_EQ(Spans("[a(1)] ] [b(2)]"), (std::vector<std::string>{"[a(1)]"}));
  EXPECT_EQ(Spans("[open"), (std::vector<std::string>{}));
}

TEST(SyntaxTest, AnAssignmentLosesOneByteOnEachSideOfTheEqualSign) {
  struct TCase {
    std::string_view Line, Name, Value;
  };
  const TCase Cases[] = {
      {"x = 1", "x", "1"}, {"  total  =  a + b ", "total", "a + b"},
      {"x=1", "", ""},     {"xy=12", "x", "2"},
      {"= 5", "", "5"},    {"x =", "x", ""},
      {"abc", "", "bc"},  // without "=" the value starts at the second byte
  };
  for (const TCase& Case : Cases) {
    const TAssignmentText Parts = SplitAssignment(Case.Line, Case.Line.find('='));
    EXPECT_EQ(Parts.Name, Case.Name) << Case.Line;
    EXPECT_EQ(Parts.Value, Case.Value) << Case.Line;
  }
}

TEST(SyntaxTest, LinesAreIfElseOrStatements) {
  struct TCase {
    std::string_view Line;
    TLineKind Kind;
    std::string_view Condition;
    bool Negated;
  };
  const TCase Cases[] = {
      {"if equal to(x, 1)", TLineKind::If, "equal to(x, 1)", false},
      {"if not less than(x, 1)", TLineKind::If, "less than(x, 1)", true},
      {"if notless than(x, 1)", TLineKind::If, "notless than(x, 1)", false},
      {"else", TLineKind::Else, "", false},
      {"elsewhere(1)", TLineKind::Else, "", false},  // any line that begins with "else"
      {"If equal to(x, 1)", TLineKind::Statement, "", false},
      {"if(x)", TLineKind::Statement, "", false},
  };
  for (const TCase& Case : Cases) {
    std::string_view Condition;
    bool Negated = false;
    EXPECT_EQ(KindOfLine(Case.Line, Condition, Negated), Case.Kind) << Case.Line;
    EXPECT_EQ(Condition, Case.Condition) << Case.Line;
    EXPECT_EQ(Negated, Case.Negated) << Case.Line;
  }
}

TEST(SyntaxTest, LinesEndAtACarriageReturnWithItsLineFeed) {
  const auto Lines = [](std::string_view Text) {
    std::vector<std::string> Out;
    TLineReader Reader(Text);
    std::string_view Line;
    while (Reader.Next(Line)) Out.emplace_back(Line);
    EXPECT_EQ(Reader.Number, static_cast<int32_t>(Out.size()));
    return Out;
  };
  EXPECT_EQ(Lines("a\r\nb\rc\n\r\nd"), (std::vector<std::string>{"a", "b", "c\n", "d"}));
  EXPECT_EQ(Lines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(Lines("\n"), (std::vector<std::string>{"\n"}));
  EXPECT_EQ(Lines(""), (std::vector<std::string>{}));
}

}  // namespace
