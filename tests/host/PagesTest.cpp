// The player's side of an author's loop: the three traps of a new script, starting at a page, and F8.
#include "host/Comforts.h"
#include "host/Pages.h"
#include "tests/host/HostFixture.h"

namespace {

constexpr uint16_t KeyF8 = 119;

class TPagesTest : public THostTest {
 protected:
  void TearDown() override {
    Player->Pages.SetStartPage(1);
    THostTest::TearDown();
  }

  // A script of Pages pages, each printing its number and waiting for a key; after the last, the run ends.
  static std::string PagedScript(int Pages, const char* Tag) {
    std::string Text;
    for (int Page = 1; Page <= Pages; ++Page)
      Text += std::string("print(0, 0, \"") + Tag + std::to_string(Page) + "\")\r\npress any key()\r\n";
    return Text;
  }
};

// What the player makes of a script file's bytes: what the run saw (the speaker's name it set), or the
// error box's text.
TEST_F(TPagesTest, LineFeedAndUtf8ScriptsPlayAndCharactersWithoutCp949FormAreNamed) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    std::string DialogName;  // CP949, as the run set it
    std::string Error;       // the error box; empty when none
  };
  const TCase Cases[] = {
      {"CP949 with line feeds, a comment first", "/ title\nadd name(\"\xC7\xCF\xB8\xB0\")\n",
       "\xC7\xCF\xB8\xB0", ""},
      {"UTF-8", "add name(\"\xED\x95\x98\xEB\xA6\xB0\")\r\n", "\xC7\xCF\xB8\xB0", ""},
      {"UTF-8 with a byte-order mark and line feeds",
       "\xEF\xBB\xBF/ x\nadd name(\"\xED\x95\x98\xEB\xA6\xB0\")\n", "\xC7\xCF\xB8\xB0", ""},
      {"an emoji on line 2", "/ x\r\nadd name(\"\xF0\x9F\x98\x80\")\r\n", "",
       "Main.Vek:2: the character \"\xF0\x9F\x98\x80\" (U+1F600) has no CP949 form; the player reads CP949 "
       "text, which has every Hangul syllable"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    WriteFile("Main.Vek", Case.Bytes);
    Window->Errors.clear();
    Player->Host().DialogName.clear();
    Form->Timer.SetEnabled(true);
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(Player->Host().DialogName, Case.DialogName);
    if (Case.Error.empty())
      EXPECT_TRUE(Window->Errors.empty()) << Window->Errors[0];
    else
      EXPECT_EQ(Window->Errors, std::vector<std::string>{Case.Error});
  }
}

TEST_F(TPagesTest, FaultsNameTheFileLineOfTheirStatement) {
  // Line 4 is the division; a counted loop's lines carry the line of their "for".
  Script({"/ x", "variable i, z", "z = 0", "print(1 / z, 0, \"A\")"});
  Run();
  EXPECT_EQ(Window->Errors, std::vector<std::string>{"Main.Vek:4: Division by zero"});
  // Standard error gets the form editors jump from.
  EXPECT_EQ(Window->ErrorsSaid, std::vector<std::string>{"Main.Vek:4: error: Division by zero"});
  Window->Errors.clear();
  Script({"variable i, z", "for i = 1 to 3", "   print(10 / (2 - i), 0, \"A\")"});
  Form->Timer.SetEnabled(true);
  Run();
  EXPECT_EQ(Window->Errors, std::vector<std::string>{"Main.Vek:3: Division by zero"});
}

TEST_F(TPagesTest, WaitsBeforeTheStartPageEndAtOnce) {
  for (const int Start : {1, 2, 4, 9}) {
    SCOPED_TRACE(Start);
    WriteFile("Main.Vek", PagedScript(4, "P"));
    Player->Pages.SetStartPage(Start);
    Window->WaitCount = 0;
    Window->OnWait = [](TMemoryWindow& W) { W.PostMouse(TMouseButton::Left); };
    Form->Timer.SetEnabled(true);
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(Window->WaitCount, std::max(0, 4 - Start + 1));  // the pages from Start on wait
    EXPECT_EQ(Player->Pages.CurrentPage(), 5);
  }
}

TEST_F(TPagesTest, F8ReloadsTheScriptAndReturnsToThePageShown) {
  std::vector<std::string> Shown;    // the page number and the speaker's name at each wait, in order
  std::vector<std::string> Notices;  // the notice bar's text at each wait
  int Waits = 0;
  WriteFile("Main.Vek",
            "add name(\"old1\")\r\npress any key()\r\nadd name(\"old2\")\r\npress any key()\r\n"
            "add name(\"old3\")\r\npress any key()\r\n");
  Window->OnWait = [&](TMemoryWindow& W) {
    ++Waits;
    Shown.push_back(std::to_string(Player->Pages.CurrentPage()) + ":" + Player->Host().DialogName);
    Notices.push_back(Player->Comforts->Notice());
    if (Waits == 2)
      WriteFile("Main.Vek",
                "add name(\"new1\")\r\npress any key()\r\nadd name(\"new2\")\r\npress any key()\r\n");
    W.PostKey(Waits == 2 ? KeyF8 : 13);
  };
  EXPECT_EQ(Run(), -1);
  EXPECT_TRUE(Window->Errors.empty());
  // Page 2 of the old script, then at once page 2 of the new one: page 1 passed without a wait.
  EXPECT_EQ(Shown, (std::vector<std::string>{"1:old1", "2:old2", "2:new2"}));
  EXPECT_EQ(Player->Pages.CurrentPage(), 3);
  // The notice bar says so on the page reached, once.
  EXPECT_EQ(Notices, (std::vector<std::string>{"", "", "Reloaded at page 2"}));
  EXPECT_EQ(Player->Comforts->Notice(), "");
}

TEST_F(TPagesTest, F8KeepsTheRunningScriptWhenTheNewOneDoesNotLoad) {
  WriteFile("Main.Vek", "add name(\"a\")\r\npress any key()\r\nadd name(\"b\")\r\npress any key()\r\n");
  std::vector<std::string> Shown;
  int Waits = 0;
  Window->OnWait = [&](TMemoryWindow& W) {
    ++Waits;
    Shown.push_back(Player->Host().DialogName);
    if (Waits == 1) {
      WriteFile("Main.Vek", "add name(\"\xF0\x9F\x98\x80\")\r\n");
      W.PostKey(KeyF8);  // refused: the wait goes on
      return;
    }
    W.PostKey(13);
  };
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Shown, (std::vector<std::string>{"a", "a", "b"}));
  ASSERT_EQ(Window->Errors.size(), 1u);
  EXPECT_EQ(
      Window->Errors[0],
      "The script was not reloaded: Main.Vek:1: the character \"\xF0\x9F\x98\x80\" (U+1F600) has no CP949 "
      "form; the player reads CP949 text, which has every Hangul syllable");
  EXPECT_EQ(
      Window->ErrorsSaid[0],
      "Main.Vek:1: error: The script was not reloaded: the character \"\xF0\x9F\x98\x80\" (U+1F600) has "
      "no CP949 form; the player reads CP949 text, which has every Hangul syllable");
}

TEST_F(TPagesTest, F8AfterTheRunEndedPlaysTheNewScriptToTheSamePage) {
  WriteFile("Main.Vek", "add name(\"a\")\r\npress any key()\r\nprint(0, 0, \"x\")\r\n");
  Window->OnWait = [](TMemoryWindow& W) { W.PostKey(13); };
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Window->WaitCount, 1);
  // Idle now; the new script has two pages, and page 2 is the one after the last the old run showed.
  WriteFile("Main.Vek", "add name(\"b\")\r\npress any key()\r\nadd name(\"c\")\r\npress any key()\r\n");
  Window->PostKey(KeyF8);
  std::string Notice;
  Window->OnWait = [&](TMemoryWindow& W) {
    Notice = Player->Comforts->Notice();
    W.PostKey(13);
  };
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Window->WaitCount, 2);  // page 1 passed at once, page 2 waited
  EXPECT_EQ(Notice, "Reloaded at page 2");
  EXPECT_EQ(Player->Host().DialogName, "c");
  EXPECT_TRUE(Window->Errors.empty());
}

// A script cut shorter than the page shown: the run ends before it, and the notice says so at the end.
TEST_F(TPagesTest, F8ToAPageTheNewScriptNoLongerHasSaysSoAtTheEnd) {
  WriteFile("Main.Vek", PagedScript(3, "P"));
  int Waits = 0;
  Window->OnWait = [&](TMemoryWindow& W) {
    if (++Waits == 3) WriteFile("Main.Vek", PagedScript(1, "Q"));
    W.PostKey(Waits == 3 ? KeyF8 : 13);
  };
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Waits, 3);
  EXPECT_EQ(Player->Comforts->Notice(), "Reloaded; the story now ends before page 3");
}

TEST_F(TPagesTest, AStartPagePastTheEndStopsAtTheEndAndSaysSo) {
  struct TCase {
    const char* Name;
    std::string Script;
    int Start;
    int Code;  // -1: the run ended and the window stays
    std::string Said;
  };
  const std::string Paged = PagedScript(4, "P");
  const TCase Cases[] = {
      {"a page of the script", Paged, 3, -1, ""},
      {"the end itself, after the last wait", Paged, 5, -1, ""},
      {"past the end", Paged, 9, -1, "vek: page 9 is past the end of the script, which ended at page 5\n"},
      {"past a \"halt program\"", "press any key()\r\nhalt program()\r\npress any key()\r\n", 1000000000, 0,
       "vek: page 1000000000 is past the end of the script, which ended at page 2\n"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    WriteFile("Main.Vek", Case.Script);
    Player->Pages.SetStartPage(Case.Start);
    Window->OnWait = [](TMemoryWindow& W) { W.PostKey(13); };
    Form->Timer.SetEnabled(true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(), Case.Code);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), Case.Said);
  }
}

TEST_F(TPagesTest, F8WithTheScriptReplacedByAFolderSaysSoAndKeepsTheRun) {
  WriteFile("Main.Vek", "add name(\"a\")\r\npress any key()\r\nadd name(\"b\")\r\npress any key()\r\n");
  std::vector<std::string> Shown;
  int Waits = 0;
  Window->OnWait = [&](TMemoryWindow& W) {
    ++Waits;
    Shown.push_back(Player->Host().DialogName);
    if (Waits == 1) {
      std::filesystem::remove("Main.Vek");
      std::filesystem::create_directory("Main.Vek");
      W.PostKey(KeyF8);  // refused: the wait goes on
      return;
    }
    W.PostKey(13);
  };
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Shown, (std::vector<std::string>{"a", "a", "b"}));
  EXPECT_EQ(Window->Errors,
            std::vector<std::string>{"The script was not reloaded: Main.Vek is a folder, not a script file"});
  EXPECT_EQ(
      Window->ErrorsSaid,
      std::vector<std::string>{"vek: The script was not reloaded: Main.Vek is a folder, not a script file"});
}

}  // namespace
