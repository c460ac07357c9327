// Tests of the expression evaluator: postfix texts, results, signs, faults and the limits of its buffers.
#include <climits>
#include <string>
#include <vector>

#include "base/Faults.h"
#include "engine/Expressions.h"
#include "tests/engine/EngineFixture.h"

namespace {

struct TExpressionCase {
  const char* Text;
  const char* Postfix;
  int32_t Result;
};

// a = 3, b = 7, n = -12, and no other variable.
const TExpressionCase ReferenceCases[] = {
    {"2+3*4", "2 3 4 * +", 14},
    {"-5+2", "0 5 - 2 +", -3},
    {"(1-2)*3", "1 2 - 3 *", -3},
    {"8-3-2", "8 3 - 2 -", 3},
    {"8/2/2", "8 2 / 2 /", 2},
    {"-7/2", "0 7 2 / -", -3},
    {"(-7)/2", "-7 2 /", -3},
    {"(-7)%3", "-7 3 %", -1},
    {"-7%3", "0 7 3 % -", -1},
    {"(-5)", "-5", -5},
    {"2*(-12)", "2 -12 *", -24},
    {"(-a)", "-3", -3},
    {"((2))", "2", 2},
    {"-(3)", "0 3 -", -3},
    {"a*(b-1)", "3 7 1 - *", 18},
    {"n+1", "@12 1 +", -11},
    {"a*-1", "3 * 1 -", -1},
    {"4*-2", "4 * 2 -", -2},
    {"10 - 3", "10 3 -", 7},
    {"1 2", "12", 12},
    {"zz", "", 0},
    {"x2", "2", 2},
    {"ab", "7", 7},
    {"1e3", "1 3", 3},
    {"1+", "1 +", 1},
    {"5-", "5 -", -5},
    {"+", "0 +", 0},
    {"()", "", 0},
    {"2(3)", "2 3", 3},
    {"(2+3", "2 3 + (", 5},
    {"2+3)", "2 3 +", 5},
    {"2147483647+1", "2147483647 1 +", INT32_MIN},
    {"4294967296+1", "4294967296 1 +", 1},
};

class TExpressionTest : public TEngineTest {
 protected:
  void SetUp() override {
    TEngineTest::SetUp();
    Declare({{"a", 3}, {"b", 7}, {"n", -12}});
  }
};

TEST_F(TExpressionTest, ReferenceTableGivesItsPostfixTextsAndResults) {
  for (const TExpressionCase& Case : ReferenceCases) {
    EXPECT_EQ(ExpressionPostfix(*Engine, Case.Text), Case.Postfix) << Case.Text;
    EXPECT_EQ(Engine->EvaluateExpression(Case.Text), Case.Result) << Case.Text;
  }
}

TEST_F(TExpressionTest, NegationAfterParenthesisCoversTheWholeOperand) {
  const TExpressionCase Cases[] = {
      {"(-n)", "12", 12},
      {"(-(2+3))", "2 3 + ~", -5},
      {"(-(2+3)*4)", "2 3 + ~ 4 *", -20},
      {"(-(n))", "@12 ~", 12},
      {"(-(-(4)))", "4 ~ ~", 4},
      {"(-b-1)", "-7 1 -", -8},
      {"2*(-n)", "2 12 *", 24},
      {"(-zz5)", "-5", -5},  // the bytes of a name that is no variable are
                             // passed over
      {"(-(2+3", "2 3 + ~ (", -5},
  };
  for (const TExpressionCase& Case : Cases) {
    EXPECT_EQ(ExpressionPostfix(*Engine, Case.Text), Case.Postfix) << Case.Text;
    EXPECT_EQ(Engine->EvaluateExpression(Case.Text), Case.Result) << Case.Text;
  }
}

TEST_F(TExpressionTest, SmallestIntegerInAVariableKeepsItsExactValue) {
  Declare({{"m", INT32_MIN}, {"one", 1}});
  EXPECT_EQ(ExpressionPostfix(*Engine, "m"), "@2147483648");
  EXPECT_EQ(Engine->EvaluateExpression("m + 0"), INT32_MIN);
  EXPECT_EQ(Engine->EvaluateExpression("m - one"), INT32_MAX);
  EXPECT_EQ(Engine->EvaluateExpression("m / 2"), -1073741824);
  EXPECT_EQ(Engine->EvaluateExpression("(-m)"), INT32_MIN);  // its negation wraps onto itself
  EXPECT_EQ(Engine->EvaluateExpression("m * m"), 0);
}

TEST_F(TExpressionTest, DivisionFaultsEndTheEvaluation) {
  Declare({{"m", INT32_MIN}, {"zero", 0}});
  EXPECT_THROW(Engine->EvaluateExpression("8/0"), TDivByZero);
  EXPECT_THROW(Engine->EvaluateExpression("5%0"), TDivByZero);
  EXPECT_THROW(Engine->EvaluateExpression("1/zero"), TDivByZero);
  EXPECT_THROW(Engine->EvaluateExpression("/"), TDivByZero);  // missing operands are 0
  EXPECT_EQ(Engine->EvaluateExpression("1/"), 0);             // the 1 is the right operand: 0 / 1
  EXPECT_THROW(Engine->EvaluateExpression("m/(0-1)"), TIntOverflow);
  EXPECT_THROW(Engine->EvaluateExpression("m%(-1)"), TIntOverflow);
  EXPECT_THROW(Engine->EvaluateExpression("(0-2147483647-1)/(-1)"), TIntOverflow);
  // Both are faults of the run-time, which is what the player's run loop lets through.
  EXPECT_THROW(Engine->EvaluateExpression("7%zero"), TRunTimeFault);
  // Neighbours of the faulting values are ordinary.
  EXPECT_EQ(Engine->EvaluateExpression("m/1"), INT32_MIN);
  EXPECT_EQ(Engine->EvaluateExpression("(0-2147483647)/(-1)"), INT32_MAX);
  EXPECT_EQ(Engine->EvaluateExpression("7%(-2)"), 1);
}

// A stored line is taken apart once and its names are looked up as it runs: it must give what its text
// gives read now (faults included), also after the variables' names changed since it last ran, when a
// name taken whole no longer names a variable and the text reads otherwise.
TEST_F(TExpressionTest, AStoredLineGivesWhatItsTextGivesNow) {
  std::vector<std::string> Texts;
  for (const TExpressionCase& Case : ReferenceCases) Texts.emplace_back(Case.Text);
  for (const char* Text :
       {"a - b - 1", "8 / 2 * 3", "b * a % 4 - 10 / 3", "a*b-n*a+7", "big + a", "m - 1 - 1", "n % a * b / 2",
        "99999999999 + 1", "1 / zero + 2", "a + 5 % zero", "m / 1 / 1 * 0", "0 - m", "(-n)", "(-(2+3))",
        "(-zz)+a", "(-x2)", "a(-b)", "x2 / zero", "ab % 0"})
    Texts.emplace_back(Text);
  const auto Outcome = [](const auto& Evaluate) -> std::string {
    try {
      return std::to_string(Evaluate());
    } catch (const TRunTimeFault& Fault) {
      return std::string("fault: ") + Fault.what();
    }
  };
  for (const std::string& Text : Texts) {
    Load({"v = " + Text});
    Declare({{"v", 0}, {"a", 3}, {"b", 7}, {"n", -12}, {"m", INT32_MIN}, {"zero", 0}, {"big", INT32_MAX}});
    const auto Stored = [this] {
      Engine->ResetScript();
      Engine->StepLine();
      return Engine->Variables[1].Value;
    };
    const auto Now = [&] { return Engine->ValueOf(Text); };
    EXPECT_EQ(Outcome(Stored), Outcome(Now)) << Text;
    Engine->Variables[2].Name = "x2";  // a is gone, x2 is taken whole
    Engine->Variables[3].Name = "zz";
    Engine->Variables[3].Value = 11;
    EXPECT_EQ(Outcome(Stored), Outcome(Now)) << Text << ", renamed";
    Engine->Variables[4].Name = Text;  // the whole text names a variable now
    EXPECT_EQ(Outcome(Stored), Outcome(Now)) << Text << ", a variable's name";
  }
}

TEST_F(TExpressionTest, BlankAndEmptyTextsGiveZero) {
  EXPECT_EQ(Engine->EvaluateExpression(""), 0);
  EXPECT_EQ(Engine->EvaluateExpression("    "), 0);
  EXPECT_EQ(Engine->EvaluateExpression("\"hello\""), 0);
  EXPECT_EQ(Engine->EvaluateExpression(")))"), 0);
}

TEST_F(TExpressionTest, PostfixLongerThanTheDesignBufferIsEvaluatedInFull) {
  Declare({{"big", -2000000000}});
  std::string Text = "big";
  for (int I = 0; I < 99; ++I) Text += "+big";
  const std::string Postfix = ExpressionPostfix(*Engine, Text);
  EXPECT_GT(Postfix.size(), 1000u);
  EXPECT_EQ(Postfix.substr(Postfix.size() - 13), "@2000000000 +");  // nothing is cut off
  EXPECT_EQ(Engine->EvaluateExpression(Text),
            static_cast<int32_t>(100u * static_cast<uint32_t>(-2000000000)));
}

TEST_F(TExpressionTest, FullStackDropsFurtherEntries) {
  // 300 operands side by side: the first 256 are kept, the rest refused, and the top is the last kept.
  std::string Juxtaposed = "1";
  for (int I = 2; I <= 300; ++I) Juxtaposed += "(" + std::to_string(I) + ")";
  EXPECT_EQ(Engine->EvaluateExpression(Juxtaposed), 256);

  // 300 open parentheses fill the operator stack: the "+" finds no room and is lost, and the 256 kept
  // parentheses, never closed, are written out and passed over.
  const std::string Deep = std::string(300, '(') + "2+3";
  EXPECT_EQ(Engine->EvaluateExpression(Deep), 3);
  const std::string DeepPostfix = ExpressionPostfix(*Engine, Deep);
  EXPECT_EQ(DeepPostfix.substr(0, 6), "2 3 ( ");
  EXPECT_EQ(DeepPostfix.size(), 4 + 256 * 2 - 1);
}

TEST(TExpressionPriority, OperatorsAndParenthesisRankBelowEveryOtherByte) {
  for (int Byte = 0; Byte < 256; ++Byte) {
    int Expected = 3;
    if (Byte == '(') Expected = 0;
    if (Byte == '+' || Byte == '-') Expected = 1;
    if (Byte == '*' || Byte == '/' || Byte == '%') Expected = 2;
    EXPECT_EQ(TVEK::Priority(static_cast<uint8_t>(Byte)), Expected) << Byte;
  }
}

}  // namespace
