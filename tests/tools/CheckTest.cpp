// vektool check: the nearest-name guess behind its hints, its exit status and its JSON form; the file
// names that check and dump print.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "host/VEKMain.h"
#include "platform/ScriptText.h"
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

// A clean run says so on standard error only, with what it looked at; findings leave standard error alone.
TEST_F(TCheckToolTest, ACleanRunSaysSoInOneLineOnStandardError) {
  std::ofstream(Folder / "Sky.Bmp", std::ios::binary) << "BM";
  Script({"variable i", "start:", "load back ground(\"Sky\")", "for i = 1 to 3",
          "   draw bitmap(i, 0, \"sky\")", "gosub(Show)", "goto(start)", "sub Show",
          "   draw bitmap(0, 0, \"Sky\")", "   return"});
  const auto Errors = [this](const std::string& Arguments) {
    const std::string Command =
        "cd '" + Folder.string() + "' && '" VEK_VEKTOOL "' check " + Arguments + " 2>&1 >/dev/null";
    std::FILE* Pipe = ::popen(Command.c_str(), "r");
    std::string Output;
    char Buffer[4096];
    size_t Count;
    while (Pipe != nullptr && (Count = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0)
      Output.append(Buffer, Count);
    if (Pipe != nullptr) ::pclose(Pipe);
    return Output;
  };
  EXPECT_EQ(Errors("Main.Vek"), "Main.Vek: no problems (10 lines, 2 labels, 1 bitmap)\n");
  EXPECT_EQ(Errors("--json ."), "./Main.Vek: no problems (10 lines, 2 labels, 1 bitmap)\n");
  Script({"halt script"});
  EXPECT_EQ(Errors("Main.Vek"), "Main.Vek: no problems (1 line, 0 labels, 0 bitmaps)\n");
  Script({"prnt(1, 2, \"x\")"});
  EXPECT_EQ(Errors("Main.Vek"), "");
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
            "{\"line\": 2, \"kind\": \"unknown-command\", \"severity\": \"warning\", \"message\": \"unknown "
            "command \\\"prnt\\\": it "
            "does nothing\", \"hint\": \"did you mean \\\"print\\\"?\"}, "
            "{\"line\": 3, \"kind\": \"missing-label\", \"severity\": \"warning\", \"message\": "
            "\"goto(nowhere) finds no label "
            "\\\"nowhere:\\\"\"}, "
            "{\"line\": 4, \"kind\": \"no-effect\", \"severity\": \"warning\", \"message\": \"\\\"say "
            "\\\"hi\\\"\\\" has no argument "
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
  for (const char* Kind :
       {"missing-label", "unknown-command", "unknown-condition", "missing-bitmap", "unused-define",
        "\"hint\"", "text-converted", "unconvertible-character", "odd-indent", "tab-indent",
        "comment-after-statement", "joined-text", "define-in-text", "dialog-overflow", "\"severity\""})
    EXPECT_NE(Help.find(Kind), std::string::npos) << Kind;
}

}  // namespace

// The three traps of a new author: each gets a clear message, and the note's command mends the file.
TEST_F(TCheckToolTest, TheNotesCommandMakesTheFileCanonical) {
  struct TCase {
    const char* Name;
    std::string Bytes;
  };
  const std::string Body = "variable n\nn = 1\ndebug string(\"\xED\x95\x98\xEB\xA6\xB0\")\n";  // UTF-8
  const std::string Canonical = "variable n\r\nn = 1\r\ndebug string(\"\xC7\xCF\xB8\xB0\")\r\n";
  std::string Cp949WithLineFeeds = Canonical;
  std::erase(Cp949WithLineFeeds, '\r');
  std::string Utf8WithCrLf;
  for (const char Ch : Body) Utf8WithCrLf += Ch == '\n' ? std::string("\r\n") : std::string(1, Ch);
  const TCase Cases[] = {
      {"UTF-8 with line feeds", Body},
      {"UTF-8 with CR LF", Utf8WithCrLf},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + Body},
      {"CP949 with line feeds", Cp949WithLineFeeds},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    std::ofstream(Folder / "Main.Vek", std::ios::binary) << Case.Bytes;
    int Status = -1;
    const std::string Note = Check(".", Status);
    EXPECT_EQ(Status, 1);
    ASSERT_TRUE(Note.starts_with("./Main.Vek:1: note: the file was read ")) << Note;
    const size_t Command = Note.find("to make it so: ");
    ASSERT_NE(Command, std::string::npos) << Note;
    const std::string Mend = "cd '" + Folder.string() + "' && " + Note.substr(Command + 15);
    ASSERT_EQ(std::system(Mend.c_str()), 0) << Mend;
    EXPECT_EQ(Check(".", Status), "");
    EXPECT_EQ(Status, 0);
    std::ifstream File(Folder / "Main.Vek", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(File), {}), Canonical);
  }
}

TEST_F(TCheckToolTest, TheScriptIsFoundInAnyLetterCaseAndItsAbsenceIsNamed) {
  std::ofstream(Folder / "MAIN.VEK", std::ios::binary) << "goto(nowhere)\r\n";
  int Status = -1;
  EXPECT_EQ(Check(".", Status), "./MAIN.VEK:1: warning: goto(nowhere) finds no label \"nowhere:\"\n");
  EXPECT_EQ(Status, 1);
  std::filesystem::remove(Folder / "MAIN.VEK");
  const std::string Command = "cd '" + Folder.string() + "' && '" VEK_VEKTOOL "' check . 2>&1";
  std::FILE* Pipe = ::popen(Command.c_str(), "r");
  ASSERT_NE(Pipe, nullptr);
  char Buffer[512] = {};
  const size_t Count = std::fread(Buffer, 1, sizeof Buffer - 1, Pipe);
  EXPECT_EQ(WEXITSTATUS(::pclose(Pipe)), 2);
  EXPECT_EQ(std::string(Buffer, Count),
            "vektool: .: no readable Main.Vek (in any letter case) in this folder\n");
}

// A game made by `vektool new` is one the player reads as it is, and it checks clean.
TEST_F(TCheckToolTest, NewGamePlaysAsWrittenAndChecksClean) {
  const std::string Game = (Folder / "game").string();
  const std::string New = "'" VEK_VEKTOOL "' new '" + Game + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(New.c_str()), 0);
  for (const char* Name : {"Main.Vek", "Title.Bmp", "Back.Bmp", "README.txt"})
    EXPECT_TRUE(std::filesystem::is_regular_file(Folder / "game" / Name)) << Name;
  std::ifstream File(Folder / "game" / "Main.Vek", std::ios::binary);
  const std::string Script(std::istreambuf_iterator<char>(File), {});
  std::string Same = Script;
  EXPECT_FALSE(MakeScriptText(Same).Changed());  // CP949 with CR LF already
  EXPECT_NE(Script.find("\r\n"), std::string::npos);
  int Status = -1;
  EXPECT_EQ(Check("game", Status), "");
  EXPECT_EQ(Status, 0);
  // A second time nothing is overwritten.
  std::ofstream(Folder / "game" / "Main.Vek", std::ios::binary) << "mine\r\n";
  EXPECT_EQ(WEXITSTATUS(std::system(New.c_str())), 1);
  std::ifstream Again(Folder / "game" / "Main.Vek", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(Again), {}), "mine\r\n");
}
