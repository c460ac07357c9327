// Tests of command-line parsing and values: integer reading, command records, value sets, assignments.
#include <string>
#include <vector>

#include "engine/VEKUnit.h"
#include "tests/CaseName.h"
#include "tests/host/HostEngineFixture.h"

namespace {

// Feeds text to the engine's parser and compares the integers, command records, value sets and
// variable changes that come out. Broad input lists are tables whose rows go through one
// parameterized test each, and cases that need several calls or a look at the engine's state are
// tests of their own. ParserTest gives them an engine with three declared variables, and the
// expected values and slot numbers further down rest on that order. Two fixtures derived from it
// first probe the engine and skip their tests when the probe gives another answer.
struct TIntegerCase {
  const char* Text;
  bool Success;
  int32_t Value;
};

class ReadIntegerTest : public ::testing::TestWithParam<TIntegerCase> {};

// Value starts at 12345, which no row expects, so a failing row with 0 shows that ReadInteger
// writes its result even when it returns false.
TEST_P(ReadIntegerTest, ReadsConstantsAndKeepsWhatWasBuiltOnFailure) {
  int32_t Value = 12345;
  EXPECT_EQ(TVEK::ReadInteger(GetParam().Text, Value), GetParam().Success) << '"' << GetParam().Text << '"';
  EXPECT_EQ(Value, GetParam().Value) << '"' << GetParam().Text << '"';
}

// The result is the low 32 bits of the number read. 4294967295 is all ones there and gives -1, and
// 4294967296 leaves 0. Success is judged apart from that, by the signed 64-bit range and by
// whether the whole text was used: "12abc" fails but still delivers 12, and value sets rely on
// this.
INSTANTIATE_TEST_SUITE_P(
    Decimal, ReadIntegerTest,
    ::testing::Values(TIntegerCase{"", false, 0}, TIntegerCase{"0", true, 0}, TIntegerCase{"42", true, 42},
                      TIntegerCase{"   12", true, 12}, TIntegerCase{"12 ", false, 12},  // nothing may follow
                      TIntegerCase{"+7", true, 7}, TIntegerCase{"-7", true, -7}, TIntegerCase{"-", false, 0},
                      TIntegerCase{"- 5", false, 0}, TIntegerCase{"--5", false, 0},
                      TIntegerCase{"\t5", false, 0},  // only blanks are skipped
                      TIntegerCase{"12abc", false, 12}, TIntegerCase{"-12abc", false, -12},
                      TIntegerCase{"abc", false, 0}, TIntegerCase{"1e3", false, 1},
                      TIntegerCase{"2147483647", true, 2147483647},
                      TIntegerCase{"-2147483648", true, INT32_MIN}, TIntegerCase{"4294967295", true, -1},
                      TIntegerCase{"4294967296", true, 0}, TIntegerCase{"9223372036854775807", true, -1},
                      TIntegerCase{"-9223372036854775808", true, 0},
                      // beyond the signed 64-bit range: every digit is read, the value wraps in 64 bits
                      TIntegerCase{"9223372036854775808", false, 0},
                      TIntegerCase{"-9223372036854775809", false, -1},
                      TIntegerCase{"18446744073709551617", false, 1},
                      TIntegerCase{"99999999999999999999999", false, -159383553},
                      TIntegerCase{"000000000000000000000000042", true, 42}),
    TNameBy<&TIntegerCase::Text>());

// Here the limit is 64 significant bits, not the signed range: sixteen F digits succeed as -1,
// while a 65th bit fails and keeps the low bits, so $1000000000000000F0 leaves 240. Leading zeros
// do not count towards the limit. The sign stands before the prefix, and the prefix must open the
// number: "00x10" stops at the x with 0.
INSTANTIATE_TEST_SUITE_P(Hexadecimal, ReadIntegerTest,
                         ::testing::Values(TIntegerCase{"$1F", true, 31}, TIntegerCase{"$1f", true, 31},
                                           TIntegerCase{"0x10", true, 16}, TIntegerCase{"0X10", true, 16},
                                           TIntegerCase{"-$10", true, -16},
                                           TIntegerCase{" +0x7fffffff", true, INT32_MAX},
                                           TIntegerCase{"$FFFFFFFF", true, -1},
                                           TIntegerCase{"$FFFFFFFFFFFFFFFF", true, -1},
                                           TIntegerCase{"$10000000000000000", false, 0},  // 65 bits
                                           TIntegerCase{"$10000000000000001", false, 1},
                                           TIntegerCase{"$1000000000000000F0", false, 240},
                                           TIntegerCase{"$0000000000000000001", true, 1},
                                           TIntegerCase{"$", false, 0}, TIntegerCase{"0x", false, 0},
                                           TIntegerCase{"0xG", false, 0}, TIntegerCase{"0x1G", false, 1},
                                           TIntegerCase{"x10", false, 0}, TIntegerCase{"00x10", false, 0}),
                         TNameBy<&TIntegerCase::Text>());

class ParserTest : public THostEngineTest {
 protected:
  // The base comes first because Declare needs the engine. The order is part of the contract: x
  // lands in slot 1, y in 2 and a in 3, which leaves slot 4 as the first free one. Tests index
  // these slots directly, so another declaration here would shift them.
  void SetUp() override {
    THostEngineTest::SetUp();
    Declare("x", 2);
    Declare("y", 5);
    Declare("a", 3);
  }

  // Takes the first slot with an empty name and does not look for duplicates, so the same name can
  // be declared twice. With a full table it returns without storing anything.
  void Declare(const std::string& Name, int32_t Value) {
    for (int I = 1; I <= MaxVariables; ++I) {
      if (Engine->Variables[I].Name.empty()) {
        Engine->Variables[I].Name = Name;
        Engine->Variables[I].Value = Value;
        return;
      }
    }
  }

  // Parses Line into a record that starts dirty, so that clearing is checked too.
  TExcuteCommandParam Parse(std::string_view Line, std::string& Name) {
    TExcuteCommandParam Param;
    Param.Command = 77;
    for (int I = 1; I <= MaxArguments; ++I) {
      Param.Texts[I] = "junk";
      Param.Values[I] = 99;
    }
    Param.ValueSet.set(200);
    Name = "junk";
    Engine->ParseCommand(Line, Name, Param);
    // An EXPECT and not an ASSERT, since a fatal assertion needs a function that returns void.
    EXPECT_EQ(Param.Command, 77) << "ParseCommand must leave Command alone";
    return Param;
  }
};

// Members must lie in 0 to 255. bitset::set throws beyond that, and a negative number becomes a
// huge index through the cast.
std::bitset<256> SetOf(std::initializer_list<int> Members) {
  std::bitset<256> Set;
  for (int Member : Members) Set.set(static_cast<size_t>(Member));
  return Set;
}

// Both ends belong to the range. Low above High gives an empty set, so rows for descending ranges
// such as "7...3" still write the expected range lowest first.
std::bitset<256> Range(int Low, int High) {
  std::bitset<256> Set;
  for (int I = Low; I <= High; ++I) Set.set(static_cast<size_t>(I));
  return Set;
}

struct TCommandCase {
  const char* Line;
  const char* Name;
  std::vector<std::string> Texts;  // the first ones; the others must be empty
  std::vector<int32_t> Values;     // likewise 0
  // Covers the whole argument list, also what lies beyond the stored arguments: the row with eight
  // numbers keeps six texts but has all of 1 to 8 in its set.
  std::bitset<256> ValueSet;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in testing::Test a second
// time beside the fixture's own.
class ParseCommandTest : public ParserTest, public ::testing::WithParamInterface<TCommandCase> {};

TEST_P(ParseCommandTest, FillsNameAndRecord) {
  const TCommandCase& Case = GetParam();
  std::string Name;
  const TExcuteCommandParam Param = Parse(Case.Line, Name);
  EXPECT_EQ(Name, Case.Name);
  for (int I = 1; I <= MaxArguments; ++I) {
    // The record counts arguments from 1, the case's vectors from 0.
    const size_t K = static_cast<size_t>(I - 1);
    EXPECT_EQ(Param.Texts[I], K < Case.Texts.size() ? Case.Texts[K] : "") << "text " << I;
    EXPECT_EQ(Param.Values[I], K < Case.Values.size() ? Case.Values[K] : 0) << "value " << I;
  }
  EXPECT_EQ(Param.ValueSet, Case.ValueSet);
}

const char* const NoName = "";

// An argument that opens with a quote loses its first and last byte, so "x"y becomes x" and its
// value is 0. The set follows rules of its own: it reads constants only, so names add 0, and -1
// adds 255, its low eight bits. It also splits at commas inside brackets: [g(1, 2)] stays one
// argument, but for the set its second piece, 2)], reads as 2.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ParseCommandTest,
    ::testing::Values(
        TCommandCase{"print(10, 20, \"Hello, world\");;",
                     "print",
                     {"10", "20", "Hello, world"},
                     {10, 20},
                     SetOf({0, 10, 20})},
        TCommandCase{
            "foo(1,2,3,4,5,6,7,8)", "foo", {"1", "2", "3", "4", "5", "6"}, {1, 2, 3, 4, 5, 6}, Range(1, 8)},
        TCommandCase{"name  (1)", "name", {"1"}, {1}, SetOf({1})},
        TCommandCase{"(1,2)", NoName, {"1", "2"}, {1, 2}, SetOf({1, 2})},
        TCommandCase{" load back ground ( 7 ) ", NoName, {}, {}, {}},  // a blank after ")"
        TCommandCase{"f()", "f", {}, {}, {}}, TCommandCase{"f( )", "f", {}, {}, SetOf({0})},
        TCommandCase{"f(1, , 2)", "f", {"1", "", "2"}, {1, 0, 2}, SetOf({0, 1, 2})},
        TCommandCase{"f(1,2,)", "f", {"1", "2", ""}, {1, 2}, SetOf({1, 2})},
        TCommandCase{"f(1,,2)", "f", {"1", "", "2"}, {1, 0, 2}, SetOf({0, 1, 2})},
        TCommandCase{"f(\"a\"b\", c)", "f", {"a\"b\", "}, {}, SetOf({0})},
        TCommandCase{"f(\"\")", "f", {""}, {}, SetOf({0})}, TCommandCase{"f(\")", "f", {""}, {}, SetOf({0})},
        TCommandCase{"f(\"a, b)", "f", {"a, "}, {}, SetOf({0})},  // never closed: the rest is one argument
        TCommandCase{"f(\"x\"y)", "f", {"x\""}, {}, SetOf({0})},  // the last byte goes, whatever it is
        TCommandCase{"f(TRUE, FALSE, 1)", "f", {"TRUE", "FALSE", "1"}, {1, 0, 1}, SetOf({0, 1})},
        TCommandCase{"f($1F, 0x10)", "f", {"$1F", "0x10"}, {31, 16}, SetOf({31, 16})},
        TCommandCase{"f(x, y,a)", "f", {"x", "y", "a"}, {2, 5, 3}, SetOf({0})},
        TCommandCase{"f(-1)", "f", {"-1"}, {-1}, SetOf({255})},
        TCommandCase{"f(q\xFF"
                     "r)",
                     "f",
                     {"q,r"},
                     {},
                     SetOf({0})},  // a stray guard byte comes back as a comma
        TCommandCase{"f([g(1, 2)], \"3\")", "f", {"[g(1, 2)]", "3"}, {}, SetOf({0, 2})},
        TCommandCase{"f(1)\t", NoName, {}, {}, {}}),
    TNameBy<&TCommandCase::Line>());

// Once trailing semicolons are gone, the last byte must be ")" and a "(" must come before it.
// "f(1) ;" fails because a blank is left at the end. A refused line still clears the texts, values
// and set of the dirty record.
INSTANTIATE_TEST_SUITE_P(
    NoArgumentList, ParseCommandTest,
    ::testing::Values(TCommandCase{"f", NoName, {}, {}, {}}, TCommandCase{"f(1", NoName, {}, {}, {}},
                      TCommandCase{"f(1);x", NoName, {}, {}, {}}, TCommandCase{"f(1) ;", NoName, {}, {}, {}},
                      TCommandCase{"", NoName, {}, {}, {}}, TCommandCase{";;", NoName, {}, {}, {}},
                      TCommandCase{"f)", NoName, {}, {}, {}}, TCommandCase{"x = 5", NoName, {}, {}, {}}),
    TNameBy<&TCommandCase::Line>());

// The record is the value set of the whole list and, for each stored text, its ValueOf: without a bracket the
// set and the constants are read once when the call is taken apart, the names looked up as it runs.
TEST_F(ParserTest, OnePassRecordEqualsValueSetAndValueOfEachArgument) {
  // Keep quoted arguments out of these lists. The record stores "3" without its quotes and with
  // value 0, while ValueOf on the stored text would give 3.
  const char* const Lists[] = {
      "1,2,3",
      " 7 , a",
      "x+1, x+1",
      "-1, 255, -1",
      "1..3, 2",
      "a, zz, 3*a",
      "$1F, 31",
      "0x10,16",
      "12abc, 12abc",
      "1 2, 12",
      "99999999999, 99999999999",
      "  , 5",
      "TRUE, 1, FALSE",
      "1.5, 1.5",
      "7,8,9,10,11,12,13",
      "y.. 2, y",
      "a,a,a,a,a,a",
      "-, +, 0x",
  };
  for (const char* List : Lists) {
    std::string Name;
    const TExcuteCommandParam Param = Parse(std::string("f(") + List + ")", Name);
    std::bitset<256> Expected;
    Engine->ParseValueSet(List, Expected);
    EXPECT_EQ(Param.ValueSet, Expected) << List;
    for (int I = 1; I <= MaxArguments; ++I) {
      const std::string& Text = Param.Texts[I];
      // TRUE, FALSE and empty text get their values here without ValueOf. An empty name would
      // match the first free variable entry, so a lookup would answer with whatever that entry
      // holds.
      const int32_t Value = Text == "TRUE" ? 1 : Text == "FALSE" || Text.empty() ? 0 : Engine->ValueOf(Text);
      EXPECT_EQ(Param.Values[I], Value) << List << ", argument " << I;
    }
  }
}

struct TValueSetCase {
  const char* ArgText;
  std::bitset<256> Expected;
};

class ParseValueSetTest : public ParserTest, public ::testing::WithParamInterface<TValueSetCase> {};

TEST_P(ParseValueSetTest, TakesEveryItemAndRange) {
  std::bitset<256> Set;
  // A bit set beforehand: the rows that do not expect 100 fail if the old content is kept.
  Set.set(100);
  Engine->ParseValueSet(GetParam().ArgText, Set);
  EXPECT_EQ(Set, GetParam().Expected) << GetParam().ArgText;
}

// Each bound is cut to its low eight bits before the two are put in order: 250..260 becomes 250
// and 4, hence 4 to 250, and -1..3 runs from 3 to 255. A missing bound counts as 0, and one dot is
// enough for a range, so "1.5" means 1 to 5. One comma at the end adds nothing, but a second one
// encloses an empty item, which adds 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseValueSetTest,
    ::testing::Values(
        TValueSetCase{"", {}}, TValueSetCase{" ", SetOf({0})}, TValueSetCase{"1.5", Range(1, 5)},
        TValueSetCase{"1..5", Range(1, 5)}, TValueSetCase{"7...3", Range(3, 7)},
        TValueSetCase{"5.", Range(0, 5)}, TValueSetCase{"5..", Range(0, 5)}, TValueSetCase{".5", Range(0, 5)},
        TValueSetCase{"-1..3", Range(3, 255)}, TValueSetCase{"250..260", Range(4, 250)},
        TValueSetCase{"x..y, 9", SetOf({0, 9})}, TValueSetCase{"1..2, 300, $101", SetOf({1, 2, 44})},
        TValueSetCase{"12abc", SetOf({12})}, TValueSetCase{"1,2,", SetOf({1, 2})},
        TValueSetCase{"1,,2", SetOf({0, 1, 2})}, TValueSetCase{"1,2,,", SetOf({0, 1, 2})},
        TValueSetCase{"3 .. 4", Range(3, 4)}, TValueSetCase{"1.2.7", Range(1, 2)},
        // constants beyond 64 bits wrap
        TValueSetCase{"18446744073709551617", SetOf({1})}, TValueSetCase{"$10000000000000001", SetOf({1})},
        TValueSetCase{"9223372036854775808", SetOf({0})},
        TValueSetCase{"-9223372036854775809", SetOf({255})}),
    TNameBy<&TValueSetCase::ArgText>());

// Cases whose values come from the expression evaluator; they run once it is there.
class ParseWithEvaluatorTest : public ParserTest {
 protected:
  void SetUp() override {
    ParserTest::SetUp();
    // GTEST_SKIP in SetUp keeps the test body from running. The base SetUp has to come before it,
    // as the probe already uses the engine.
    if (Engine->EvaluateExpression("1+1") != 2) GTEST_SKIP() << "waits for the expression evaluator";
  }
};

TEST_F(ParseWithEvaluatorTest, ArgumentsWithExpressions) {
  std::string Name;
  TExcuteCommandParam Param = Parse("f(a(1),2)", Name);
  EXPECT_EQ(Param.Texts[1], "a(1)");
  EXPECT_EQ(Param.Values[1], 1);
  EXPECT_EQ(Param.Values[2], 2);
  Param = Parse("f( a + 1 , \"b\")", Name);
  EXPECT_EQ(Param.Texts[1], "a + 1");
  EXPECT_EQ(Param.Values[1], 4);
  EXPECT_EQ(Param.Texts[2], "b");
  // Only the capital spelling is the constant: "true" is no declared name either and ends as 0.
  Param = Parse("f(12abc, true)", Name);
  EXPECT_EQ(Param.Values[1], 12);
  EXPECT_EQ(Param.Values[2], 0);
  EXPECT_EQ(Param.ValueSet, SetOf({0, 12}));
}

TEST_F(ParseWithEvaluatorTest, ValuesOfTextsThatAreNoConstantAndNoName) {
  // Names are compared exactly, so the blank keeps " x" from matching x directly, and the value 2
  // comes from the evaluator.
  EXPECT_EQ(Engine->ValueOf(" x"), 2);
  EXPECT_EQ(Engine->ValueOf("1e3"), 3);
  EXPECT_TRUE(Engine->AssignVariable("a = b = 3"));  // "b = 3" goes to the evaluator
}

TEST_F(ParserTest, ValueOfReadsConstantsThenVariables) {
  EXPECT_EQ(Engine->ValueOf("7"), 7);
  EXPECT_EQ(Engine->ValueOf("x"), 2);
  EXPECT_EQ(Engine->ValueOf("4294967295"), -1);
  EXPECT_EQ(Engine->ValueOf("$FFFFFFFF"), -1);
  // Slot 1 still holds 2 from x, so the answer 12 can only come from reading the constant.
  Engine->Variables[1].Name = "12";  // a constant wins over a variable of the same text
  EXPECT_EQ(Engine->ValueOf("12"), 12);
}

TEST_F(ParserTest, FindVariableComparesExactlyAndFindsTheFirstEntry) {
  int32_t Value = -1;
  EXPECT_TRUE(Engine->FindVariable("y", Value));
  EXPECT_EQ(Value, 5);
  Value = -1;
  EXPECT_FALSE(Engine->FindVariable("Y", Value));
  EXPECT_FALSE(Engine->FindVariable(" y", Value));
  EXPECT_EQ(Value, -1);  // left alone when not found
  Declare("y", 8);       // declared twice: the first entry is reached
  EXPECT_TRUE(Engine->FindVariable("y", Value));
  EXPECT_EQ(Value, 5);
  // The second y took slot 4, so the empty name now matches slot 5. Value was 5 before the call,
  // which makes the 0 a real write.
  EXPECT_TRUE(Engine->FindVariable("", Value));  // the first free entry
  EXPECT_EQ(Value, 0);
}

TEST_F(ParserTest, AssignmentStoresInADeclaredVariable) {
  EXPECT_TRUE(Engine->AssignVariable("x = 5"));
  EXPECT_EQ(Engine->Variables[1].Value, 5);
  // Blanks around the name and the value are dropped, and the right side may be a variable: y's 5
  // is copied into slot 3.
  EXPECT_TRUE(Engine->AssignVariable("  a   =   y  "));
  EXPECT_EQ(Engine->Variables[3].Value, 5);
  EXPECT_TRUE(Engine->AssignVariable("x\t=\t$10"));  // any byte may stand beside the "="
  EXPECT_EQ(Engine->Variables[1].Value, 16);
}

TEST_F(ParserTest, AssignmentToAnUndeclaredNameChangesNothing) {
  EXPECT_FALSE(Engine->AssignVariable("z = 7"));
  EXPECT_FALSE(Engine->AssignVariable("X = 7"));
  // The declared variables hold 2, 5 and 3, so a 7 in the table could only come from one of the
  // refused assignments.
  for (int I = 1; I <= MaxVariables; ++I) EXPECT_NE(Engine->Variables[I].Value, 7) << I;
}

TEST_F(ParserTest, AssignmentWithoutABlankBeforeTheValue) {
  // The value text is empty: no constant, and the empty name finds the first free entry's value.
  Engine->Variables[4].Value = 6;
  // The byte on each side of "=" is dropped unread. Here that byte is the 5 itself, so x receives
  // the 6 of slot 4.
  EXPECT_TRUE(Engine->AssignVariable("x =5"));
  EXPECT_EQ(Engine->Variables[1].Value, 6);
}

TEST_F(ParserTest, AssignmentWithoutABlankAfterTheNameUsesTheFirstFreeEntry) {
  // The dropped byte is now the x, which leaves an empty name. That matches slot 4, which takes
  // the 5 and stays unnamed.
  EXPECT_TRUE(Engine->AssignVariable("x= 5"));
  EXPECT_EQ(Engine->Variables[1].Value, 2);  // x keeps its value
  EXPECT_EQ(Engine->Variables[4].Value, 5);
  EXPECT_TRUE(Engine->Variables[4].Name.empty());
  // With every slot named, the empty name matches nothing, so the same form of assignment now
  // fails and slot 4 keeps its 5.
  for (int I = 4; I <= MaxVariables; ++I) Engine->Variables[I].Name = "v" + std::to_string(I);
  EXPECT_FALSE(Engine->AssignVariable("x= 7"));
  EXPECT_EQ(Engine->Variables[4].Value, 5);
}

// Brackets run statements while arguments are read; these run once bracket substitution is there.
class ParseWithBracketsTest : public ParserTest {
 protected:
  void SetUp() override {
    ParserTest::SetUp();
    std::string Probe = "[]x";
    Engine->SubstituteBrackets(Probe);
    if (Probe != "x") GTEST_SKIP() << "waits for bracket substitution";
    // The result that the recorded commands hand back; a bracket that runs one is expected to have
    // this value.
    CommandResult = 7;
  }
  // The first texts of the commands run so far, in order.
  static std::vector<std::string> Ran() {
    std::vector<std::string> Result;
    for (const TRecordedCall& Call : RecordedCalls) Result.push_back(Call.Texts[1]);
    return Result;
  }
};

TEST_F(ParseWithBracketsTest, ABracketWithACommaRunsOnceForItsValue) {
  std::string Name;
  const TExcuteCommandParam Param = Parse("f([debug value(1, 2)], 3)", Name);
  EXPECT_EQ(Param.Texts[1], "[debug value(1, 2)]");
  EXPECT_EQ(Param.Values[1], 7);
  EXPECT_EQ(Param.Values[2], 3);
  // The set splits the list at the comma inside the bracket, so neither piece holds a whole
  // bracket to run. Only the reading of the argument runs it.
  EXPECT_EQ(Ran(), std::vector<std::string>{"1"});
}

TEST_F(ParseWithBracketsTest, TheValueSetRunsBracketsBeforeTheArguments) {
  std::string Name;
  const TExcuteCommandParam Param = Parse("f([debug value(x)], \"[debug value(y)]\")", Name);
  // The set's pass runs both brackets, even the quoted one, giving x and y. Reading the arguments
  // then runs the first again, while the quoted second stays plain text with value 0. A command in
  // a bracket without a comma therefore takes effect twice.
  EXPECT_EQ(Ran(), (std::vector<std::string>{"x", "y", "x"}));
  EXPECT_EQ(Param.Texts[2], "[debug value(y)]");
  EXPECT_EQ(Param.Values[2], 0);
}

TEST_F(ParseWithBracketsTest, AnAssignmentInABracketIsSeenByEarlierArguments) {
  std::string Name;
  const TExcuteCommandParam Param = Parse("f(x, [x = 9])", Name);
  // The set's pass has already run [x = 9] when the first argument is looked up, so x gives 9 and
  // not the 2 from SetUp. The bracket with the assignment itself counts as 0.
  EXPECT_EQ(Param.Values[1], 9);
  EXPECT_EQ(Param.Values[2], 0);
}

}  // namespace
