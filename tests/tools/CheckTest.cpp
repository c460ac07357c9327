// vektool check: the nearest-name guess behind its hints, its exit status and its JSON form; the file
// names that check and dump print.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/VEKMain.h"
#include "tools/vektool/Check.h"

namespace {

struct TNearCase {
  const char* Name;
  const char* Expected;  // empty: no guess
};

TEST(NearestNameTest, GuessesTheHostCommandMeant) {
  const TNearCase Cases[] = {
      {"load background", "load back ground"},  // blanks do not count
      {"Draw Bitmap", "draw bitmap"},           // nor does letter case
      {"LOADBACKGROUND", "load back ground"},
      {"prnt", "print"},                     // one byte missing
      {"dispaly dialog", "display dialog"},  // two neighbours swapped: one edit
      {"add nmae", "add name"},
      {"intensity ins", "intensity in"},  // the closer of two similar names
      {"prints out", ""},                 // four edits from "print": too far for its length
      {"frobnicate", ""},
      {"\xC7\xCF\xB8\xB0", ""},  // a Korean name near nothing
      {"", ""},
  };
  for (const TNearCase& Case : Cases)
    EXPECT_EQ(NearestName(Case.Name, HostCommandNames), Case.Expected) << "for \"" << Case.Name << "\"";
}

TEST(NearestNameTest, GuessesTheConditionMeant) {
  EXPECT_EQ(NearestName("less then", HostConditionNames), "less than");
  EXPECT_EQ(NearestName("greater equals", HostConditionNames), "greater equal");
  EXPECT_EQ(NearestName("Equal To", HostConditionNames), "equal to");
  EXPECT_EQ(NearestName("equal", HostConditionNames), "");  // two edits are too many for five letters
}

TEST(NearestNameTest, PrefersTheCloserThenTheEarlierAndLeavesShortNamesAlone) {
  EXPECT_EQ(NearestName("abcdef", {"abcxyf", "abcdeg"}), "abcdeg");
  EXPECT_EQ(NearestName("abcx", {"abcd", "abce"}), "abcd");
  EXPECT_EQ(NearestName("k", {"", "x"}), "");  // every one-letter name is one edit from any other
  EXPECT_EQ(NearestName("X", {"", "x"}), "x");
  EXPECT_EQ(NearestName("ab", {"abc"}), "");
}

// A game folder of its own in which vektool check runs as a separate process.
class TCheckToolTest : public testing::Test {
 protected:
  void SetUp() override {
    Folder = std::filesystem::temp_directory_path() /
             ("vek-check-" + std::to_string(::getpid()) + "-" +
              testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }

  // Writes Main.Vek from CP949 lines.
  void Script(std::initializer_list<std::string> Lines) const {
    std::ofstream File(Folder / "Main.Vek", std::ios::binary);
    for (const std::string& Line : Lines) File << Line << "\r\n";
  }

  // Runs `vektool check ARGUMENTS` in the folder; its standard output, and its exit status in Status.
  std::string Check(const std::string& Arguments, int& Status) const {
    return Tool("check", Arguments, Status);
  }

  // Runs `vektool SUBCOMMAND ARGUMENTS` in the folder; its standard output, and its exit status in Status.
  std::string Tool(const std::string& Subcommand, const std::string& Arguments, int& Status) const {
    const std::string Command =
        "cd '" + Folder.string() + "' && '" VEK_VEKTOOL "' " + Subcommand + " " + Arguments + " 2>/dev/null";
    std::FILE* Pipe = ::popen(Command.c_str(), "r");
    if (Pipe == nullptr) {
      ADD_FAILURE() << "cannot run " << Command;
      return {};
    }
    std::string Output;
    char Buffer[4096];
    size_t Count;
    while ((Count = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0) Output.append(Buffer, Count);
    const int Result = ::pclose(Pipe);
    Status = WIFEXITED(Result) ? WEXITSTATUS(Result) : -1;
    return Output;
  }

  std::filesystem::path Folder;
};

TEST_F(TCheckToolTest, CleanScriptPrintsNothingAndExitsZero) {
  Script({"variable x", "x = 1", "if equal to(x, 1)", "   debug value(x)", "halt script"});
  int Status = -1;
  EXPECT_EQ(Check("Main.Vek", Status), "");
  EXPECT_EQ(Status, 0);
  EXPECT_EQ(Check("--json .", Status), "{\"file\": \"./Main.Vek\", \"findings\": []}\n");
  EXPECT_EQ(Status, 0);
}

TEST_F(TCheckToolTest, FindingsExitOneInTextAndJson) {
  // prnt with a Korean text, a jump to nowhere, and words with quotes that do nothing.
  Script({"/ three mistakes", "prnt(1, 2, \"\xC7\xCF\xB8\xB0\")", "goto(nowhere)", "say \"hi\""});
  int Status = -1;
  EXPECT_EQ(Check(".", Status),
            "./Main.Vek:2: warning: unknown command \"prnt\": it does nothing; did you mean \"print\"?\n"
            "./Main.Vek:3: warning: goto(nowhere) finds no label \"nowhere:\"\n"
            "./Main.Vek:4: warning: \"say \"hi\"\" has no argument list: it does nothing\n");
  EXPECT_EQ(Status, 1);
  EXPECT_EQ(Check("--json Main.Vek", Status),
            "{\"file\": \"Main.Vek\", \"findings\": ["
            "{\"line\": 2, \"kind\": \"unknown-command\", \"message\": \"unknown command \\\"prnt\\\": it "
            "does nothing\", \"hint\": \"did you mean \\\"print\\\"?\"}, "
            "{\"line\": 3, \"kind\": \"missing-label\", \"message\": \"goto(nowhere) finds no label "
            "\\\"nowhere:\\\"\"}, "
            "{\"line\": 4, \"kind\": \"no-effect\", \"message\": \"\\\"say \\\"hi\\\"\\\" has no argument "
            "list: it does nothing\"}]}\n");
  EXPECT_EQ(Status, 1);
}

TEST_F(TCheckToolTest, UsageErrorsAndUnreadablePathsExitTwo) {
  Script({"halt script"});
  std::filesystem::create_directories(Folder / "empty");
  for (const char* Arguments : {"", "--bogus Main.Vek", "Main.Vek Main.Vek", "missing.Vek", "empty"}) {
    int Status = -1;
    EXPECT_EQ(Check(Arguments, Status), "") << "check " << Arguments;
    EXPECT_EQ(Status, 2) << "check " << Arguments;
  }
}

// Scripts that once cost minutes or gigabytes: each finding's hint is worked out once per name and its cost
// bounded, and a message repeated for every line beyond a full table is kept once, with its count.
TEST_F(TCheckToolTest, HostileScriptsGiveMergedFindingsAtOnce) {
  std::ofstream File(Folder / "Main.Vek", std::ios::binary);
  // 100 long labels, which fill the table, then 2,000 more, each a loader message of its own detail.
  const auto LongName = [](int I) { return std::string(240, 'q') + std::to_string(10000 + I); };
  for (int I = 0; I < 2100; ++I) File << LongName(I) << ":\r\n";
  // 3,000 jumps to missing long labels, one name used over and over: a spelling guess is far too dear
  // beyond 48 bytes, but the same name in other case is still found.
  for (int I = 0; I < 3000; ++I) File << "goto(" << std::string(240, 'q') << "x1000" << I % 2 << ")\r\n";
  File << "goto(" << std::string(240, 'Q') << "10005)\r\n";
  File << "gotto(a)\r\n";
  File.close();

  int Status = -1;
  const std::string Output = Check("Main.Vek", Status);
  EXPECT_EQ(Status, 1);
  const std::string Full =
      "Main.Vek:101: warning: \xEB\x9D\xBC\xEB\xB2\xA8\xEC\x9D\xB4 \xEB\x84\x88\xEB\xAC\xB4 "
      "\xEB\xA7\x8E\xEC\x8A\xB5\xEB\x8B\x88\xEB\x8B\xA4: MAX_LABEL = 100 " +
      LongName(100) + ": (2000 times from this line on)\n";
  EXPECT_NE(Output.find(Full), std::string::npos) << Output.substr(0, 600);
  size_t Lines = 0;
  for (char Ch : Output) Lines += Ch == '\n';
  // One loader line, 3,002 jumps and 100 unused labels (the jump in capitals reaches none of them).
  EXPECT_EQ(Lines, 1u + 3002u + 100u);
  EXPECT_NE(Output.find("Main.Vek:2101: warning: goto(" + std::string(240, 'q') + "x10000) finds no label"),
            std::string::npos);
  EXPECT_EQ(Output.find("x10000:\"; did you mean"), std::string::npos);  // no guess beyond 48 bytes
  EXPECT_NE(Output.find("10005:\"; did you mean the label \"" + LongName(5) + ":\" at line 6?"),
            std::string::npos);
  EXPECT_NE(Output.find("unknown command \"gotto\": it does nothing; did you mean \"goto\"?"),
            std::string::npos);
}

TEST_F(TCheckToolTest, KoreanFileNamesArePrintedAsTheyAreNamed) {
  // The file system's names are UTF-8 already; only the script's own text is CP949.
  const std::string Name = "\xEC\xA0\x90\xEC\x88\x98.Vek";  // 점수.Vek
  std::ofstream(Folder / Name, std::ios::binary) << "goto(nowhere)\r\n";
  int Status = -1;
  const std::string Dump = Tool("dump", "'" + Name + "'", Status);
  EXPECT_EQ(Status, 0);
  EXPECT_EQ(Dump.rfind("{\"file\": \"" + Name + "\", ", 0), 0u) << Dump;
  EXPECT_EQ(Check("--json '" + Name + "'", Status).rfind("{\"file\": \"" + Name + "\", ", 0), 0u);
  EXPECT_EQ(Check("'" + Name + "'", Status).rfind(Name + ":1: warning: ", 0), 0u);
}

TEST_F(TCheckToolTest, HelpExplainsTheFindings) {
  int Status = -1;
  const std::string Help = Check("--help", Status);
  EXPECT_EQ(Status, 0);
  EXPECT_EQ(Help.rfind("usage: vektool check [--json] PATH\n", 0), 0u);
  for (const char* Kind : {"missing-label", "unknown-command", "unknown-condition", "missing-bitmap",
                           "unused-define", "\"hint\""})
    EXPECT_NE(Help.find(Kind), std::string::npos) << Kind;
}

}  // namespace
