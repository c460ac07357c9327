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
#include "tests/TestFolder.h"
#include "text/ScriptText.h"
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
    EXPECT_EQ(NearestName(Case.Name, HostCommandNames()), Case.Expected) << "for \"" << Case.Name << "\"";
}

TEST(NearestNameTest, GuessesTheConditionMeant) {
  EXPECT_EQ(NearestName("less then", HostConditionNames()), "less than");
  EXPECT_EQ(NearestName("greater equals", HostConditionNames()), "greater equal");
  EXPECT_EQ(NearestName("Equal To", HostConditionNames()), "equal to");
  EXPECT_EQ(NearestName("equal", HostConditionNames()), "");  // two edits are too many for five letters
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
    return CommandOutput(
        "cd '" + Folder.string() + "' && '" VEK_VEKTOOL "' " + Subcommand + " " + Arguments + " 2>/dev/null",
        Status);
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
    int Status = 0;
    return CommandOutput(
        "cd '" + Folder.string() + "' && '" VEK_VEKTOOL "' check " + Arguments + " 2>&1 >/dev/null", Status);
  };
  EXPECT_EQ(Errors("Main.Vek"), "Main.Vek: no problems (10 lines, 2 labels, 1 bitmap)\n");
  EXPECT_EQ(Errors("--json ."), "./Main.Vek: no problems (10 lines, 2 labels, 1 bitmap)\n");
  Script({"halt script"});
  EXPECT_EQ(Errors("Main.Vek"), "Main.Vek: no problems (1 line, 0 labels, 0 bitmaps)\n");
  Script({"prnt(1, 2, \"x\")"});
  EXPECT_EQ(Errors("Main.Vek"), "");
}

// An author who reads Korean gets check's lines in Korean, the loader's messages among them, while the
// JSON's fields that programs read stay English and the Korean comes beside them.
TEST_F(TCheckToolTest, AKoreanLocaleGetsKoreanLinesAndJsonKeepsEnglish) {
  Script({"prnt(1, 2, \"x\")", "goto(nowhere)", "for i=1 to 3", "   halt script"});
  const auto InKorean = [this](const std::string& Arguments) {
    int Status = -1;
    return CommandOutput("cd '" + Folder.string() +
                             "' && LANG=ko_KR.UTF-8 LC_ALL= LC_MESSAGES= '" VEK_VEKTOOL "' check " +
                             Arguments + " 2>/dev/null",
                         Status);
  };
  EXPECT_EQ(InKorean("Main.Vek"),
            "Main.Vek:1: warning: 알 수 없는 명령 \"prnt\": 아무 일도 하지 않습니다; 혹시 \"print\"인가요?\n"
            "Main.Vek:2: warning: goto(nowhere): \"nowhere:\" 라벨을 찾을 수 없습니다\n"
            "Main.Vek:3: warning: 잘못된 반복문 \"for i=1 to 3\": \"for\" 줄은 \"for 이름 = 시작값 to 끝값\" "
            "형식이며 "
            "\"step 증가값\"은 생략할 수 있습니다\n");
  const std::string Json = InKorean("--json Main.Vek");
  EXPECT_NE(
      Json.find("\"message\": \"unknown command \\\"prnt\\\": it does nothing\", \"hint\": \"did you mean "
                "\\\"print\\\"?\", \"message_localized\": \"알 수 없는 명령 \\\"prnt\\\": 아무 일도 하지 "
                "않습니다\", \"hint_localized\": \"혹시 \\\"print\\\"인가요?\"}"),
      std::string::npos)
      << Json;
  // The loader's own message: its words as --json always gave them, and beside them in English.
  EXPECT_NE(
      Json.find("\"message\": \"for 구문 에러입니다. Source: for i=1 to 3\", \"message_english\": \"bad "
                "counted loop \\\"for i=1 to 3\\\": a \\\"for\\\" line is \\\"for NAME = FIRST to "
                "LAST\\\", \\\"step STEP\\\" optional (for 구문 에러입니다. Source: for i=1 to 3)\""),
      std::string::npos)
      << Json;
  // The usage too.
  int Status = -1;
  EXPECT_NE(CommandOutput("LANG=ko_KR.UTF-8 '" VEK_VEKTOOL "' --help", Status).find("사용법: vektool 명령"),
            std::string::npos);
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
  // The loader's message in English, its own Korean words beside it.
  const std::string Full = "Main.Vek:101: warning: too many labels: the player keeps 100; \"" +
                           LongName(100) +
                           ":\" is dropped (\xEB\x9D\xBC\xEB\xB2\xA8\xEC\x9D\xB4 \xEB\x84\x88\xEB\xAC\xB4 "
                           "\xEB\xA7\x8E\xEC\x8A\xB5\xEB\x8B\x88\xEB\x8B\xA4: MAX_LABEL = 100 " +
                           LongName(100) + ":) (2000 times from this line on)\n";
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

// One label line of 5 MB and 2,000 jumps to as many missing labels: the labels are folded once for all
// hints, not once a jump. A label of megabytes that folds to a short name (its blanks drop out) is the
// hint of many jumps, and is shown cut in each.
TEST_F(TCheckToolTest, AHugeLabelIsFoldedOnceForAllMissingJumps) {
  std::ofstream File(Folder / "Main.Vek", std::ios::binary);
  File << std::string(5u << 20, 'L') << ":\r\n";
  File << "b" << std::string(1u << 20, ' ') << ":\r\n";
  for (int I = 0; I < 2000; ++I) File << "goto(gone" << I << ")\r\n";
  for (int I = 0; I < 200; ++I) File << "goto(" << std::string(static_cast<size_t>(I), ' ') << "B)\r\n";
  File.close();
  int Status = -1;
  const std::string Output = Check("Main.Vek", Status);
  EXPECT_EQ(Status, 1);
  size_t Missing = 0;
  for (size_t At = Output.find("finds no label"); At != std::string::npos;
       At = Output.find("finds no label", At + 1))
    ++Missing;
  EXPECT_EQ(Missing, 2200u);
  // Each label is named whole in one finding (unused), not in every hint.
  EXPECT_LT(Output.size(), (6u << 20) + (1u << 20) + (1u << 20));
  EXPECT_NE(Output.find("did you mean the label \"b" + std::string(254, ' ') + "\u2026\" at line 2?"),
            std::string::npos);

  std::vector<std::string> Labels = {std::string(5u << 20, 'L') + ":", "start:", "Ende:"};
  const size_t Candidates = Labels[0].size() + 6 + 5;
  const TNameIndex Index(std::move(Labels));
  EXPECT_EQ(Index.FoldedBytes(), Candidates);
  size_t Asked = 0;
  for (int I = 0; I < 2000; ++I) {
    const std::string Wanted = "gone" + std::to_string(I) + ":";
    Asked += 2 * Wanted.size();
    EXPECT_EQ(Index.FindFolded(Wanted), -1);
    EXPECT_EQ(Index.Nearest(Wanted), "");
  }
  EXPECT_EQ(Index.FindFolded("S T A R T:"), 1);
  EXPECT_EQ(Index.Nearest("stat:"), "start:");
  EXPECT_EQ(Index.Nearest(std::string(5u << 20, 'l') + ":"), Index.Names()[0]);  // long: case only
  EXPECT_EQ(Index.FoldedBytes(), Candidates + Asked + 10 + 5 + (5u << 20) + 1);
}

// The text step's findings: a file that reads as CP949 and as UTF-8 gets a note and never a command that
// would rewrite it; a lone line feed is warned of on its line; a file of millions of bad bytes is listed
// in a few lines.
TEST_F(TCheckToolTest, TextFindingsNeverRewriteAnAmbiguousFile) {
  const std::string Ambiguous = "add name(\"\xC3\xB9\xC2\xB0\")\r\nhalt script\r\n";  // 첫째, C3 B9 C2 B0
  std::string AmbiguousWithLineFeeds = Ambiguous;
  std::erase(AmbiguousWithLineFeeds, '\r');
  for (const std::string& Bytes : {Ambiguous, AmbiguousWithLineFeeds}) {
    std::ofstream(Folder / "Main.Vek", std::ios::binary) << Bytes;
    int Status = -1;
    const std::string Output = Check(".", Status);
    EXPECT_EQ(Status, 1);
    EXPECT_NE(Output.find("./Main.Vek:1: note: the file's bytes are valid CP949 and valid UTF-8 alike: the "
                          "player reads it as CP949, as it always has; if it was saved as UTF-8, save it "
                          "again as UTF-8 with a byte-order mark (BOM)\n"),
              std::string::npos)
        << Output;
    for (const char* Command : {"fix-encoding", "iconv", "sed", "mv ", "to make it so"})
      EXPECT_EQ(Output.find(Command), std::string::npos) << Output;
    std::ifstream File(Folder / "Main.Vek", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(File), {}), Bytes);
  }
}

TEST_F(TCheckToolTest, EveryLineHoldingALoneLineFeedIsWarnedOf) {
  std::ofstream(Folder / "Main.Vek", std::ios::binary) << "variable x, y\r\nx = 5\ny = 7\n\r\nz\n\n\r\n";
  int Status = -1;
  const std::string Output = Check("--json .", Status);
  EXPECT_EQ(Status, 1);
  const std::string Finding =
      "\"kind\": \"lone-line-feed\", \"severity\": \"warning\", \"message\": \"a line feed without a "
      "carriage return is read as part of this line, which takes in the text after it\", \"hint\": \"end "
      "every line with CR LF, as the file's other lines end\"}";
  EXPECT_NE(Output.find("{\"line\": 2, " + Finding), std::string::npos) << Output;
  EXPECT_NE(Output.find("{\"line\": 3, " + Finding), std::string::npos) << Output;
  size_t Count = 0;
  for (size_t At = Output.find("lone-line-feed"); At != std::string::npos;
       At = Output.find("lone-line-feed", At + 1))
    ++Count;
  EXPECT_EQ(Count, 2u);
}

TEST_F(TCheckToolTest, MillionsOfBadBytesAreListedInAFewLines) {
  const size_t Size = 5u << 20;
  std::ofstream(Folder / "Main.Vek", std::ios::binary) << "\xEF\xBB\xBF" << std::string(Size, '\xFF');
  int Status = -1;
  const std::string Output = Check(".", Status);
  EXPECT_EQ(Status, 1);
  EXPECT_LT(Output.size(), 8192u);
  size_t Listed = 0;
  for (size_t At = Output.find("error: the byte \\xFF is not UTF-8"); At != std::string::npos;
       At = Output.find("error: the byte \\xFF is not UTF-8", At + 1))
    ++Listed;
  EXPECT_EQ(Listed, MaxUnconvertibleKept);
  EXPECT_NE(Output.find("(and " + std::to_string(Size - MaxUnconvertibleKept) +
                        " more characters after it, not listed)"),
            std::string::npos)
      << Output;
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

// Bitmaps found only under names mangled on the way get a note each, naming the file and its form; files
// that match a name alike get a warning naming them all.
TEST_F(TCheckToolTest, BitmapsFoundUnderMangledNamesAreNoted) {
  const std::string Cp437 = "\xE2\x94\xA4\xE2\x96\x90\xE2\x94\xA4\xE2\x95\x98.Bmp";  // "달님" read as CP437
  const std::string Nfd = "\xE1\x84\x92\xE1\x85\xA1\xE1\x84\x82\xE1\x85\xB3\xE1\x86\xAF.Bmp";  // "하늘", NFD
  const std::string Latin1 = "\xC2\xB4\xC3\x9E.Bmp";  // "달" read as Latin-1
  for (const std::string& Name :
       {Cp437, Nfd, Latin1, std::string("pic.bmp"), std::string("PIC.bmp"), std::string("Sky.Bmp")})
    std::ofstream(Folder / Name, std::ios::binary) << "BM";
  // 달님 (twice, noted once), 하늘, 달, a name two files match, a plain one.
  Script({"init display()", "load back ground(\"\xB4\xDE\xB4\xD4\")",
          "draw bitmap(0, 0, \"\xB4\xDE\xB4\xD4\")", "draw bitmap(0, 0, \"\xC7\xCF\xB4\xC3\")",
          "draw bitmap(0, 0, \"\xB4\xDE\")", "draw bitmap(0, 0, \"Pic\")", "draw bitmap(0, 0, \"sky\")",
          "halt script"});
  int Status = -1;
  EXPECT_EQ(
      Check(".", Status),
      "./Main.Vek:2: note: bitmap file \"\xEB\x8B\xAC\xEB\x8B\x98.Bmp\" is found only as \"" + Cp437 +
          "\": the name's CP949 bytes read as CP437, as a zip unpacked without its code page leaves them; "
          "to name it as written: mv -- '" +
          Cp437 +
          "' '\xEB\x8B\xAC\xEB\x8B\x98.Bmp'\n"
          "./Main.Vek:4: note: bitmap file \"\xED\x95\x98\xEB\x8A\x98.Bmp\" is found only as \"" +
          Nfd +
          "\": the name's Hangul decomposed (NFD), as a copy through a Mac leaves it; to name it as "
          "written: mv -- '" +
          Nfd +
          "' '\xED\x95\x98\xEB\x8A\x98.Bmp'\n"
          "./Main.Vek:5: note: bitmap file \"\xEB\x8B\xAC.Bmp\" is found only as \"" +
          Latin1 +
          "\": the name's CP949 bytes read as Latin-1 (Windows-1252); to name it as written: mv -- '" +
          Latin1 +
          "' '\xEB\x8B\xAC.Bmp'\n"
          "./Main.Vek:6: warning: bitmap file \"Pic.Bmp\" matches \"PIC.bmp\" and \"pic.bmp\" alike: the "
          "player takes \"PIC.bmp\", the first in sorted order; give one of them another name\n");
  EXPECT_EQ(Status, 1);
  const std::string Json = Check("--json .", Status);
  EXPECT_NE(Json.find("\"kind\": \"bitmap-name-mangled\", \"severity\": \"note\""), std::string::npos)
      << Json;
  EXPECT_NE(Json.find("\"found\": \"" + Latin1 + "\", \"form\": \"latin1\"}"), std::string::npos) << Json;
  EXPECT_NE(Json.find("\"found\": \"PIC.bmp\", \"form\": \"letter-case\"}"), std::string::npos) << Json;
  // The note's command leaves a folder the player reads as written.
  const std::string Note = Check(".", Status);
  for (size_t At = Note.find("mv -- "); At != std::string::npos; At = Note.find("mv -- ", At + 1)) {
    const std::string Mend = "cd '" + Folder.string() + "' && " + Note.substr(At, Note.find('\n', At) - At);
    ASSERT_EQ(std::system(Mend.c_str()), 0) << Mend;
  }
  EXPECT_EQ(Check(".", Status).find("bitmap-name-mangled"), std::string::npos);
  EXPECT_EQ(Check(".", Status).find("note:"), std::string::npos);
}

// A file's name and a script's text with terminal controls in them: escaped in the lines, whole in JSON.
TEST_F(TCheckToolTest, ControlCharactersOfNamesAndTextsAreEscaped) {
  const std::string Name = "a\x1b]0;owned\x07.Vek";
  std::ofstream(Folder / Name, std::ios::binary) << "pr\x1b[2Jnt(1)\r\n";
  int Status = -1;
  const std::string Lines = Check("'" + Name + "'", Status);
  EXPECT_EQ(Lines.rfind("a\\x1b]0;owned\\x07.Vek:1: warning: ", 0), 0u) << Lines;
  EXPECT_NE(Lines.find("pr\\x1b[2Jnt"), std::string::npos) << Lines;
  EXPECT_EQ(Lines.find_first_of("\x1b\x07"), std::string::npos) << Lines;
  const std::string Json = Check("--json '" + Name + "'", Status);
  EXPECT_EQ(Json.rfind("{\"file\": \"a\\u001b]0;owned\\u0007.Vek\", ", 0), 0u) << Json;
}

TEST_F(TCheckToolTest, HelpExplainsTheFindings) {
  int Status = -1;
  const std::string Help = Check("--help", Status);
  EXPECT_EQ(Status, 0);
  EXPECT_EQ(Help.rfind("usage: vektool check [--json] PATH\n", 0), 0u);
  for (const char* Kind : {"missing-label",           "unknown-command", "unknown-condition",
                           "missing-bitmap",          "unused-define",   "\"hint\"",
                           "text-converted",          "text-ambiguous",  "lone-line-feed",
                           "unconvertible-character", "odd-indent",      "tab-indent",
                           "comment-after-statement", "joined-text",     "define-in-text",
                           "dialog-overflow",         "\"severity\"",    "bitmap-name-mangled",
                           "bitmap-name-ambiguous",   "\"found\"",       "\"form\""})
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
  const auto Read = [](const std::filesystem::path& Path) {
    std::ifstream File(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(File), {});
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    std::filesystem::remove(Folder / "Main.Vek.orig");
    std::ofstream(Folder / "Main.Vek", std::ios::binary) << Case.Bytes;
    int Status = -1;
    const std::string Note = Check(".", Status);
    EXPECT_EQ(Status, 1);
    ASSERT_TRUE(Note.starts_with("./Main.Vek:1: note: the file was read ")) << Note;
    const std::string Offered = "to make it so: vektool ";
    const size_t Command = Note.find(Offered);
    ASSERT_NE(Command, std::string::npos) << Note;
    std::filesystem::permissions(Folder / "Main.Vek", std::filesystem::perms(0640));
    const std::string Mend = "cd '" + Folder.string() + "' && '" VEK_VEKTOOL "' " +
                             Note.substr(Command + Offered.size()) + " >/dev/null";
    ASSERT_EQ(std::system(Mend.c_str()), 0) << Mend;
    EXPECT_EQ(Check(".", Status), "");
    EXPECT_EQ(Status, 0);
    EXPECT_EQ(Read(Folder / "Main.Vek"), Canonical);
    EXPECT_EQ(Read(Folder / "Main.Vek.orig"), Case.Bytes);
    EXPECT_EQ(std::filesystem::status(Folder / "Main.Vek").permissions(), std::filesystem::perms(0640));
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

// A comment after a statement is an error exactly where it ends the run: check and the traced run agree.
TEST_F(TCheckToolTest, ACommentIsAnErrorWhereItEndsTheRun) {
  const char* const Lines[] = {
      "score = 1 // set it",  // the assignment's value divides by the comment's words
      "for i = 1 to 3 // three times",
      "if equal to(score // the sum, 4)",
      "debug value(score // a value)",
      "gosub(show // it)",
      "score = [debug value(1)] // shown",
      "score = 2 // the score",  // a declared name, a number, a definition: their values divide
      "score = 3 // 2 points",
      "score = 4 // TOP",
      "if not equal to(score // at TOP, 4)",
      "debug value(score) // shows it",  // after the argument list: not computed
      "other = 1 // not declared",
      "goto(end) // away",
  };
  for (const char* Line : Lines) {
    SCOPED_TRACE(Line);
    Script({"variable score, i", "#define TOP 9", "score = 5", Line, "   debug value(i)",
            "end:", "halt script", "sub show", "   return"});
    int Status = -1;
    const std::string Findings = Check(".", Status);
    const std::string Trace = Tool("trace", ".", Status);
    const bool Error = Findings.find("./Main.Vek:4: error: a comment after a statement") != std::string::npos;
    EXPECT_NE(Findings.find("a comment after a statement"), std::string::npos) << Findings;
    EXPECT_EQ(Error, Trace.find("\"fault\": \"Division by zero\"") != std::string::npos) << Findings;
  }
}

// fix-encoding writes nothing where it cannot convert the script whole, or need not: the script keeps
// every byte and no original is made. A character CP949 lacks is never a "?" in a file cut short.
TEST_F(TCheckToolTest, FixEncodingRefusesAndWritesNothing) {
  std::string Long;  // 127 lines, the first umbrella at line 27
  for (int Line = 1; Line <= 127; ++Line)
    Long +=
        Line == 27 || Line == 90 ? "debug string(\"\xE2\x98\x94\")\n" : "debug string(\"\xED\x95\x98\")\n";
  const struct {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Said;
  } Cases[] = {
      {"characters CP949 lacks",
       Long,
       {"./Main.Vek:27: error: the character \"\xE2\x98\x94\" (U+2614) has no CP949 form\n",
        "./Main.Vek:90: error: the character",
        "./Main.Vek was not changed: CP949 has no form for 2 characters"}},
      {"CP949 that is valid UTF-8 too",
       "add name(\"\xC3\xB9\xC2\xB0\")\n",
       {"valid CP949 and valid UTF-8 alike"}},
      {"CP949 with CR LF", "halt script\r\n", {"CP949 with CR LF line breaks already"}},
  };
  const std::string Run = "cd '" + Folder.string() + "' && '" VEK_VEKTOOL "' fix-encoding . 2>&1";
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    std::ofstream(Folder / "Main.Vek", std::ios::binary) << Case.Bytes;
    int Status = 0;
    const std::string Said = CommandOutput(Run, Status);
    EXPECT_EQ(Status, 1);
    for (const std::string& Part : Case.Said) EXPECT_NE(Said.find(Part), std::string::npos) << Said;
    std::ifstream File(Folder / "Main.Vek", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(File), {}), Case.Bytes);
    EXPECT_FALSE(std::filesystem::exists(Folder / "Main.Vek.orig"));
  }
  // An original kept before is never replaced: the second run refuses.
  std::ofstream(Folder / "Main.Vek", std::ios::binary) << "halt script\n";
  std::ofstream(Folder / "Main.Vek.orig", std::ios::binary) << "earlier";
  int Status = -1;
  Tool("fix-encoding", ".", Status);
  EXPECT_EQ(Status, 1);
  std::ifstream File(Folder / "Main.Vek", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(File), {}), "halt script\n");
  std::ifstream Kept(Folder / "Main.Vek.orig", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(Kept), {}), "earlier");
  // Once it is moved away, the script named as it stands in the working folder is mended.
  std::filesystem::remove(Folder / "Main.Vek.orig");
  EXPECT_EQ(
      Tool("fix-encoding", "Main.Vek", Status),
      "vektool fix-encoding: Main.Vek is now CP949 with CR LF line breaks (it was CP949 with line feeds "
      "alone); the original is kept as Main.Vek.orig\n");
  EXPECT_EQ(Status, 0);
}
