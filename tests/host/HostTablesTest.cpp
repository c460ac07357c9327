// Tests of the host's command and condition tables as the engine meets them.
#include <string>
#include <vector>

#include "host/VEKMain.h"
#include "base/Faults.h"
#include "tests/host/EngineFixture.h"

namespace {

TEST(HostTables, NamesStandAtTheirFixedPositions) {
  ASSERT_EQ(HostCommandNames.size(), 32u);
  const std::vector<std::pair<int, std::string>> Named{
      {0, "debug value"},      {1, "debug string"},         {2, "halt program"},
      {3, "test function"},    {10, "init display"},        {11, "open display"},
      {12, "close display"},   {15, "load back ground"},    {16, "draw bitmap"},
      {17, "shade bitmap"},    {18, "refresh back ground"}, {20, "print"},
      {21, "set dialog clip"}, {22, "press any key"},       {25, "add name"},
      {26, "add dialog"},      {27, "display dialog"},      {28, "clear dialog"},
      {30, "intensity in"},    {31, "intensity out"}};
  std::vector<std::string> Expected(32);
  for (const auto& [Index, Name] : Named) Expected[static_cast<size_t>(Index)] = Name;
  EXPECT_EQ(HostCommandNames, Expected);
  EXPECT_EQ(HostConditionNames, (std::vector<std::string>{"equal to", "greater than", "less than",
                                                          "greater equal", "less equal"}));
}

struct TConditionCase {
  int32_t Command;
  int32_t A;
  int32_t B;
  bool Expected;
};

class HostConditionTest : public ::testing::TestWithParam<TConditionCase> {};

TEST_P(HostConditionTest, ComparesTheFirstTwoValues) {
  TExcuteCommandParam Param;
  Param.Command = GetParam().Command;
  Param.Values[1] = GetParam().A;
  Param.Values[2] = GetParam().B;
  EXPECT_EQ(HostCondition(Param), GetParam().Expected)
      << GetParam().Command << ": " << GetParam().A << " vs " << GetParam().B;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostConditionTest,
                         ::testing::Values(TConditionCase{0, 3, 3, true}, TConditionCase{0, 3, 4, false},
                                           TConditionCase{1, 4, 3, true}, TConditionCase{1, 3, 3, false},
                                           TConditionCase{2, 3, 4, true}, TConditionCase{2, 3, 3, false},
                                           TConditionCase{3, 3, 3, true}, TConditionCase{3, 2, 3, false},
                                           TConditionCase{4, 3, 3, true}, TConditionCase{4, 4, 3, false},
                                           TConditionCase{2, INT32_MIN, INT32_MAX, true},
                                           TConditionCase{1, -1, INT32_MIN, true},
                                           TConditionCase{5, 1, 1, false}, TConditionCase{-1, 1, 1, false}));

struct TSquareCase {
  int32_t Argument;
  int32_t Expected;
};

class TestFunctionTest : public ::testing::TestWithParam<TSquareCase> {};

TEST_P(TestFunctionTest, SquaresKeepingTheLowBits) {
  TExcuteCommandParam Param;
  Param.Command = cmdTestFunction;
  Param.Values[1] = GetParam().Argument;
  EXPECT_EQ(HostCommand(Param), GetParam().Expected) << GetParam().Argument;
}

INSTANTIATE_TEST_SUITE_P(Cases, TestFunctionTest,
                         ::testing::Values(TSquareCase{-3, 9}, TSquareCase{65536, 0},
                                           TSquareCase{46341, -2147479015}, TSquareCase{INT32_MIN, 0},
                                           TSquareCase{0, 0}));

TEST(HostCommand, SimpleCommandsAndEmptySlotsDoNothing) {
  for (int32_t Index : {0, 1, 4, 9, 12, 13, 19, 29, 32, -1, 1000}) {
    TExcuteCommandParam Param;
    Param.Command = Index;
    Param.Values[1] = 5;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(HostCommand(Param), 0) << Index;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << Index;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << Index;
  }
}

// The engine with the host's own callbacks, as the player creates it.
class HostEngineTest : public TEngineTest {
 protected:
  void SetUp() override {
    TEngineTest::SetUp();
    Engine->OnCommand = HostCommand;
    Engine->OnCondition = HostCondition;
    ScriptEngine = Engine;
  }
  void TearDown() override {
    ScriptEngine = nullptr;
    TEngineTest::TearDown();
  }
};

TEST_F(HostEngineTest, QuotedTextsCompareAsZero) {
  EXPECT_TRUE(Engine->CheckCondition("equal to(\"apple\", \"pear\")"));
  EXPECT_TRUE(Engine->CheckCondition("greater equal(4, 4)"));
  EXPECT_TRUE(Engine->CheckCondition("less equal(4, 4)"));
  EXPECT_FALSE(Engine->CheckCondition("greater than(4, 4)"));
  EXPECT_FALSE(Engine->CheckCondition("less than(4, 4)"));
}

TEST_F(HostEngineTest, AMisspeltCommandWithoutParenthesesIsPassedOverSilently) {
  Engine->ResetScript();
  EXPECT_EQ(Engine->ExecuteLine("pirnt"), 0);
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(Engine->ExecuteLine("test function(-3)"), 9);
}

TEST_F(HostEngineTest, HaltProgramEndsTheProcess) {
  Engine->ResetScript();
  EXPECT_THROW(Engine->ExecuteLine("halt program()"), TProcessExit);
  EXPECT_TRUE(Engine->Halted);
}

}  // namespace
