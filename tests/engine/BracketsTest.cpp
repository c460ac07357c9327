// Tests of bracket substitution: which brackets run, in what order, and what they leave in the text.
#include <string>

#include "base/Faults.h"
#include "tests/engine/EngineFixture.h"

namespace {

class TBracketTest : public TEngineTest {
 protected:
  std::string Substitute(std::string Text) {
    Engine->SubstituteBrackets(Text);
    return Text;
  }
};

// The host commands a(), b() and x() answer 2, 3 and -5; every other statement yields 0.
TEST_F(TBracketTest, BracketsAreReplacedByTheirResultsFromLeftToRight) {
  struct TCase {
    const char* Text;
    const char* Expected;
    std::vector<std::string> Calls;
  };
  const TCase Cases[] = {
      {"[a()]+[b()]", "2+3", {"a()", "b()"}},
      {"p[a()]q[b()]r", "p2q3r", {"a()", "b()"}},
      {"[b()][a()][b()]", "323", {"b()", "a()", "b()"}},
      {"[x()]", "-5", {"x()"}},
      {"[]x", "x", {}},
      {"[ a() ]", "0", {"()"}},  // ends with a blank: no argument list, so the empty command runs
      {"[[a()]]", "0]", {}},     // the statement "[a()" names no command
      {"[f([g()])]", "0)]", {"f([g()"}},
      {"x] [y()]", "x] [y()]", {}},
      {"a]b", "a]b", {}},
      {"]]", "]]", {}},
      {"[x()", "[x()", {}},
      {"[a()] ]", "2 ]", {"a()"}},
      {"no brackets", "no brackets", {}},
  };
  for (const TCase& Case : Cases) {
    FixtureCalls.clear();
    EXPECT_EQ(Substitute(Case.Text), Case.Expected) << Case.Text;
    EXPECT_EQ(FixtureCalls, Case.Calls) << Case.Text;
  }
}

TEST_F(TBracketTest, SingleBracketNeedsBothEndsAndSomethingInside) {
  EXPECT_EQ(Engine->EvaluateBracket("[]"), "");
  EXPECT_EQ(Engine->EvaluateBracket("[a()"), "");
  EXPECT_EQ(Engine->EvaluateBracket("a()]"), "");
  EXPECT_EQ(Engine->EvaluateBracket(""), "");
  EXPECT_EQ(Engine->EvaluateBracket("[a()]"), "2");
  EXPECT_EQ(Engine->EvaluateBracket("[x()]"), "-5");
  EXPECT_EQ(Engine->EvaluateBracket("[q]"), "0");
}

TEST_F(TBracketTest, BracketedStatementsWorkOnTheSameEngineState) {
  Declare({{"z", 1}, {"v", 0}});
  EXPECT_EQ(Substitute("[z = 5]"), "0");
  EXPECT_EQ(Variable("z"), 5);

  Engine->LabelCount = 1;
  Engine->Labels[1] = {7, "L:"};
  EXPECT_EQ(Substitute("[goto(L)]1"), "01");
  EXPECT_EQ(Engine->CurrentLine, 7);

  Engine->ExecuteLine("v = [halt script]");
  EXPECT_TRUE(Engine->Halted);
}

TEST_F(TBracketTest, ValuesAndExpressionsSeeTheResults) {
  Declare({{"v", 0}});
  Engine->ExecuteLine("v = [a(1)] + 1");
  EXPECT_EQ(Variable("v"), 3);
  EXPECT_EQ(Engine->EvaluateExpression("[a()]*[b()]"), 6);

  // An unquoted argument's bracket runs for the value set and again for the value.
  FixtureCalls.clear();
  Engine->ExecuteLine("mark([a()]*2)");
  EXPECT_EQ(FixtureCalls, (std::vector<std::string>{"a()", "a()", "mark([a()]*2)"}));
  EXPECT_EQ(FixtureMarks, std::vector<int32_t>{4});
}

TEST_F(TBracketTest, FaultInsideABracketPassesThrough) {
  Declare({{"v", 0}});
  std::string Text = "1+[v = 1/0]";
  EXPECT_THROW(Engine->SubstituteBrackets(Text), TDivByZero);
  EXPECT_THROW(Engine->ExecuteLine("v = 2 * [v = 7 % 0]"), TDivByZero);
}

}  // namespace
