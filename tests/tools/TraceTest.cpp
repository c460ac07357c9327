// vektool trace on scripts that never end: the step limit, its exit status, and events that show as they
// happen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "host/Effects.h"
#include "tests/TestFolder.h"
#include "tools/vektool/Headless.h"

namespace {

namespace fs = std::filesystem;

class TTraceToolTest : public testing::Test {
 protected:
  void SetUp() override { Folder = MakeTestFolder("vek-trace-"); }
  void TearDown() override { fs::remove_all(Folder); }

  void Script(std::initializer_list<std::string> Lines) const {
    std::ofstream File(Folder / "Main.Vek", std::ios::binary);
    for (const std::string& Line : Lines) File << Line << "\r\n";
  }

  // Runs `vektool SUBCOMMAND ARGUMENTS` in the folder: the exit status, standard output and standard error.
  int Tool(const std::string& Subcommand, const std::string& Arguments, std::string& Output,
           std::string& Errors) const {
    const fs::path ErrorFile = Folder / "stderr.txt";
    const std::string Command = "cd '" + Folder.string() + "' && '" VEK_VEKTOOL "' " + Subcommand + " " +
                                Arguments + " 2>'" + ErrorFile.string() + "'";
    int Status = 0;
    Output = CommandOutput(Command, Status);
    Errors = ReadAll(ErrorFile);
    return Status;
  }

  fs::path Folder;
};

// A script that computes for ever: one event, then a loop without host calls.
const std::initializer_list<std::string> Endless = {"variable x", "debug value(7)", "loop:", "x = x + 1",
                                                    "goto(loop)"};

TEST_F(TTraceToolTest, TheStepLimitEndsTheRunWithItsOwnStatus) {
  Script(Endless);
  std::string Output, Errors;
  EXPECT_EQ(Tool("trace", "--max-steps 1000 .", Output, Errors), 3);
  EXPECT_NE(Errors.find("vektool trace: stopped after 1000 statements: the script had not ended"),
            std::string::npos)
      << Errors;
  // The events, then the end event, which says the script did not halt.
  EXPECT_EQ(Output.rfind("{\"cmd\": \"debug value\"", 0), 0u) << Output;
  EXPECT_NE(Output.find("\n{\"end\": true, \"halted\": false, "), std::string::npos) << Output;
  EXPECT_EQ(Output.back(), '\n');

  // A script that ends within the limit ends as ever: status 0, nothing said.
  Script({"debug value(1)", "halt script"});
  EXPECT_EQ(Tool("trace", "--max-steps 2 .", Output, Errors), 0);
  EXPECT_EQ(Errors, "");
  EXPECT_NE(Output.find("\"halted\": true"), std::string::npos);
}

TEST_F(TTraceToolTest, TheLimitIsShownAndMustBePositive) {
  Script(Endless);
  std::string Output, Errors;
  EXPECT_EQ(Tool("trace", "--help", Output, Errors), 0);
  EXPECT_NE(Output.find("--max-steps N"), std::string::npos);
  EXPECT_NE(Output.find("default 100000000"), std::string::npos) << Output;
  EXPECT_NE(Output.find("3 when it was stopped"), std::string::npos) << Output;
  for (const char* Bad : {"0", "-5", "many", "99999999999999999999999"})
    EXPECT_EQ(Tool("trace", std::string("--max-steps ") + Bad + " .", Output, Errors), 2) << Bad;
}

// A game that starts again for ever: a misspelled "halt script" runs on into a subroutine, whose return
// goes back to the first line. Its waits and fades count toward the limit, so it stops after a few rounds.
TEST_F(TTraceToolTest, AGameThatStartsAgainStopsWithinItsSteps) {
  Script({"init display()", "open display(640, 480)", "print(10, 10, \"title\")", "press any key()",
          "intensity in()", "intensity out()", "halt scirpt", "sub a", "return"});
  constexpr int64_t Limit = 200000;
  std::string Output, Errors;
  EXPECT_EQ(Tool("trace", "--max-steps " + std::to_string(Limit) + " .", Output, Errors), 3);
  // Each round waits once and shows two fades.
  int64_t Rounds = 0;
  for (size_t At = Output.find("{\"cmd\": \"press any key\""); At != std::string::npos;
       At = Output.find("{\"cmd\": \"press any key\"", At + 1))
    ++Rounds;
  EXPECT_GE(Rounds, 1);
  EXPECT_LE(Rounds, Limit / (StepsPerPicture * 2 * FadeFrames) + 1) << Errors;
  EXPECT_NE(Errors.find(" waits for input and "), std::string::npos) << Errors;
  EXPECT_NE(Output.find("\n{\"end\": true, \"halted\": false, "), std::string::npos);
}

// The first event reaches the reader while the run is still going on, not when it ends.
TEST_F(TTraceToolTest, EventsShowWhileTheRunGoesOn) {
  Script(Endless);
  int Pipe[2];
  ASSERT_EQ(::pipe(Pipe), 0);
  const pid_t Child = ::fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    ::dup2(Pipe[1], 1);
    ::close(Pipe[0]);
    ::close(Pipe[1]);
    if (::chdir(Folder.c_str()) != 0) ::_exit(126);
    // Long enough not to end by itself while the test looks.
    ::execl(VEK_VEKTOOL, "vektool", "trace", "--max-steps", "100000000000", ".", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(Pipe[1]);
  std::string Line;
  char Ch;
  while (::read(Pipe[0], &Ch, 1) == 1 && Ch != '\n') Line += Ch;
  // Still running: the event came out on its own, not at the end of the run.
  int Status = 0;
  EXPECT_EQ(::waitpid(Child, &Status, WNOHANG), 0);
  ::kill(Child, SIGTERM);
  ::waitpid(Child, &Status, 0);
  ::close(Pipe[0]);
  EXPECT_EQ(Line.rfind("{\"cmd\": \"debug value\"", 0), 0u) << Line;
}

}  // namespace
