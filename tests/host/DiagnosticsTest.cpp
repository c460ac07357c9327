// The player's diagnostics: the engine's complaints in English on standard error, each once, and the debug
// commands, none of which the script can tell.
#include <cstdio>

#include "host/Diagnostics.h"
#include "tests/host/HostFixture.h"

namespace {

// Runs short scripts in a player that writes its diagnostics to a temporary file, then compares
// the whole text of that file with what is expected. SetUp puts such a player in place of the
// fixture's own, and Written reads the file back through the same stream.
class TDiagnosticsTest : public THostTest {
 protected:
  void SetUp() override {
    THostTest::SetUp();
    Output = std::tmpfile();
    NewPlayer(Output);
  }
  void TearDown() override {
    // The player was given this stream, so it has to end before the stream is closed.
    EndPlayer();
    std::fclose(Output);
    THostTest::TearDown();
  }

  // What the run wrote to the diagnostics so far.
  std::string Written() const {
    // A stream may not go from writing to reading without a flush or a seek between them.
    // Rewinding also makes each call return everything since the file was last emptied, not just
    // the newest lines.
    std::fflush(Output);
    std::rewind(Output);
    std::string Text;
    char Buffer[4096];
    size_t Count;
    while ((Count = std::fread(Buffer, 1, sizeof Buffer, Output)) > 0) Text.append(Buffer, Count);
    return Text;
  }

  std::FILE* Output = nullptr;
};

TEST_F(TDiagnosticsTest, ComplaintsAndDebugOutputGoOutOnceInEnglishWithTheFileLine) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Lines;
    std::string Expected;
  };
  const TCase Cases[] = {
      {"an unknown command, once although a loop runs it three times",
       {"variable i", "for i = 1 to 3", "   prnt(1, 2, \"x\")", "prnt(3, 4, \"y\")"},
       "Main.Vek:3: warning: unknown command \"prnt\": the line does nothing\n"
       "Main.Vek:4: warning: unknown command \"prnt\": the line does nothing\n"},
      {"a bad counted loop while loading, before what the run says",
       {"variable i", "goto(nowhere)", "for i = 1 till 3", "   print(1, 1, \"a\")"},
       "Main.Vek:3: warning: bad counted loop \"for i = 1 till 3\": a \"for\" line is \"for NAME = FIRST to "
       "LAST\", \"step STEP\" optional\n"
       "Main.Vek:2: warning: no label \"nowhere:\": the jump does nothing\n"},
      {"debug value with the argument's text, and debug string in UTF-8",
       {"variable score", "score = 42", "debug value(score)", "debug value(7)",
        "debug string(\"\xC7\xCF\xB8\xB0 said\")", "debug value(score * 2)"},
       "Main.Vek:3: debug value: score = 42\nMain.Vek:4: debug value: 7\n"
       "Main.Vek:5: debug string: \xED\x95\x98\xEB\xA6\xB0 said\nMain.Vek:6: debug value: score * 2 = 84\n"},
      {"a table that is full: once for all the lines beyond it",
       [] {
         std::vector<std::string> Lines;
         for (int I = 0; I < 103; ++I) Lines.push_back("label" + std::to_string(I) + ":");
         return Lines;
       }(),
       "Main.Vek:101: warning: too many labels: the player keeps 100; \"label100:\" is dropped (said once "
       "for all "
       "the lines it concerns)\n"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Reopening with "w+" empties the file for the next case but keeps the same FILE object, so
    // the pointer the player holds stays good.
    ASSERT_NE(std::freopen(nullptr, "w+", Output), nullptr);
    std::vector<std::string> Lines = Case.Lines;
    std::ofstream File("Main.Vek", std::ios::binary);
    for (const std::string& Line : Lines) File << Line << "\r\n";
    File.close();
    Form->Timer.SetEnabled(true);
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(Written(), Case.Expected);
    EXPECT_TRUE(Window->Errors.empty());
    Player->RestartScript();
  }
}

TEST_F(TDiagnosticsTest, TheScriptObservesNothing) {
  // The debug commands give 0 inside a bracket, as they always did; nothing is drawn or waited for.
  Script({"variable x, y", "x = [debug value(5)] + 1", "y = [debug string(\"a\")] + 2", "zz(1)"});
  EXPECT_EQ(Run(), -1);
  int32_t X = -1, Y = -1;
  ASSERT_TRUE(Player->Host().ScriptEngine->FindVariable("x", X));
  ASSERT_TRUE(Player->Host().ScriptEngine->FindVariable("y", Y));
  // The bracket gives 0, so x is 0 + 1; had the printed 5 come back, x would be 6.
  EXPECT_EQ(X, 1);
  EXPECT_EQ(Y, 2);
  EXPECT_EQ(Window->WaitCount, 0);
  EXPECT_FALSE(Form->MainImage.HasPicture());
  EXPECT_EQ(Written(),
            "Main.Vek:2: debug value: 5\nMain.Vek:3: debug string: a\n"
            "Main.Vek:4: warning: unknown command \"zz\": the line does nothing\n");
}

TEST_F(TDiagnosticsTest, NothingIsWrittenWithoutAPlaceToWriteTo) {
  // Output stays open but this player does not get it, so Written finds an empty file.
  NewPlayer(nullptr);
  Script({"debug value(1)", "zz(1)"});
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Written(), "");
}

}  // namespace
