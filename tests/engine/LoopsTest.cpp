// Tests of counted loops: the lines and labels they expand into, malformed and oversized loops, and runs.
#include <string>

#include "engine/Messages.h"
#include "tests/engine/EngineFixture.h"

namespace {

using TRows = std::vector<std::string>;

std::string Spaces(int Count) { return std::string(static_cast<size_t>(Count), ' '); }

TEST_F(TEngineTest, NestedLoopsExpandIntoTheDocumentedTablesAndRun) {
  Load({"variable i, j, total, count", "for i = 1 to 3", "   for j = 10 to 2 step -4",
        "      total = total + j", "   count = count + 1", "halt script"});
  EXPECT_EQ(LineTable(),
            (TRows{"0|i = 1", "0|if less equal(i,3)", "1|j = 10", "1|if greater equal(j,2)",
                   "2|total = total + j", "2|j = j -4", "2|goto(\"FOR_JUMP_4\")", "1|count = count + 1",
                   "1|i = i + 1", "1|goto(\"FOR_JUMP_2\")", "0|halt script"}));
  EXPECT_EQ(LabelTable(), (TRows{"FOR_JUMP_2:|1", "FOR_JUMP_4:|3"}));
  // Generated lines point at the file line of their loop.
  const int32_t Sources[] = {2, 2, 3, 3, 4, 3, 3, 5, 2, 2, 6};
  for (int32_t Line = 1; Line <= 11; ++Line)
    EXPECT_EQ(Engine->Facts.SourceLines[Line], Sources[Line - 1]) << Line;
  EXPECT_EQ(Engine->Facts.LabelSourceLines[1], 2);
  EXPECT_EQ(Engine->Facts.LabelSourceLines[2], 3);
  EXPECT_TRUE(Errors.empty());

  Run();
  EXPECT_EQ(Variable("total"), 3 * (10 + 6 + 2));
  EXPECT_EQ(Variable("count"), 3);
  EXPECT_EQ(Variable("i"), 4);  // the first value that fails the test
  EXPECT_EQ(Variable("j"), -2);
}

TEST_F(TEngineTest, LoopAtTheEndOfTheFileIsClosedThere) {
  Load({"for i = 1 to 3", "   mark(i)"});
  EXPECT_EQ(LineTable(),
            (TRows{"0|i = 1", "0|if less equal(i,3)", "1|mark(i)", "1|i = i + 1", "1|goto(\"FOR_JUMP_2\")"}));
}

TEST_F(TEngineTest, StepTextDecidesTheUpdateAndTheTest) {
  struct TStepCase {
    const char* Line;
    const char* Condition;
    const char* Update;
  };
  const TStepCase Cases[] = {
      {"for i = 1 to 9 step 2", "0|if less equal(i,9)", "1|i = i + 2"},
      {"for i = 1 to 9 step +2", "0|if less equal(i,9)", "1|i = i + +2"},
      {"for i = 9 to 1 step -1", "0|if greater equal(i,1)", "1|i = i -1"},
      {"for i = 1 to max - 1", "0|if less equal(i,max - 1)", "1|i = i + 1"},
      {"for i = 1 to 5 step s", "0|if less equal(i,5)", "1|i = i + s"},
      {"for  i = 1 to 5", "0|if less equal( i,5)", "1| i =  i + 1"},
  };
  for (const TStepCase& Case : Cases) {
    Load({Case.Line, "   body()"});
    const TRows Rows = LineTable();
    ASSERT_EQ(Rows.size(), 5u) << Case.Line;
    EXPECT_EQ(Rows[1], Case.Condition) << Case.Line;
    EXPECT_EQ(Rows[3], Case.Update) << Case.Line;
  }
}

TEST_F(TEngineTest, LoopsInARowAndALabelAfterTheBody) {
  Load({"variable i, j", "for i = 1 to 2", "   mark(i)", "after:", "for j = 5 to 6", "   mark(j)", "done()"});
  EXPECT_EQ(LineTable(), (TRows{"0|i = 1", "0|if less equal(i,2)", "1|mark(i)", "1|i = i + 1",
                                "1|goto(\"FOR_JUMP_2\")", "0|j = 5", "0|if less equal(j,6)", "1|mark(j)",
                                "1|j = j + 1", "1|goto(\"FOR_JUMP_7\")", "0|done()"}));
  // The label records the body's last line, so a jump to it runs the update line and the jump back.
  EXPECT_EQ(LabelTable(), (TRows{"FOR_JUMP_2:|1", "after:|3", "FOR_JUMP_7:|6"}));
  Run();
  EXPECT_EQ(FixtureMarks, (std::vector<int32_t>{1, 2, 5, 6}));
}

TEST_F(TEngineTest, MalformedLoopLinesAreReportedAndThoseWithoutToDropped) {
  Load({"for i = 1 to 2", "   mark(i)", "for i = 1 until 2", "for i=1 to 2", "   mark(9)",
        "  for k = 1 to 3  "});
  // The closing lines emitted in front of the first bad line stay; a line without " to " leaves no trace.
  // One without " = " is a loop all the same, whose condition and update lines hold the empty name.
  EXPECT_EQ(LineTable(),
            (TRows{"0|i = 1", "0|if less equal(i,2)", "1|mark(i)", "1|i = i + 1", "1|goto(\"FOR_JUMP_2\")",
                   "0|i=1", "0|if less equal(,2)", "1|mark(9)", "1| =  + 1", "1|goto(\"FOR_JUMP_7\")",
                   "0|k = 1", "0|if less equal(k,3)", "1|k = k + 1", "1|goto(\"FOR_JUMP_12\")"}));
  EXPECT_EQ(Errors,
            (std::vector<TError>{{MsgForSyntax, "for i = 1 until 2"}, {MsgForSyntax, "for i=1 to 2"}}));
  EXPECT_EQ(LabelTable(), (TRows{"FOR_JUMP_2:|1", "FOR_JUMP_7:|6", "FOR_JUMP_12:|11"}));
  EXPECT_EQ(Engine->Facts.SourceLines[9], 4);  // the closing lines point at their "for" line
}

TEST_F(TEngineTest, LoopWithoutEqualsRunsOnTheEmptyName) {
  // The start line and the update store in the first free entry (an assignment with the empty name); the
  // condition's empty first argument is 0, so the test never fails and only the body can end the loop.
  Load({"variable i, n", "for i=1 to 3", "   n = n + 1", "   mark(n)", "   if equal to(n, 3)",
        "      halt script", "mark(99)"});
  EXPECT_EQ(Errors, (std::vector<TError>{{MsgForSyntax, "for i=1 to 3"}}));
  Run();
  EXPECT_EQ(FixtureMarks, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(Variable("i"), 0);
}

TEST_F(TEngineTest, LoopWithoutBodyRunsEmptyAndLeavesItsVariableAtTheFailingValue) {
  Load({"variable i, j, n", "for i = 1 to 3", "mark(i)", "for j = 1 to 2", "   for n = 5 to 1 step -2",
        "   mark(n)", "for i = 7 to 8"});
  EXPECT_EQ(LineTable(),
            (TRows{"0|i = 1", "0|if less equal(i,3)", "1|i = i + 1", "1|goto(\"FOR_JUMP_2\")", "0|mark(i)",
                   "0|j = 1", "0|if less equal(j,2)", "1|n = 5", "1|if greater equal(n,1)", "2|n = n -2",
                   "2|goto(\"FOR_JUMP_9\")", "1|mark(n)", "1|j = j + 1", "1|goto(\"FOR_JUMP_7\")", "0|i = 7",
                   "0|if less equal(i,8)", "1|i = i + 1", "1|goto(\"FOR_JUMP_16\")"}));
  EXPECT_TRUE(Errors.empty());
  Run();
  EXPECT_EQ(FixtureMarks, (std::vector<int32_t>{4, -1, -1}));
  EXPECT_EQ(Variable("i"), 9);
  EXPECT_EQ(Variable("j"), 3);
}

TEST_F(TEngineTest, LoopLevelsBeyondThePendingTableAreRefused) {
  Load({"variable i, k", "for k = 1 to 2", Spaces(252) + "for i = 1 to 2", Spaces(900) + "mark(i)",
        Spaces(255) + "for i = 1 to 2", Spaces(1200) + "mark(0)", "done()"});
  EXPECT_EQ(LineTable(), (TRows{"0|k = 1", "0|if less equal(k,2)", "84|i = 1", "84|if less equal(i,2)",
                                "300|mark(i)", "400|mark(0)", "85|i = i + 1", "85|goto(\"FOR_JUMP_4\")",
                                "1|k = k + 1", "1|goto(\"FOR_JUMP_2\")", "0|done()"}));
  EXPECT_EQ(Errors, (std::vector<TError>{{MsgForSyntax, "for i = 1 to 2"}}));
  Run();
  EXPECT_EQ(FixtureMarks, (std::vector<int32_t>{1, 0, 2, 0, 1, 0, 2, 0}));
}

TEST_F(TEngineTest, GeneratedLinesBeyondTheLineTableAreReportedAndDropped) {
  std::string Bytes;
  for (int I = 0; I < 9999; ++I) Bytes += "x()\r\n";
  Bytes += "for i = 1 to 2\r\n   body()\r\n";
  LoadBytes(Bytes);
  EXPECT_EQ(Engine->LineCount, MaxLines);
  EXPECT_EQ(Engine->Lines[MaxLines].Text.Str(), "i = 1");
  const TError Full{std::string(MsgTooManyLines) + "10000", ""};
  // The condition line finds the table full, and so does the body; a loop without its condition line
  // has nothing to close.
  EXPECT_EQ(Errors, (std::vector<TError>{Full, Full}));
  EXPECT_EQ(LabelTable(), TRows{"FOR_JUMP_10001:|10000"});
}

TEST_F(TEngineTest, LoopLabelsBeyondTheLabelTableAreReportedAndNotStored) {
  std::string Bytes;
  for (int I = 1; I <= 100; ++I) Bytes += "L" + std::to_string(I) + ":\r\n";
  Bytes += "for i = 1 to 2\r\n   body()\r\n";
  LoadBytes(Bytes);
  EXPECT_EQ(Engine->LabelCount, MaxLabels);
  EXPECT_EQ(Engine->Labels[MaxLabels].Name, "L100:");
  EXPECT_EQ(Errors,
            (std::vector<TError>{{MsgTooManyLabels, std::string(MsgMaxLabelDetail) + " FOR_JUMP_2:"}}));
  EXPECT_EQ(Engine->LineCount, 5);
}

TEST_F(TEngineTest, NestedLoopsRunToTheRightSums) {
  Load({"variable i, j, k, total, turns", "for i = 1 to 10", "   for j = 1 to i", "      total = total + j",
        "for i = 4 to 1 step -1", "   for j = 1 to 3", "      for k = j to 3 step 2",
        "         turns = turns + 1", "halt script"});
  Run();
  EXPECT_EQ(Variable("total"), 220);  // the sum of i(i+1)/2 over 1..10
  EXPECT_EQ(Variable("turns"), 4 * (2 + 1 + 1));
  EXPECT_EQ(Variable("i"), 0);
  EXPECT_TRUE(Engine->Halted);
}

TEST_F(TEngineTest, FiveDeepNestCountsEveryTurn) {
  Load({"variable a, b, c, d, e, n", "for a = 1 to 2", "   for b = 1 to 3", "      for c = 1 to 2",
        "         for d = 0 to 2", "            for e = 1 to 2", "               n = n + 1"});
  Run();
  EXPECT_EQ(Variable("n"), 2 * 3 * 2 * 3 * 2);
}

}  // namespace
