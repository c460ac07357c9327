// A script computing between two waits: the player still ends on request, and input waits for the wait.
#include <functional>

#include "tests/host/HostFixture.h"

namespace {

class TComputingTest : public THostTest {
 protected:
  // Counts to Limit in a loop of jumps, then waits and names a speaker.
  void Counting(int Limit) {
    Script({"variable i", "again:", "i = i + 1", "if less than(i, " + std::to_string(Limit) + ")",
            "   goto(again)", "press any key()", "add name(\"after\")"});
    Form->Timer.SetEnabled(false);  // the run is this test's own
    Player->Host().ScriptEngine->LoadScript("Main.Vek");
    Player->Host().ScriptEngine->ResetScript();
  }

  int Counted() const { return Player->Host().ScriptEngine->Variables[1].Value; }
};

TEST_F(TComputingTest, CloseRequestsAndEscapeEndItAndOtherInputIsLeftForTheNextWait) {
  constexpr int Limit = 200000;
  struct TCase {
    const char* Name;
    std::function<void(TMemoryWindow&)> Give;
    bool Ends;
  };
  const TCase Cases[] = {
      {"a letter", [](TMemoryWindow& W) { W.PostKey('A'); }, false},
      {"a right click", [](TMemoryWindow& W) { W.PostMouse(TMouseButton::Right); }, false},
      {"a middle click, then a letter",
       [](TMemoryWindow& W) { W.PostMouse(TMouseButton::Middle), W.PostKey('B'); }, false},
      {"Escape behind a letter", [](TMemoryWindow& W) { W.PostKey('A'), W.PostKey(27); }, true},
      {"the close button", [](TMemoryWindow& W) { W.PostClose(); }, true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Counting(Limit);
    Player->Host().DialogName.clear();
    Window->WaitCount = 0;
    Window->EndQuestions = 0;
    // The input arrives while the script computes, before its wait.
    Case.Give(*Window);
    int Code = -1;
    try {
      Player->RunToEnd();
    } catch (const TProcessExit& Exit) {
      Code = Exit.Code;
    } catch (const std::exception& Fault) {
      ADD_FAILURE() << Fault.what();
    }
    EXPECT_GT(Window->EndQuestions, 0);
    if (Case.Ends) {
      EXPECT_EQ(Code, 0);
      EXPECT_LT(Counted(), Limit);
      EXPECT_TRUE(Player->Host().ScriptEngine->Halted);
    } else {
      // The script counted to its end; the input waiting in the queue ended its wait, none was needed.
      EXPECT_EQ(Code, -1);
      EXPECT_EQ(Counted(), Limit);
      EXPECT_EQ(Window->WaitCount, 0);
      EXPECT_EQ(Player->Host().DialogName, "after");
    }
  }
}

}  // namespace
