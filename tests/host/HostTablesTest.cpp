// Tests of the host's command and condition tables as the engine meets them.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/Faults.h"
#include "engine/Syntax.h"
#include "host/Player.h"
#include "host/VEKMain.h"
#include "platform/MemoryWindow.h"
#include "tests/CaseName.h"
#include "tests/host/HostEngineFixture.h"

namespace {

// A name's index in this table is the number a command arrives with in Param.Command, so a name
// moved to another position would run a different command.
TEST(HostTables, NamesStandAtTheirFixedPositions) {
  ASSERT_EQ(HostCommandNames().size(), 32u);
  const std::vector<std::pair<int, std::string>> Named{
      {0, "debug value"},      {1, "debug string"},         {2, "halt program"},
      {3, "test function"},    {10, "init display"},        {11, "open display"},
      {12, "close display"},   {15, "load back ground"},    {16, "draw bitmap"},
      {17, "shade bitmap"},    {18, "refresh back ground"}, {20, "print"},
      {21, "set dialog clip"}, {22, "press any key"},       {25, "add name"},
      {26, "add dialog"},      {27, "display dialog"},      {28, "clear dialog"},
      {30, "intensity in"},    {31, "intensity out"}};
  // Positions missing from Named keep an empty string, so comparing the whole vector also proves
  // that the gaps, such as 4 to 9 and 29, are still unnamed.
  std::vector<std::string> Expected(32);
  for (const auto& [Index, Name] : Named) Expected[static_cast<size_t>(Index)] = Name;
  EXPECT_EQ(HostCommandNames(), Expected);
  // The order matters here too: HostCondition receives the index as its command number, 0 for
  // "equal to" up to 4 for "less equal".
  EXPECT_EQ(HostConditionNames(), (std::vector<std::string>{"equal to", "greater than", "less than",
                                                            "greater equal", "less equal"}));
}

// Every signature's letters mean what the commands read: a bitmap's name where the command opens a file,
// numbers where it reads Values, text where it reads Texts.
TEST(HostTables, SignaturesNameEachCommandsArguments) {
  const std::vector<std::pair<std::string, std::string_view>> Expected{
      {"debug value", "*"},        {"debug string", "*"},       {"halt program", ""},
      {"test function", "n"},      {"init display", ""},        {"open display", "nn"},
      {"close display", ""},       {"load back ground", "b"},   {"draw bitmap", "nnb"},
      {"shade bitmap", "nnb"},     {"refresh back ground", ""}, {"print", "nnt"},
      {"set dialog clip", "nnnn"}, {"press any key", ""},       {"add name", "t"},
      {"add dialog", "t"},         {"display dialog", ""},      {"clear dialog", ""},
      {"intensity in", ""},        {"intensity out", ""}};
  // The loop below only looks up the names in Expected. Counting the named rows closes the other
  // direction: a command added to the table without an entry here makes the two counts differ.
  size_t Named = 0;
  for (const THostCommand& Row : HostCommands()) Named += Row.Name[0] != '\0';
  EXPECT_EQ(Named, Expected.size());
  for (const auto& [Name, Arguments] : Expected) {
    // Goes from name to position to row, the ASSERT stopping the test before a null row is read.
    const THostCommand* Row = FindHostCommand(HostCommandPosition(Name));
    ASSERT_NE(Row, nullptr) << Name;
    EXPECT_EQ(Row->Arguments, Arguments) << Name;
  }
  // BitmapArgument counts from 1, as Texts and Values do: "nnb" gives 3, "b" gives 1, and a
  // signature without a "b", such as "nnt", gives 0.
  EXPECT_EQ(FindHostCommand(HostCommandPosition("draw bitmap"))->BitmapArgument(), 3);
  EXPECT_EQ(FindHostCommand(HostCommandPosition("load back ground"))->BitmapArgument(), 1);
  EXPECT_EQ(FindHostCommand(HostCommandPosition("print"))->BitmapArgument(), 0);
  // An empty name must not find one of the unnamed slots, whose name is empty as well. The next
  // check shows that names match exactly: a doubled blank is not folded into one.
  EXPECT_EQ(HostCommandPosition(""), -1);
  EXPECT_EQ(HostCommandPosition("draw  bitmap"), -1);
}

// The word lists of an editor grammar: every alternation of plain words in it, as a set of names; Escape
// is how the grammar writes a blank inside a word (its last byte is the blank), if it escapes it.
std::vector<std::set<std::string>> WordLists(const std::string& Grammar, const std::regex& Group,
                                             const std::string& Separator, const std::string& Escape) {
  // Each match of Group gives one set, cut from its first capture, so the pattern must capture the
  // whole alternation without the surrounding parentheses.
  std::vector<std::set<std::string>> Lists;
  for (auto It = std::sregex_iterator(Grammar.begin(), Grammar.end(), Group); It != std::sregex_iterator();
       ++It) {
    std::string Words = (*It)[1].str();
    std::set<std::string> List;
    // The last word has no separator after it, so the loop ends only after inserting. For
    // "goto|gosub", To is 4 and "goto" goes in, From becomes 5, then To is npos and "gosub" goes
    // in before the break.
    for (size_t From = 0;;) {
      const size_t To = Words.find(Separator, From);
      std::string Word = Words.substr(From, To == std::string::npos ? std::string::npos : To - From);
      // Removes all of Escape but its final blank, so a word with two backslashes before its blank
      // loses both. The check for an empty Escape is needed because find("") always succeeds, and
      // the loop would never end for the Vim grammar.
      for (size_t At; !Escape.empty() && (At = Word.find(Escape)) != std::string::npos;)
        Word.erase(At, Escape.size() - 1);
      List.insert(Word);
      if (To == std::string::npos) break;
      From = To + Separator.size();
    }
    Lists.push_back(List);
  }
  return Lists;
}

// The editors' grammars list the commands, the conditions and the statement keywords by hand; each list
// must be the tables' own.
TEST(HostTables, EditorGrammarsListTheTablesNames) {
  std::set<std::string> Commands;
  for (const THostCommand& Row : HostCommands())
    if (Row.Name[0] != '\0') Commands.insert(Row.Name);
  const std::vector<std::string> ConditionNames = HostConditionNames();
  const std::set<std::string> Conditions(ConditionNames.begin(), ConditionNames.end());
  const std::set<std::string> Alone{std::string(KeywordHaltScript), std::string(KeywordReturn)};
  const std::set<std::string> Jumps{std::string(KeywordGoto), std::string(KeywordGosub)};
  // A grammar that cannot be opened reads as an empty string. It then yields no lists, and all
  // four expectations below fail for it.
  const auto Read = [](const char* Name) {
    std::ifstream In(std::filesystem::path(VEK_FIXTURES) / ".." / ".." / "editors" / Name);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  };
  // TextMate: (a\\ b|c) in JSON text; Vim: \(a b\|c\).
  const auto TextMate =
      WordLists(Read("vek.tmLanguage.json"), std::regex(R"(\(((?:[a-z ]|\\\\ )+(?:\|(?:[a-z ]|\\\\ )+)+)\))"),
                "|", "\\\\ ");
  // Both patterns need at least two alternatives made of lowercase letters and blanks, so a group
  // holding anything else gives no list.
  const auto Vim = WordLists(Read("vek.vim"), std::regex(R"(\\\(([a-z ]+(?:\\\|[a-z ]+)+)\\\))"), "\\|", "");
  for (const auto& [Grammar, Lists] :
       {std::pair{"vek.tmLanguage.json", TextMate}, std::pair{"vek.vim", Vim}}) {
    // As sets of sets, neither the order of the words nor that of the groups counts, but one
    // missing or extra word makes a list differ.
    const std::set<std::set<std::string>> Found(Lists.begin(), Lists.end());
    EXPECT_TRUE(Found.contains(Commands)) << Grammar << ": the commands differ from the table";
    EXPECT_TRUE(Found.contains(Conditions)) << Grammar << ": the conditions differ from the table";
    EXPECT_TRUE(Found.contains(Alone)) << Grammar << ": \"halt script\" and \"return\"";
    EXPECT_TRUE(Found.contains(Jumps)) << Grammar << ": \"goto\" and \"gosub\"";
  }
}

struct TConditionCase {
  int32_t Command;
  int32_t A;
  int32_t B;
  bool Expected;
};

class HostConditionTest : public ::testing::TestWithParam<TConditionCase> {};

// Arguments are numbered from 1, so the operands go into Values[1] and Values[2], and slot 0 is
// left alone.
TEST_P(HostConditionTest, ComparesTheFirstTwoValues) {
  TExcuteCommandParam Param;
  Param.Command = GetParam().Command;
  Param.Values[1] = GetParam().A;
  Param.Values[2] = GetParam().B;
  EXPECT_EQ(HostCondition(Param), GetParam().Expected)
      << GetParam().Command << ": " << GetParam().A << " vs " << GetParam().B;
}

// Equal operands separate the strict comparisons from the inclusive ones. INT32_MIN against
// INT32_MAX would go wrong if compared by the sign of a wrapped 32-bit difference, which is +1.
// Commands 5 and -1 lie outside the five conditions and answer false even for equal values.
INSTANTIATE_TEST_SUITE_P(Cases, HostConditionTest,
                         ::testing::Values(TConditionCase{0, 3, 3, true}, TConditionCase{0, 3, 4, false},
                                           TConditionCase{1, 4, 3, true}, TConditionCase{1, 3, 3, false},
                                           TConditionCase{2, 3, 4, true}, TConditionCase{2, 3, 3, false},
                                           TConditionCase{3, 3, 3, true}, TConditionCase{3, 2, 3, false},
                                           TConditionCase{4, 3, 3, true}, TConditionCase{4, 4, 3, false},
                                           TConditionCase{2, INT32_MIN, INT32_MAX, true},
                                           TConditionCase{1, -1, INT32_MIN, true},
                                           TConditionCase{5, 1, 1, false}, TConditionCase{-1, 1, 1, false}),
                         [](const ::testing::TestParamInfo<TConditionCase>& Info) {
                           return CaseName(Info.index, "command " + std::to_string(Info.param.Command) + " " +
                                                           std::to_string(Info.param.A) + " vs " +
                                                           std::to_string(Info.param.B));
                         });

struct TSquareCase {
  int32_t Argument;
  int32_t Expected;
};

class TestFunctionTest : public ::testing::TestWithParam<TSquareCase> {};

// The result is the square modulo 2^32, read as a signed number.
TEST_P(TestFunctionTest, SquaresKeepingTheLowBits) {
  TExcuteCommandParam Param;
  Param.Command = cmdTestFunction;
  Param.Values[1] = GetParam().Argument;
  TMemoryWindow Window;
  TPlayer Player(Window);
  EXPECT_EQ(HostCommand(Player.Host(), Param), GetParam().Expected) << GetParam().Argument;
}

// 46341 squared is 2147488281, just above INT32_MAX, and less 4294967296 that is -2147479015. The
// squares of 65536 and INT32_MIN are 2^32 and 2^62, whose low 32 bits are all zero.
INSTANTIATE_TEST_SUITE_P(Cases, TestFunctionTest,
                         ::testing::Values(TSquareCase{-3, 9}, TSquareCase{65536, 0},
                                           TSquareCase{46341, -2147479015}, TSquareCase{INT32_MIN, 0},
                                           TSquareCase{0, 0}),
                         [](const ::testing::TestParamInfo<TSquareCase>& Info) {
                           return CaseName(Info.index, "of " + std::to_string(Info.param.Argument));
                         });

TEST(HostCommand, SimpleCommandsAndEmptySlotsDoNothing) {
  TMemoryWindow Window;
  TPlayer Player(Window);
  // 0, 1 and 12 are named commands, 4, 9, 13, 19 and 29 are unnamed slots, and 32, -1 and 1000 lie
  // outside the table.
  for (int32_t Index : {0, 1, 4, 9, 12, 13, 19, 29, 32, -1, 1000}) {
    TExcuteCommandParam Param;
    Param.Command = Index;
    // Gives "debug value" something it could print, so the empty captured output means something.
    Param.Values[1] = 5;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(HostCommand(Player.Host(), Param), 0) << Index;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << Index;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << Index;
  }
}

// The engine with the host's own callbacks, as the player creates it: the player's engine is this one.
class HostEngineTest : public THostEngineTest {
 protected:
  void SetUp() override {
    THostEngineTest::SetUp();
    Player = std::make_unique<TPlayer>(Window);
    // Runs while ScriptEngine is still what the player set up itself, so it cannot act on the
    // fixture's Engine, which is attached last.
    FinalizeVEKMain(Player->Host());
    // The callback looks up Player at each call, so no script may run on Engine once TearDown has
    // reset Player.
    Engine->OnCommand = [this](TExcuteCommandParam& Param) { return HostCommand(Player->Host(), Param); };
    Engine->OnCondition = HostCondition;
    Player->Host().ScriptEngine = Engine;
  }
  void TearDown() override {
    // Detaches Engine before the player is destroyed, so the player's destruction cannot reach it
    // through ScriptEngine. The base fixture is torn down last.
    Player->Host().ScriptEngine = nullptr;
    Player.reset();
    THostEngineTest::TearDown();
  }
  // Declared before Player, which is built on it, so that the window is destroyed after the
  // player.
  TMemoryWindow Window;
  std::unique_ptr<TPlayer> Player;
};

// Conditions look at Values only, where a quoted text counts as 0, so two different words are
// "equal to" each other.
TEST_F(HostEngineTest, QuotedTextsCompareAsZero) {
  EXPECT_TRUE(Engine->CheckCondition("equal to(\"apple\", \"pear\")"));
  EXPECT_TRUE(Engine->CheckCondition("greater equal(4, 4)"));
  EXPECT_TRUE(Engine->CheckCondition("less equal(4, 4)"));
  EXPECT_FALSE(Engine->CheckCondition("greater than(4, 4)"));
  EXPECT_FALSE(Engine->CheckCondition("less than(4, 4)"));
}

// The second line shows that the engine still runs commands after passing over the unknown word:
// -3 squared is 9.
TEST_F(HostEngineTest, AMisspeltCommandWithoutParenthesesIsPassedOverSilently) {
  Engine->ResetScript();
  EXPECT_EQ(Engine->ExecuteLine("pirnt"), 0);
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(Engine->ExecuteLine("test function(-3)"), 9);
}

// The exit travels as an exception out of ExecuteLine, and Halted must already be set when it
// reaches the caller.
TEST_F(HostEngineTest, HaltProgramEndsTheProcess) {
  Engine->ResetScript();
  EXPECT_THROW(Engine->ExecuteLine("halt program()"), TProcessExit);
  EXPECT_TRUE(Engine->Halted);
}

}  // namespace
