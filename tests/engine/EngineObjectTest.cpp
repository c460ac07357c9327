// Tests of the engine object: creation, the call stack, the error sink, short strings and text utilities.
#include <cstring>
#include <string>

#include "base/Bitmap.h"
#include "engine/VEKUnit.h"
#include "tests/CaseName.h"
#include "tests/engine/EngineFixture.h"

namespace {

// Exercises the parts of the engine that work without a loaded script: what creation hands over,
// the error sink, the return stack, the cut to 255 bytes and the static text helpers. The tests do
// not use the fixture class. They make their own engine or short string, or call static functions,
// and borrow the fixture's two callbacks for creation. The cut, count, split and strip tests run
// over tables of cases, where one field of each case goes to TNameBy to name it.
const std::string Hangul = "\xC7\xD1";  // one double-byte character

TEST(EngineCreate, KeepsTheNamesAtTheirPositionsAndStartsEmpty) {
  TVEK* Engine = TVEK::Create(FixtureCommand, FixtureCondition, {"a", "", "c"}, {"", "x"}, true);
  EXPECT_EQ(Engine->CommandNames, (std::vector<std::string>{"a", "", "c"}));
  EXPECT_EQ(Engine->ConditionNames, (std::vector<std::string>{"", "x"}));
  EXPECT_TRUE(Engine->HasDescription);
  using TCommandFunction = int32_t (*)(TExcuteCommandParam&);
  using TConditionFunction = bool (*)(TExcuteCommandParam&);
  // target gives null unless the stored callable has exactly this function pointer type, so both
  // pointers are asserted before they are dereferenced below.
  ASSERT_NE(Engine->OnCommand.target<TCommandFunction>(), nullptr);
  ASSERT_NE(Engine->OnCondition.target<TConditionFunction>(), nullptr);
  EXPECT_EQ(*Engine->OnCommand.target<TCommandFunction>(), &FixtureCommand);
  EXPECT_EQ(*Engine->OnCondition.target<TConditionFunction>(), &FixtureCondition);
  ASSERT_NE(Engine->Background, nullptr);
  EXPECT_TRUE(Engine->Background->Empty());
  ASSERT_NE(Engine->Parameter, nullptr);
  const TParameter Zero;
  // The block is compared byte for byte with that of a freshly constructed TParameter, so creation
  // must leave nothing else in it.
  EXPECT_EQ(std::memcmp(Engine->Parameter->Block, Zero.Block, sizeof Zero.Block), 0);
  EXPECT_FALSE(Engine->Halted);
  EXPECT_EQ(Engine->CurrentLine, 0);
  EXPECT_EQ(Engine->StackTop, 0);
  EXPECT_EQ(Engine->LineCount, 0);
  EXPECT_EQ(Engine->LabelCount, 0);
  EXPECT_EQ(Engine->PersonCount, 0);
  EXPECT_TRUE(Engine->HaltText.empty());
  EXPECT_TRUE(Engine->ScriptFileName.empty());
  Engine->Dispose();  // the sanitizer build checks that everything it owned is released
}

// The first report has no observer and must simply return. It is not kept for later either: the
// observer set afterwards sees one message, not two.
TEST(EngineCreate, ErrorSinkCarriesOnWithoutAnObserver) {
  TVEK Engine;
  Engine.ReportError("message", "detail");
  std::vector<std::string> Seen;
  Engine.ErrorObserver = [&](const std::string& Message, const std::string& Detail) {
    Seen.push_back(Message + "|" + Detail);
  };
  Engine.ReportError("message", "detail");
  EXPECT_EQ(Seen, std::vector<std::string>{"message|detail"});
}

// The stack counts from 1, so the push of 500 lands in entry 50 and the push of 510 is dropped
// without disturbing it. Two pops then give 500 and 490 and leave 48 entries.
TEST(CallStack, KeepsAtMostFiftyReturnPointsAndPopsNewestFirst) {
  TVEK Engine;
  // Each push saves the current script name beside the line, so the name has to be set before the
  // pushes.
  Engine.ScriptFileName = "Main.Vek";
  for (int I = 1; I <= 51; ++I) Engine.PushReturn(I * 10);
  EXPECT_EQ(Engine.StackTop, 50);
  EXPECT_EQ(Engine.Stack[50].Line, 500);  // the 51st call saved nothing
  EXPECT_EQ(Engine.Stack[1].FileName, "Main.Vek");
  EXPECT_EQ(Engine.PopReturn(), 500);
  EXPECT_EQ(Engine.PopReturn(), 490);
  EXPECT_EQ(Engine.StackTop, 48);
}

// The top must stay at 0 rather than go negative, or the next push would land outside the entries.
TEST(CallStack, PopOfAnEmptyStackGivesZero) {
  TVEK Engine;
  EXPECT_EQ(Engine.PopReturn(), 0);
  EXPECT_EQ(Engine.StackTop, 0);
}

// Expected is the number of bytes to keep, not of characters.
struct TCutCase {
  const char* What;
  std::string Text;
  size_t Expected;
};

class CutLengthTest : public ::testing::TestWithParam<TCutCase> {};

TEST_P(CutLengthTest, NeverSplitsADoubleByteCharacter) {
  EXPECT_EQ(CutLength(GetParam().Text), GetParam().Expected) << GetParam().What;
}

std::string Repeat(const std::string& Part, int Count) {
  std::string Result;
  for (int I = 0; I < Count; ++I) Result += Part;
  return Result;
}

// At most 255 bytes are kept, one fewer if the cut would fall inside a pair. With 254 letters
// before it, a pair takes bytes 255 and 256, so 254 stay; with 253 it ends at 255 and is kept. 150
// pairs are 300 bytes, of which 127 whole pairs, 254 bytes, fit. Text within the limit is not
// examined for a dangling lead byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, CutLengthTest,
    ::testing::Values(TCutCase{"short text", "abc", 3}, TCutCase{"exactly 255", std::string(255, 'a'), 255},
                      TCutCase{"ascii beyond", std::string(300, 'a'), 255},
                      TCutCase{"pair straddles the cut", std::string(254, 'a') + Hangul + "b", 254},
                      TCutCase{"pair ends at the cut", std::string(253, 'a') + Hangul + "b", 255},
                      TCutCase{"only pairs", Repeat(Hangul, 150), 254},
                      TCutCase{"short text ending in a lead byte stays whole", "ab\xC7", 3},
                      TCutCase{"pair straddling, text ends there", std::string(254, 'a') + Hangul, 254}),
    TNameBy<&TCutCase::What>());

TEST(ShortString, StoresTheCutText) {
  TShortString Text;
  Text.Assign(std::string(254, 'a') + Hangul);
  EXPECT_EQ(Text.Length, 254);
  EXPECT_EQ(Text.View(), std::string(254, 'a'));
  // Assigning a shorter text after a long one shows that nothing of the old text remains visible.
  Text.Assign("");
  EXPECT_EQ(Text.View(), "");
  Text.Assign("if x");
  EXPECT_TRUE(Text == "if x");
  EXPECT_EQ(Text.Str(), "if x");
}

TEST(TextUtilities, ReplaceCharChangesEveryMatchInPlace) {
  std::string Text = "a,b,,c";
  TVEK::ReplaceChar(Text, ',', '\xFF');
  // The literal is in pieces because b and c are hex digits and would otherwise be read as part of
  // the escape before them.
  EXPECT_EQ(Text,
            "a\xFF"
            "b\xFF\xFF"
            "c");
}

// First and Last are positions counted from 1, both included.
struct TCountCase {
  std::string Text;
  char Ch;
  int First;
  int Last;
  int Expected;
};

class CountCharTest : public ::testing::TestWithParam<TCountCase> {};

TEST_P(CountCharTest, CountsWithinTheClampedRange) {
  const TCountCase& Case = GetParam();
  EXPECT_EQ(TVEK::CountChar(Case.Text, Case.Ch, Case.First, Case.Last), Case.Expected)
      << Case.Text << " " << Case.First << ".." << Case.Last;
}

// The commas of "a,b,,c" stand at 2, 4 and 5, so 3..4 finds one and 4..99, clamped to 4..6, finds
// two. A range whose end lies before its start counts nothing.
INSTANTIATE_TEST_SUITE_P(Cases, CountCharTest,
                         ::testing::Values(TCountCase{"a,b,,c", ',', 1, 6, 3},
                                           TCountCase{"a,b,,c", ',', 3, 4, 1},
                                           TCountCase{"a,b,,c", ',', 2, 2, 1},
                                           TCountCase{"a,b,,c", ',', -5, 2, 1},  // First below 1 is 1
                                           TCountCase{"a,b,,c", ',', 4, 99, 2},  // Last beyond the end
                                           TCountCase{"a,b,,c", ',', 5, 4, 0}, TCountCase{"", ',', 1, 1, 0},
                                           TCountCase{"\"a\"", '"', 1, 3, 2}),
                         TNameBy<&TCountCase::Text>());

struct TSplitCase {
  std::string Text;
  std::string Head;
  std::string Rest;
};

class SplitAtTest : public ::testing::TestWithParam<TSplitCase> {};

TEST_P(SplitAtTest, HandsOutThePartBeforeTheFirstMatch) {
  std::string Text = GetParam().Text;
  // A non-empty start value shows that Head is overwritten even when the part before the separator
  // is empty.
  std::string Head = "old";
  TVEK::SplitAt(Text, Head, ',');
  EXPECT_EQ(Head, GetParam().Head);
  EXPECT_EQ(Text, GetParam().Rest);
}

// The separator itself goes to neither part. Without one the whole text becomes the head, so "x,"
// and "x" would both give "x" and an empty rest.
INSTANTIATE_TEST_SUITE_P(Cases, SplitAtTest,
                         ::testing::Values(TSplitCase{"a,b,c", "a", "b,c"}, TSplitCase{"abc", "abc", ""},
                                           TSplitCase{",x", "", "x"}, TSplitCase{"x,", "x", ""},
                                           TSplitCase{"", "", ""}),
                         TNameBy<&TSplitCase::Text>());

// Mode 0 strips the leading run, 1 the trailing run, 2 both, and 3 every match, inner ones
// included. The case with mode 7 expects the text unchanged.
struct TStripCase {
  std::string Text;
  int Mode;
  std::string Expected;
};

class StripCharTest : public ::testing::TestWithParam<TStripCase> {};

TEST_P(StripCharTest, RemovesTheChosenRuns) {
  std::string Text = GetParam().Text;
  TVEK::StripChar(Text, ' ', GetParam().Mode);
  EXPECT_EQ(Text, GetParam().Expected) << "mode " << GetParam().Mode;
}

INSTANTIATE_TEST_SUITE_P(Cases, StripCharTest,
                         ::testing::Values(TStripCase{"  a b  ", 0, "a b  "},
                                           TStripCase{"  a b  ", 1, "  a b"}, TStripCase{"  a b  ", 2, "a b"},
                                           TStripCase{"  a b  ", 3, "ab"}, TStripCase{"   ", 0, ""},
                                           TStripCase{"   ", 1, ""}, TStripCase{"   ", 2, ""},
                                           TStripCase{"   ", 3, ""},
                                           TStripCase{"\ta\t", 2, "\ta\t"},  // only the given byte
                                           TStripCase{" a ", 7, " a "}),
                         TNameBy<&TStripCase::Text>());

}  // namespace
