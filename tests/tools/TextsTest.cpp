// vektool texts: the template of a game's texts, gettext's own check of it, an update after the script
// changed, and the count of what is translated.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Po.h"
#include "tests/TestFolder.h"

namespace {

// The scripts and catalogues the tests read, never written to: the update test works on a copy.
// The path has to be absolute, since RunTexts starts from "/" unless told otherwise.
const std::filesystem::path Game = std::filesystem::path(VEK_FIXTURES) / "translated";

// vektool texts with Arguments, run in Folder (where it was started: relative paths are from there).
std::string RunTexts(const std::string& Arguments, int& Status, const std::filesystem::path& Folder = "/") {
  // Only standard output comes back; standard error is thrown away, so a test of an error message
  // has to build its own command. Arguments go to the shell as they are: the caller quotes its
  // paths, and a path holding a single quote would break the command.
  return CommandOutput(
      "cd '" + Folder.string() + "' && '" VEK_VEKTOOL "' texts " + Arguments + " 2>/dev/null", Status);
}

// The shell gives a nonzero status when it finds no msgfmt, so a missing program and a failing one
// both count as not there.
bool HaveMsgfmt() { return std::system("msgfmt --version >/dev/null 2>&1") == 0; }

TEST(TextsTest, GivesEveryTextInReadingOrderOnce) {
  int Status = -1;
  const TPoCatalogue Template = ReadPo(RunTexts("'" + Game.string() + "'", Status));
  EXPECT_EQ(Status, 0);
  // The references are line numbers in the fixture's Main.Vek, so a line added or removed there
  // shifts them here.
  struct TExpected {
    const char* Context;
    const char* Id;
    std::vector<std::string> References;
  } const Expected[] = {
      {"print", "별빛 언덕", {"Main.Vek:6"}},
      {"name", "하린", {"Main.Vek:9", "Main.Vek:15"}},  // met twice, listed once
      {"page", "안녕하세요. 반가워요.", {"Main.Vek:10", "Main.Vek:11", "Main.Vek:16", "Main.Vek:17"}},
      {"page", "바람이 분다.", {"Main.Vek:13"}},
      {"page", "번역이 없는 쪽.", {"Main.Vek:19"}},
      {"page", "긴 쪽.", {"Main.Vek:21"}},
  };
  // One more than the table, for the header entry: six texts make seven entries. The loop below
  // indexes by this size, so a mismatch has to end the test here.
  ASSERT_EQ(Template.Entries.size(), std::size(Expected) + 1);
  EXPECT_TRUE(Template.Entries[0].IsHeader());
  for (size_t I = 0; I < std::size(Expected); ++I) {
    const TPoEntry& Entry = Template.Entries[I + 1];
    EXPECT_EQ(Entry.Context, Expected[I].Context) << I;
    EXPECT_EQ(Entry.Id, Expected[I].Id) << I;
    EXPECT_EQ(Entry.References, Expected[I].References) << I;
    EXPECT_EQ(Entry.Translation(), "") << I;
  }
  // Entry 3 is the table's third row, the greeting, as the header takes entry 0. Its comment tells
  // the translator the name that goes with the page.
  EXPECT_EQ(Template.Entries[3].ExtractedComments, std::vector<std::string>{"name: 하린"});
}

TEST(TextsTest, GettextChecksTheTemplateAndTheCatalogue) {
  if (!HaveMsgfmt()) GTEST_SKIP() << "msgfmt (gettext) is not installed";
  const std::filesystem::path Folder = MakeTestFolder("vek-texts-");
  int Status = -1;
  RunTexts("--out '" + (Folder / "game.pot").string() + "' '" + Game.string() + "'", Status);
  ASSERT_EQ(Status, 0);
  // The compiled catalogue is discarded; only msgfmt's exit status counts.
  EXPECT_EQ(std::system(("msgfmt --check -o /dev/null '" + (Folder / "game.pot").string() + "'").c_str()), 0);
  EXPECT_EQ(std::system(("msgfmt --check -o /dev/null '" + (Game / "lang/en.po").string() + "'").c_str()), 0);
  std::filesystem::remove_all(Folder);
}

TEST(TextsTest, AnUpdateKeepsWhatDidNotChange) {
  const std::filesystem::path Folder = MakeTestFolder("vek-texts-");
  std::filesystem::copy(Game, Folder / "game", std::filesystem::copy_options::recursive);
  // The new version of the game: a page's words changed, another page went.
  std::string Script = ReadAll(Folder / "game/Main.Vek");
  // The script is in CP949 while this source is UTF-8, so the words are spelled as bytes. Only the
  // last character changes, which keeps the two texts alike enough for the old translation to be
  // carried over as fuzzy.
  const std::string Was = "\xB9\xD9\xB6\xF7\xC0\xCC \xBA\xD0\xB4\xD9.";  // 바람이 분다.
  const std::string Now = "\xB9\xD9\xB6\xF7\xC0\xCC \xBA\xD0\xB4\xD9!";  // 바람이 분다!
  // If the fixture no longer held these words, find would give npos and replace would throw, so
  // the test can't pass on an unchanged script.
  Script.replace(Script.find(Was), Was.size(), Now);
  const std::string Long = "add dialog(\"\xB1\xE4 \xC2\xCA.\")\r\ndisplay dialog()\r\n";  // 긴 쪽.
  Script.erase(Script.find(Long), Long.size());
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before vektool reads it.
  std::ofstream(Folder / "game/Main.Vek", std::ios::binary) << Script;

  int Status = -1;
  const std::string Said = RunTexts("--update game/lang/en.po --stats game", Status, Folder);
  ASSERT_EQ(Status, 0);
  // Six texts less the removed one leave five. The changed page is fuzzy and doesn't count as
  // translated: 3 of 5 is 60%.
  EXPECT_EQ(Said, "game/lang/en.po: 3 of 5 texts translated (60%), 1 fuzzy, 1 untranslated\n");
  const TPoCatalogue Updated = ReadPoFile(Folder / "game/lang/en.po");
  const TTranslationTable Table(Updated);
  ASSERT_NE(Table.Find("page", "안녕하세요. 반가워요."), nullptr);
  EXPECT_EQ(*Table.Find("page", "안녕하세요. 반가워요."), "Hello. Nice to meet you.");
  EXPECT_EQ(*Table.Find("name", "하린"), "Harin");
  EXPECT_EQ(Updated.HeaderField("Last-Translator"), "vek's tests");
  // Both start false, so an entry missing from the catalogue fails the test just as a wrong one
  // does.
  bool Fuzzy = false, Obsolete = false;
  for (const TPoEntry& Entry : Updated.Entries) {
    if (Entry.Id == "바람이 분다!") Fuzzy = Entry.Fuzzy() && Entry.Translation() == "The wind is blowing.";
    // A text gone from the script stays in the catalogue, marked obsolete.
    if (Entry.Id == "긴 쪽.") Obsolete = Entry.Obsolete;
  }
  EXPECT_TRUE(Fuzzy);
  EXPECT_TRUE(Obsolete);
  if (HaveMsgfmt()) {
    const std::string Check = "msgfmt --check -o /dev/null '" + (Folder / "game/lang/en.po").string() + "'";
    EXPECT_EQ(std::system(Check.c_str()), 0);
  }

  // A catalogue not there yet is started, in the language its name says.
  RunTexts("--update game/lang/fr.po game", Status, Folder);
  ASSERT_EQ(Status, 0);
  const TPoCatalogue Started = ReadPoFile(Folder / "game/lang/fr.po");
  EXPECT_EQ(Started.HeaderField("Language"), "fr");
  EXPECT_EQ(CountTranslated(Started, Started).Untranslated, 5u);
  // Without --update, each catalogue gets a line, its path given from the game's folder.
  EXPECT_EQ(RunTexts("--stats game", Status, Folder),
            "lang/en.po: 3 of 5 texts translated (60%), 1 fuzzy, 1 untranslated\n"
            "lang/fr.po: 0 of 5 texts translated (0%), 0 fuzzy, 5 untranslated\n");

  // A damaged catalogue is said, with its line, and left as it was.
  std::ofstream(Folder / "game/lang/fr.po", std::ios::binary) << "msgid \"a\"\n";
  // Run without RunTexts, to have standard error in the output.
  const std::string Error = CommandOutput(
      "cd '" + Folder.string() + "' && '" VEK_VEKTOOL "' texts --update game/lang/fr.po game 2>&1", Status);
  EXPECT_EQ(Status, 1);
  EXPECT_NE(Error.find("fr.po:1: msgid without its msgstr"), std::string::npos) << Error;
  EXPECT_EQ(ReadAll(Folder / "game/lang/fr.po"), "msgid \"a\"\n");
  std::filesystem::remove_all(Folder);
}

}  // namespace
