// Tests of statement execution and stepping: jumps, calls, returns, halting, conditional blocks.
#include <string>
#include <vector>

#include "base/Faults.h"
#include "engine/Messages.h"
#include "engine/VEKUnit.h"
#include "tests/CaseName.h"
#include "tests/host/HostEngineFixture.h"

namespace {

using TStatementsTest = THostEngineTest;

// A script, the marks "debug value(N)" leaves on its way, and the errors it reports.
struct TRunCase {
  // Names the test through TNameBy and is printed by failed checks, so within one suite each case
  // needs its own text; googletest refuses duplicate names.
  const char* What;
  // Leading blanks are part of the test: the runner writes each line unchanged, and the
  // indentation decides which block it belongs to.
  std::vector<std::string_view> Lines;
  // The marks in order of execution, joined by single blanks; "" expects that nothing was marked.
  const char* Marks;
  // Pairs of message and the text it concerns, compared as a whole list: order and number count,
  // and {} demands a run without errors.
  std::vector<std::pair<std::string, std::string>> Errors;
};

// Both suites below feed this one fixture, so a jump case and a block case pass through the same
// load, run and checks.
class RunTest : public THostEngineTest, public ::testing::WithParamInterface<TRunCase> {};

TEST_P(RunTest, FollowsThePathOfTheScript) {
  std::string Bytes;
  for (std::string_view Line : GetParam().Lines) {
    Bytes += Line;
    // The last line gets its line end too, so even a closing label or condition is a complete line
    // in the file.
    Bytes += "\r\n";
  }
  Engine->LoadScript(WriteFile("Main.Vek", Bytes));
  // Runs without a step limit, so each script must come to a halt by itself, through "halt script"
  // or by running off its end.
  Run();
  EXPECT_TRUE(Engine->Halted) << GetParam().What;
  EXPECT_EQ(Marks(), GetParam().Marks) << GetParam().What;
  EXPECT_EQ(Errors, GetParam().Errors) << GetParam().What;
}

// First halves of the expected error pairs. For a missing label the second half is the label line
// that was searched for: "Skip:" after goto(Skip), "sub none" after gosub(none).
const std::string LabelNotFound = MsgLabelNotFound;
const std::string CommandNotFound = MsgCommandNotFound;

// In the missing gosub case the error list matters as much as the marks. The gosub saves its
// return point, reports the label and falls through: n is marked as 0, becomes 1, and "return"
// resumes behind the gosub, marks 1 and halts. Without a saved point "return" would restart at the
// first line; the marks would still be "0 1", but the label would be reported twice. Statements
// without parentheses and their look-alikes with them also part ways here: "halt script" halts,
// while "halt script()" is looked up as a command and not found.
INSTANTIATE_TEST_SUITE_P(
    Jumps, RunTest,
    ::testing::Values(
        TRunCase{
            "goto", {"debug value(1)", "goto(skip)", "debug value(2)", "skip:", "debug value(3)"}, "1 3", {}},
        TRunCase{"quoted label", {"goto(\"skip\")", "debug value(2)", "skip:", "debug value(3)"}, "3", {}},
        TRunCase{"label case differs",
                 {"goto(Skip)", "debug value(2)", "skip:", "debug value(3)"},
                 "2 3",
                 {{LabelNotFound, "Skip:"}}},
        TRunCase{"first of two labels wins",
                 {"goto(twice)", "twice:", "debug value(1)", "twice:", "debug value(2)"},
                 "1 2",
                 {}},
        TRunCase{"label ahead of every line",
                 {"variable n", "top:", "debug value(n)", "if equal to(n, 1)", "   halt script", "n = 1",
                  "goto(top)"},
                 "0 1",
                 {}},
        TRunCase{"label after the last line", {"goto(end)", "debug value(1)", "end:"}, "", {}},
        TRunCase{"gosub and return",
                 {"gosub(show)", "debug value(2)", "halt script", "sub show", "debug value(1)", "return"},
                 "1 2",
                 {}},
        TRunCase{"labels too long to be held inline",
                 {"gosub(show the opening page)", "goto(after the opening page)", "debug value(2)",
                  "after the opening page:", "halt script", "sub show the opening page", "debug value(1)",
                  "return"},
                 "1",
                 {}},
        TRunCase{"gosub to a missing label leaves its return point",
                 {"variable n", "gosub(none)", "debug value(n)", "if equal to(n, 1)", "   halt script",
                  "n = 1", "return"},
                 "0 1",
                 {{LabelNotFound, "sub none"}}},
        TRunCase{"halt script stops", {"debug value(1)", "halt script", "debug value(2)"}, "1", {}},
        TRunCase{"halt script with parentheses is a command",
                 {"halt script()", "return()", "debug value(1)"},
                 "1",
                 {{CommandNotFound, "halt script"}, {CommandNotFound, "return"}}},
        TRunCase{"if with a blank inside is a command",
                 {"If equal to(1, 1)", "if(1, 1)", "debug value(1)"},
                 "1",
                 {{CommandNotFound, "If equal to"}, {CommandNotFound, "if"}}}),
    TNameBy<&TRunCase::What>());

// Blocks are told by indentation alone. In the nested case the outer condition holds, the inner
// one fails and its own "else" at the same depth runs, giving 2; then 3 follows, the outer "else"
// is skipped with its block, and 5 ends the run. A line beginning with "else" that is reached in
// sequence skips its deeper lines, which is why "elsewhere(1)" neither runs nor reports an error.
// An unknown condition counts as false without an error, so "if not same(1, 1)" does run its
// block.
INSTANTIATE_TEST_SUITE_P(
    Blocks, RunTest,
    ::testing::Values(
        TRunCase{"true if runs its block",
                 {"if equal to(1, 1)", "   debug value(1)", "debug value(2)"},
                 "1 2",
                 {}},
        TRunCase{"false if skips its block",
                 {"if equal to(1, 2)", "   debug value(1)", "debug value(2)"},
                 "2",
                 {}},
        TRunCase{"if not", {"if not equal to(1, 2)", "   debug value(1)", "debug value(2)"}, "1 2", {}},
        TRunCase{"unknown condition is false",
                 {"if same(1, 1)", "   debug value(1)", "if not same(1, 1)", "   debug value(2)"},
                 "2",
                 {}},
        TRunCase{"true if skips the else block",
                 {"if equal to(1, 1)", "   debug value(1)", "else", "   debug value(2)", "debug value(3)"},
                 "1 3",
                 {}},
        TRunCase{"false if runs the else block",
                 {"if equal to(1, 2)", "   debug value(1)", "else", "   debug value(2)", "debug value(3)"},
                 "2 3",
                 {}},
        TRunCase{
            "else at another level is not this if's",
            {"if equal to(1, 2)", "   debug value(1)", "   else", "      debug value(2)", "debug value(3)"},
            "3",
            {}},
        TRunCase{
            "else at another level, reached in sequence",
            {"if equal to(1, 1)", "   debug value(1)", "   else", "      debug value(2)", "debug value(3)"},
            "1 3",
            {}},
        TRunCase{"a longer else line is never taken as the else",
                 {"if equal to(1, 2)", "   debug value(1)", "else x", "   debug value(2)", "debug value(3)"},
                 "3",
                 {}},
        TRunCase{"elsewhere() is never executed",
                 {"elsewhere(1)", "   debug value(1)", "debug value(2)"},
                 "2",
                 {}},
        TRunCase{"nested blocks",
                 {"if equal to(1, 1)", "   if equal to(1, 2)", "      debug value(1)", "   else",
                  "      debug value(2)", "   debug value(3)", "else", "   debug value(4)", "debug value(5)"},
                 "2 3 5",
                 {}},
        TRunCase{"a deeper line after a statement runs in sequence",
                 {"debug value(1)", "      debug value(2)", "debug value(3)"},
                 "1 2 3",
                 {}},
        TRunCase{"a jump may land inside a block",
                 {"goto(inside)", "if equal to(1, 2)", "   debug value(1)", "inside:", "   debug value(2)",
                  "debug value(3)"},
                 "2 3",
                 {}},
        TRunCase{"false if on the last line", {"debug value(1)", "if equal to(1, 2)"}, "1", {}}),
    TNameBy<&TRunCase::What>());

TEST_F(TStatementsTest, AMissingScriptHaltsAtTheFirstStep) {
  // Nothing was written under this name. The load itself neither throws nor reports; it leaves a
  // script without lines, which the first step turns into a halt.
  Engine->LoadScript((Folder / "Main.Vek").string());
  EXPECT_EQ(Run(), 1);
  EXPECT_TRUE(Engine->Halted);
  EXPECT_TRUE(RecordedCalls.empty());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(TStatementsTest, ConditionsInsideASkippedBlockAreNotEvaluated) {
  // The inner condition would be true if it were asked, so a second recorded call would give away
  // that the skipped block had been looked into.
  Load({"if equal to(1, 2)", "   if equal to(3, 3)", "      debug value(1)", "   debug value(2)"});
  Run();
  ASSERT_EQ(RecordedCalls.size(), 1u);
  EXPECT_TRUE(RecordedCalls[0].IsCondition);
  // Arguments count from 1. The first argument is 1 for the outer condition and would be 3 for the
  // inner one, so this tells which of them was evaluated.
  EXPECT_EQ(RecordedCalls[0].Values[1], 1);
}

// With an empty stack "return" goes to line index 0, which is "n = 7": declarations take no place
// among the lines. Such a script never ends, so the run needs a step limit.
TEST_F(TStatementsTest, ReturnWithoutAPendingCallRestartsAtLineOne) {
  Load({"variable n", "n = 7", "debug value(n)", "return"});
  Run(6);  // n = 7, mark, return, n = 7, mark, return
  EXPECT_EQ(Marks(), "7 7");
  EXPECT_FALSE(Engine->Halted);
  EXPECT_EQ(Engine->CurrentLine, 0);
  EXPECT_EQ(Engine->Variables[1].Value, 7);
}

TEST_F(TStatementsTest, GosubWithAFullStackStillJumps) {
  Load({"sub target", "debug value(1)"});
  Engine->ResetScript();
  // Fills the stack to its limit with lines that all differ (100, 101 and so on), so that the
  // check at the end can tell which entry is on top.
  for (int I = 0; I < MaxStack; ++I) Engine->PushReturn(100 + I);
  Engine->CurrentLine = 2;
  EXPECT_EQ(Engine->ExecuteLine("gosub(target)"), 0);
  EXPECT_EQ(Engine->CurrentLine, 0);
  // The return point of this gosub is dropped: the stack neither grows past MaxStack nor gives up
  // its top entry for it.
  EXPECT_EQ(Engine->StackTop, MaxStack);
  EXPECT_EQ(Engine->Stack[MaxStack].Line, 100 + MaxStack - 1);  // return goes to the newest saved one
}

TEST_F(TStatementsTest, ExecuteLineGivesTheHostResultOnlyForHostCommands) {
  Load({"variable x", "there:"});
  Engine->ResetScript();
  // A value other than 0, so that a host result leaking into one of the engine's own statements
  // would show.
  CommandResult = 42;
  EXPECT_EQ(Engine->ExecuteLine("test function(3)"), 42);
  EXPECT_EQ(Engine->ExecuteLine("x = 5"), 0);
  EXPECT_EQ(Engine->ExecuteLine("goto(there)"), 0);
  // A missing label gives 0 just as a found one does; the result does not tell a caller whether
  // the jump took place.
  EXPECT_EQ(Engine->ExecuteLine("goto(nowhere)"), 0);
  EXPECT_EQ(Engine->ExecuteLine("no such command(1)"), 0);
  EXPECT_EQ(Engine->ExecuteLine("halt script"), 0);
  EXPECT_TRUE(Engine->Halted);
  EXPECT_EQ(Engine->Variables[1].Value, 5);
  // Only "test function" came through to the host. The assignment, both jumps, the unknown command
  // and the halt were dealt with inside the engine.
  EXPECT_EQ(RecordedCalls.size(), 1u);
}

TEST_F(TStatementsTest, ALineWithoutArgumentListReachesTheFirstEmptyHostSlot) {
  Load({"variable x"});
  Engine->ResetScript();
  CommandResult = 3;
  // Without an argument list the command name comes out empty, and the lookup finds the first host
  // slot whose name is empty, slot 4 here. A mistyped word therefore calls the host instead of
  // reporting an unknown command.
  EXPECT_EQ(Engine->ExecuteLine("prnt"), 3);
  EXPECT_EQ(Engine->ExecuteLine("z = 5"), 3);  // an undeclared name: no assignment, no argument list
  ASSERT_EQ(RecordedCalls.size(), 2u);
  EXPECT_EQ(RecordedCalls[0].Command, 4);
  EXPECT_EQ(RecordedCalls[1].Command, 4);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(TStatementsTest, AnEqualsSignInsideArgumentsDoesNotMakeAnAssignment) {
  Load({"variable x"});
  Engine->ResetScript();
  // The variable x exists, so a search for "=" that ignored the quotes and parentheses could have
  // found something to assign to.
  Engine->ExecuteLine("debug string(\"x = 5\")");
  ASSERT_EQ(RecordedCalls.size(), 1u);
  EXPECT_EQ(RecordedCalls[0].Command, cmdDebugString);
  EXPECT_EQ(RecordedCalls[0].Texts[1], "x = 5");
  EXPECT_EQ(Engine->Variables[1].Value, 0);
}

// The same empty line is executed on both sides of the reset. Before it, the line equals the still
// empty HaltText and halts; afterwards HaltText holds its words, and the line goes on to host slot
// 4 like any other without an argument list.
TEST_F(TStatementsTest, HaltTextIsEmptyUntilTheFirstReset) {
  Engine->ExecuteLine("");
  EXPECT_TRUE(Engine->Halted);
  EXPECT_TRUE(RecordedCalls.empty());

  Engine->ResetScript();
  EXPECT_EQ(Engine->HaltText, "halt script");
  EXPECT_FALSE(Engine->Halted);
  Engine->ExecuteLine("");
  EXPECT_FALSE(Engine->Halted);
  ASSERT_EQ(RecordedCalls.size(), 1u);
  EXPECT_EQ(RecordedCalls[0].Command, 4);
}

// A reset only rewinds: it clears Halted and sets CurrentLine to 0. Returning into another file
// depends on the saved stack surviving it.
TEST_F(TStatementsTest, ResetKeepsTablesVariablesAndStack) {
  Load({"variable v", "v = 4", "debug value(1)"});
  Run();
  Engine->PushReturn(9);
  Engine->ResetScript();
  EXPECT_FALSE(Engine->Halted);
  EXPECT_EQ(Engine->CurrentLine, 0);
  // Two, not three: the declaration went into the variable table.
  EXPECT_EQ(Engine->LineCount, 2);
  EXPECT_EQ(Engine->Variables[1].Value, 4);
  EXPECT_EQ(Engine->StackTop, 1);
}

TEST_F(TStatementsTest, StepLineDoesNothingOnceHalted) {
  Load({"debug value(1)"});
  Engine->ResetScript();
  // Set after the reset, which would clear it again.
  Engine->Halted = true;
  Engine->StepLine();
  EXPECT_EQ(Engine->CurrentLine, 0);
  EXPECT_TRUE(RecordedCalls.empty());
}

TEST_F(TStatementsTest, CheckConditionPassesTheConditionIndex) {
  EXPECT_TRUE(Engine->CheckCondition("less equal(2, 2)"));
  EXPECT_FALSE(Engine->CheckCondition("greater than(2, 2)"));
  EXPECT_FALSE(Engine->CheckCondition("greater  than(3, 2)"));  // names are exact
  EXPECT_FALSE(Engine->CheckCondition("equal to"));             // no argument list: empty name
  // Four checks but two calls: an unknown name and a missing argument list are answered false
  // without asking the host, and without an error.
  ASSERT_EQ(RecordedCalls.size(), 2u);
  EXPECT_EQ(RecordedCalls[0].Command, 4);
  EXPECT_EQ(RecordedCalls[1].Command, 1);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(TStatementsTest, AReturnIntoAnotherFileReloadsIt) {
  const std::string First = WriteFile("First.Vek", "variable a\r\ndebug value(1)\r\ndebug value(2)\r\n");
  const std::string Second = WriteFile("Second.Vek", "return\r\n");
  Engine->LoadScript(First);
  Engine->ResetScript();
  Engine->PushReturn(1);
  Engine->LoadScript(Second);
  Engine->ResetScript();
  Engine->StepLine();  // return
  EXPECT_EQ(Engine->ScriptFileName, First);
  EXPECT_EQ(Engine->CurrentLine, 1);
  EXPECT_EQ(Engine->StackTop, 0);
  // The second file declares no variables, so this name shows that the tables were built again
  // from the first file.
  EXPECT_EQ(Engine->Variables[1].Name, "a");
  Engine->StepLine();
  EXPECT_EQ(Marks(), "2");
}

TEST_F(TStatementsTest, AReturnIntoAFileThatIsGoneHaltsAtTheNextStep) {
  // This file is never written. The name is set by hand so that the saved return point refers to
  // it; Load then puts the real script in its place.
  Engine->ScriptFileName = (Folder / "Gone.Vek").string();
  Engine->PushReturn(3);
  Load({"return", "debug value(1)"});
  Engine->ResetScript();
  Engine->StepLine();
  EXPECT_EQ(Engine->CurrentLine, 3);
  // The return still sets the saved line, 3, although the reload found no lines. The step after it
  // finds nothing to execute and halts.
  EXPECT_EQ(Engine->LineCount, 0);
  Engine->StepLine();
  EXPECT_TRUE(Engine->Halted);
  EXPECT_TRUE(RecordedCalls.empty());
}

// Takes the place of the host's command handler and throws before it can give a result.
int32_t FaultingCommand(TExcuteCommandParam&) { throw TDivByZero(); }

TEST_F(TStatementsTest, AFaultEndsTheStatementAndLeavesTheStateOfTheMoment) {
  Load({"debug value(1)", "debug value(2)"});
  Engine->OnCommand = FaultingCommand;
  Engine->ResetScript();
  EXPECT_THROW(Engine->StepLine(), TRunTimeFault);
  EXPECT_FALSE(Engine->Halted);
  // The step moves on before it executes, so after the fault CurrentLine already points at "debug
  // value(2)" and another step would go on from there.
  EXPECT_EQ(Engine->CurrentLine, 1);
}

}  // namespace
