// Saves files that move a game's saves: every file carried as it was, nothing replaced unasked, bad files
// refused, and `vek --export-saves` / `--import-saves` between two homes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "host/SaveBundle.h"
#include "host/SaveFiles.h"
#include "host/SaveGame.h"
#include "host/SeenPages.h"
#include "tests/TestFolder.h"

namespace fs = std::filesystem;

namespace {

// Builds small, valid saves and pages-read files in a temporary folder and drives them through
// export, import and the choice of an export's destination. Save and Seen make the file bytes, the
// fixture lays them out in From, and ExportSaves packs that folder into one string which Import
// unpacks into To. Files then turns a folder into a map, so two folders compare byte for byte.
// Both makers stamp script hash 77 and size 9 unless told otherwise, and Import names the same
// pair, so a test gets another script by changing one number. The last test runs the same round
// trip through the player's command line.
std::string Save(int64_t At, uint64_t ScriptHash = 77, uint64_t ScriptSize = 9) {
  TSaveGame Game;
  Game.ScriptHash = ScriptHash;
  Game.ScriptSize = ScriptSize;
  Game.SavedAt = At;
  Game.Summary = "words";
  Game.Engine.ScriptFileName = "Main.Vek";
  Game.HasPicture = true;
  Game.Picture = TBitmap(64, 48);
  // The time also goes into a pixel byte, so Save(2) and Save(99) differ in the picture as well as
  // in the header. Byte 9 of a row with four bytes to a pixel is the second byte of the third
  // pixel.
  Game.Picture.ScanLine(3)[9] = static_cast<uint8_t>(At);
  return FormatSaveGame(Game);
}

std::string Seen(std::initializer_list<int> Lines, uint64_t ScriptHash = 77) {
  // One flag for each index from 0 to MaxLines, so a line number is its own index and must not
  // exceed MaxLines.
  TSeenPages::TContents Contents{ScriptHash, 9, false, std::vector<bool>(MaxLines + 1, false)};
  for (const int Line : Lines) Contents.Lines[static_cast<size_t>(Line)] = true;
  return TSeenPages::Format(Contents);
}

// The regular files in Folder by name.
std::map<std::string, std::string> Files(const fs::path& Folder) {
  std::map<std::string, std::string> Out;
  // A missing folder counts as an empty one, so a test may look at To before an import has made
  // it.
  if (!fs::exists(Folder)) return Out;
  for (const fs::directory_entry& Entry : fs::directory_iterator(Folder)) {
    // Subfolders are left out. The test of an import cut short relies on this, as it puts a folder
    // where a save should go.
    if (!Entry.is_regular_file()) continue;
    std::string Bytes;
    ReadSaveFile(Entry.path(), Bytes);
    Out[Entry.path().filename().string()] = Bytes;
  }
  return Out;
}

class TSaveBundleTest : public testing::Test {
 protected:
  void SetUp() override {
    Root = MakeTestFolder("vek-bundle-");
    // Neither folder is created here: the first write makes From, and To stays missing until a
    // test or an import needs it.
    From = Root / "from";
    To = Root / "to";
    WriteFileAtomically(From / SlotFileName(QuickSlot), Save(1));
    WriteFileAtomically(From / SlotFileName(2), Save(2));
    WriteFileAtomically(From / TSeenPages::FileName, Seen({3, 7}));
  }
  void TearDown() override { fs::remove_all(Root); }

  // Imports into To as the game whose script has hash 77 and size 9, the pair Save and Seen use by
  // default, so the files count as made for this very script.
  TImportResult Import(const std::string& Bundle, bool Replace) {
    return ImportSaves(Bundle, To, Replace, true, 77, 9);
  }

  fs::path Root, From, To;
};

}  // namespace

TEST_F(TSaveBundleTest, CarriesEveryFileAsItWas) {
  std::vector<std::string> Titles;
  const std::string Bundle = ExportSaves(From, Titles);
  EXPECT_EQ(Titles, (std::vector<std::string>{"the quick slot", "slot 2", "the pages read"}));
  const TImportResult First = Import(Bundle, false);
  // The import reports the same titles in the same order as the export.
  EXPECT_EQ(First.Written, Titles);
  EXPECT_TRUE(First.Replaced.empty());
  EXPECT_EQ(Files(To), Files(From));
  EXPECT_EQ(DescribeImport(First, ""), "Imported the quick slot, slot 2 and the pages read.");
  // Again: all is there already, nothing written.
  const TImportResult Second = Import(Bundle, false);
  EXPECT_TRUE(Second.Written.empty());
  EXPECT_EQ(Second.Same.size(), 3u);
  EXPECT_EQ(DescribeImport(Second, ""), "Every save in it is here already.");
  // A game with no saves gives a saves file with none, which imports as nothing.
  fs::create_directories(Root / "empty");
  // Titles still holds the three names of the first export, so finding it empty afterwards shows
  // that ExportSaves clears the list and does not append to it.
  const std::string None = ExportSaves(Root / "empty", Titles);
  EXPECT_TRUE(Titles.empty());
  EXPECT_TRUE(ParseSaveBundle(None).empty());
}

TEST_F(TSaveBundleTest, NeverReplacesWithoutSayingWhat) {
  std::vector<std::string> Titles;
  const std::string Bundle = ExportSaves(From, Titles);
  // Slot 2 now conflicts with the bundle's Save(2), while slot 5 has no counterpart in the bundle
  // at all.
  WriteFileAtomically(To / SlotFileName(2), Save(99));
  WriteFileAtomically(To / SlotFileName(5), Save(5));
  const auto Before = Files(To);
  const TImportResult Refused = Import(Bundle, false);
  // A single conflict holds back the whole import, so Written is empty although two of the three
  // files had a free place.
  EXPECT_EQ(Refused.WouldReplace, (std::vector<std::string>{"slot 2"}));
  EXPECT_TRUE(Refused.Written.empty());
  EXPECT_EQ(Files(To), Before);  // not even the quick slot, which was free
  // The second argument is the caller's advice on how to go ahead, which ends the message of a
  // refusal.
  EXPECT_EQ(DescribeImport(Refused, "Give --replace to replace them."),
            "Nothing was imported: it would replace what is in slot 2 now. Give --replace to replace them.");

  const TImportResult Done = Import(Bundle, true);
  EXPECT_EQ(Done.Replaced, (std::vector<std::string>{"slot 2"}));
  // Indexing the map with a name that is not there gives an empty string, so a lost file fails the
  // comparison.
  EXPECT_EQ(Files(To)[SlotFileName(2)], Files(From)[SlotFileName(2)]);
  EXPECT_EQ(Files(To)[SlotFileName(5)], Save(5));  // a slot the file does not hold stays
  EXPECT_NE(DescribeImport(Done, "").find("Replaced: slot 2."), std::string::npos);
}

// A write that fails part way (a full disk) says what came in before it and what did not; what came is whole.
TEST_F(TSaveBundleTest, AnImportCutShortSaysWhatWasWritten) {
  std::vector<std::string> Titles;
  const std::string Bundle = ExportSaves(From, Titles);
  struct TCase {
    std::string Blocked;  // a folder stands there, so that the file cannot take its name
    const char* Said;
    size_t Written;
  };
  // The files are written in the bundle's order: quick slot, slot 2, pages read. Blocking slot 2
  // thus leaves one file written and two named as missing, and blocking the quick slot leaves
  // none.
  const TCase Cases[] = {
      {SlotFileName(2), "Imported the quick slot, but not slot 2 and the pages read: cannot write ", 1},
      {SlotFileName(QuickSlot), "Nothing was imported: cannot write ", 0},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Blocked);
    fs::remove_all(To);
    // The folder has a child of its own, so a file can neither be renamed over it nor a plain
    // remove clear it away.
    fs::create_directories(To / Case.Blocked / "in-the-way");
    try {
      Import(Bundle, true);
      ADD_FAILURE() << "imported";
    } catch (const TImportCut& Cut) {
      const std::string Said = Cut.what();
      // A match at position 0 means the message starts with this text; what follows is the path
      // that could not be written, checked by the next line.
      EXPECT_EQ(Said.rfind(Case.Said, 0), 0u) << Said;
      EXPECT_NE(Said.find(Case.Blocked), std::string::npos) << Said;
    }
    auto Now = Files(To);
    // The blocking folder is no regular file, so the count covers just what the import wrote.
    EXPECT_EQ(Now.size(), Case.Written);
    if (Case.Written > 0) {
      EXPECT_EQ(Now[SlotFileName(QuickSlot)], Files(From)[SlotFileName(QuickSlot)]);
    }
  }
}

// Pages read are joined for the same script; pages read for another version of it would be replaced.
TEST_F(TSaveBundleTest, PagesReadAreJoinedNotLost) {
  std::vector<std::string> Titles;
  const std::string Bundle = ExportSaves(From, Titles);
  WriteFileAtomically(To / TSeenPages::FileName, Seen({5}));
  const TImportResult Joined = Import(Bundle, false);
  EXPECT_TRUE(Joined.WouldReplace.empty());
  TSeenPages::TContents Contents;
  ASSERT_TRUE(TSeenPages::Parse(Files(To)[TSeenPages::FileName], Contents));
  EXPECT_TRUE(Contents.Lines[3] && Contents.Lines[5] && Contents.Lines[7]);

  fs::remove_all(To);
  WriteFileAtomically(To / TSeenPages::FileName, Seen({5}, 1234));
  EXPECT_EQ(Import(Bundle, false).WouldReplace, (std::vector<std::string>{"the pages read"}));
  // Saves made for another script are brought in, and named.
  fs::remove_all(To);
  // The game now has hash 78 while the bundle's files carry 77. This does not stop the import;
  // OtherScript lists the two slots but not the pages read.
  const TImportResult Other = ImportSaves(Bundle, To, false, true, 78, 9);
  EXPECT_EQ(Other.OtherScript, (std::vector<std::string>{"the quick slot", "slot 2"}));
  EXPECT_NE(DescribeImport(Other, "").find("will not load: the quick slot and slot 2"), std::string::npos);
}

TEST_F(TSaveBundleTest, RefusesBadFilesWithTheReason) {
  std::vector<std::string> Titles;
  const std::string Good = ExportSaves(From, Titles);
  // Drops the last 8 bytes and appends a fresh checksum of the rest, lowest byte first. A changed
  // bundle then passes the checksum and reaches the check the case is about.
  const auto Sealed = [](std::string Bytes) {
    Bytes.resize(Bytes.size() - 8);
    const uint64_t Sum = HashBytes(Bytes);
    for (int I = 0; I < 8; ++I) Bytes.push_back(static_cast<char>(Sum >> (8 * I)));
    return Bytes;
  };
  const auto Entries = [&](std::vector<TBundleEntry> List) { return FormatSaveBundle(List); };
  const std::string Slot = Save(1);
  std::string Spoiled = Slot;
  // One flipped bit breaks the save's own checksum. FormatSaveBundle seals the bundle around it
  // properly, so the import has to check each save inside as well.
  Spoiled[Spoiled.size() / 2] ^= 1;
  struct TCase {
    const char* What;
    std::string Bytes;
    const char* Reason;
  };
  const TCase Cases[] = {
      {"empty", "", "not a vek saves file"},
      {"a save, not a saves file", Slot, "not a vek saves file"},
      {"cut short", Good.substr(0, Good.size() - 20), "checksum"},
      {"a changed byte",
       [&] {
         std::string B = Good;
         // The checksum is left as it was, so it is what catches this change, unlike in the sealed
         // cases below.
         B[40] ^= 1;
         return B;
       }(),
       "checksum"},
      {"another format", Sealed([&] {
         std::string B = Good;
         // The format number starts at byte 8, and the message names the number found.
         B[8] = 2;
         return B;
       }()),
       "format 2"},
      {"a name outside the folder", Entries({{"../../.bashrc", Slot}}), "no save"},
      {"a name twice", Entries({{"slot-1.vsav", Slot}, {"slot-1.vsav", Slot}}), "twice"},
      {"a damaged save", Entries({{"slot-4.vsav", Spoiled}}), "save in slot 4"},
      {"damaged pages read", Entries({{TSeenPages::FileName, "VEKSEEN"}}), "pages read are damaged"},
      {"more files than a game has", Sealed([&] {
         std::string B = Good;
         // The number of files starts at byte 12; 50 is more than the reader accepts.
         B[12] = 50;
         return B;
       }()),
       "more files"},
      {"a length past the end", Sealed([&] {
         std::string B = Good;
         B[34] = 100;
         return B;
       }()),
       "cut short"},
  };
  for (const TCase& Case : Cases) {
    try {
      Import(Case.Bytes, true);
      ADD_FAILURE() << Case.What << ": imported";
    } catch (const TSaveRefused& Refused) {
      EXPECT_NE(std::string(Refused.what()).find(Case.Reason), std::string::npos)
          << Case.What << ": " << Refused.what();
    }
  }
  // No case clears To, so this one check covers them all: a bundle is refused before even the
  // folder is made.
  EXPECT_FALSE(fs::exists(To));
}

// An export goes to a new or a regular file only, never among the saves, and through a link to the file.
TEST_F(TSaveBundleTest, AnExportGoesToAFileOutsideTheSaves) {
  const fs::path Saves = Root / "data" / "vek" / "saves";
  // Two games side by side. Only Game is passed to SavesFileDestination, yet the folder of the
  // other game and the one above both must be refused too.
  const fs::path Game = Saves / "game-12", Other = Saves / "other-34";
  WriteFileAtomically(Game / SlotFileName(QuickSlot), Save(1));
  WriteFileAtomically(Game / TSeenPages::FileName, Seen({3}));
  WriteFileAtomically(Other / SlotFileName(1), Save(2));
  WriteFileAtomically(Root / "old.vsaves", "old");
  WriteFileAtomically(Root / "real.vsaves", "real");
  fs::create_symlink(Root / "real.vsaves", Root / "link.vsaves");
  // Nothing creates gone.vsaves, so this link has no target.
  fs::create_symlink(Root / "gone.vsaves", Root / "dangling.vsaves");
  fs::create_symlink("/dev/null", Root / "null.vsaves");
  // Two ways round into the saves: a link to the folder, and a link with a harmless name to the
  // quick slot itself.
  fs::create_symlink(Game, Root / "to-saves");
  fs::create_symlink(Game / SlotFileName(QuickSlot), Root / "to-quick.vsaves");
  ASSERT_EQ(::mkfifo((Root / "fifo").c_str(), 0600), 0);
  struct TCase {
    fs::path File;
    fs::path Destination;   // when taken
    const char* Refusal{};  // when refused
  };
  // Rows without a refusal must be taken. A link is judged by its target and gives the target's
  // path, compared in canonical form because the temporary folder may itself lie behind a link.
  // The last row goes through a folder named new, which the test does not create, and back out by
  // "..".
  const TCase Cases[] = {
      {Root / "new.vsaves", Root / "new.vsaves"},
      {Root / "new" / "folder" / "out.vsaves", Root / "new" / "folder" / "out.vsaves"},
      {Root / "old.vsaves", Root / "old.vsaves"},
      {Root / "link.vsaves", fs::canonical(Root / "real.vsaves")},
      {Root / "dangling.vsaves", {}, "a link to nothing"},
      {Root, {}, "it is a folder"},
      {Root / "fifo", {}, "it is no regular file"},
      {"/dev/null", {}, "it is no regular file"},
      {Root / "null.vsaves", {}, "it is no regular file"},
      {Game / SlotFileName(QuickSlot), {}, "inside the folder where vek keeps the saves"},
      {Game / TSeenPages::FileName, {}, "inside the folder"},
      {Game / "new.vsaves", {}, "inside the folder"},
      {Other / "x.vsaves", {}, "inside the folder"},
      {Saves / "all.vsaves", {}, "inside the folder"},
      {Root / "to-saves" / SlotFileName(QuickSlot), {}, "inside the folder"},
      {Root / "to-quick.vsaves", {}, "inside the folder"},
      {Root / "new" / ".." / "data" / "vek" / "saves" / "x", {}, "inside the folder"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.File.string());
    try {
      EXPECT_EQ(SavesFileDestination(Case.File, Game), Case.Destination);
      // Reached when the path was taken, so a row that expected a refusal fails here.
      EXPECT_EQ(Case.Refusal, nullptr);
    } catch (const TSaveRefused& Refused) {
      // Stops before the null reason of a row that should have been taken is used as a search
      // text.
      ASSERT_NE(Case.Refusal, nullptr) << Refused.what();
      EXPECT_NE(std::string(Refused.what()).find(Case.Refusal), std::string::npos) << Refused.what();
    }
  }
}

// The player itself, between a home that has the saves and a fresh one.
TEST_F(TSaveBundleTest, ThePlayerExportsAndImportsBetweenHomes) {
  const fs::path Game = Root / "game";
  fs::create_directories(Game);
  fs::copy_file(fs::path(VEK_FIXTURES) / "saves" / "small-game" / "Main.Vek", Game / "Main.Vek");
  // Works out where the player will keep this game's saves under Home, by pointing this process's
  // own environment there for one call and then putting it back for the tests that follow.
  const auto FolderIn = [&](const fs::path& Home) {
    // Kept as a copy, since setenv may invalidate the pointer getenv gave.
    std::optional<std::string> Old;
    if (const char* Value = std::getenv("HOME")) Old = Value;
    const std::optional<std::string> OldData = std::getenv("XDG_DATA_HOME")
                                                   ? std::optional<std::string>(std::getenv("XDG_DATA_HOME"))
                                                   : std::nullopt;
    ::setenv("HOME", Home.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    const fs::path Folder = GameSaveFolder(Game, "Main.Vek");
    Old ? ::setenv("HOME", Old->c_str(), 1) : ::unsetenv("HOME");
    // The variable is already unset at this point, so there is something to put back only if it
    // had a value.
    if (OldData) ::setenv("XDG_DATA_HOME", OldData->c_str(), 1);
    return Folder;
  };
  // Runs the player through the shell and waits for it, giving its exit code and what it printed
  // on both streams. Each run overwrites out.txt. The empty XDG_DATA_HOME makes the player fall
  // back on HOME, the same folder FolderIn finds.
  const auto Vek = [&](const fs::path& Home, const std::string& Arguments) {
    const std::string Command = "HOME='" + Home.string() + "' XDG_DATA_HOME= '" + VEK_PLAYER + "' " +
                                Arguments + " >'" + (Root / "out.txt").string() + "' 2>&1";
    const int Status = std::system(Command.c_str());
    std::string Out;
    ReadSaveFile(Root / "out.txt", Out);
    // The status from system packs more than the exit code: on Linux an exit with 1 comes back as
    // 256.
    return std::make_pair(WEXITSTATUS(Status), Out);
  };
  const fs::path Home1 = Root / "home1", Home2 = Root / "home2";
  const fs::path Saves1 = FolderIn(Home1);
  for (const auto& [Name, Bytes] : Files(From)) WriteFileAtomically(Saves1 / Name, Bytes);
  const std::string File = (Root / "moved.vsaves").string();

  auto [Code, Out] = Vek(Home1, "--export-saves '" + File + "' '" + Game.string() + "'");
  ASSERT_EQ(Code, 0) << Out;
  EXPECT_NE(Out.find("the quick slot, slot 2 and the pages read"), std::string::npos) << Out;
  std::tie(Code, Out) = Vek(Home2, "--import-saves '" + File + "' '" + Game.string() + "'");
  ASSERT_EQ(Code, 0) << Out;
  // Whole folders are compared, so a leftover temporary file would fail this too.
  EXPECT_EQ(Files(FolderIn(Home2)), Files(Saves1));

  // A slot that holds another save: refused and named, then replaced when asked.
  WriteFileAtomically(FolderIn(Home2) / SlotFileName(2), Save(50));
  std::tie(Code, Out) = Vek(Home2, "--import-saves '" + File + "' '" + Game.string() + "'");
  EXPECT_EQ(Code, 1);
  EXPECT_NE(Out.find("would replace what is in slot 2"), std::string::npos) << Out;
  std::tie(Code, Out) = Vek(Home2, "--import-saves '" + File + "' --replace '" + Game.string() + "'");
  EXPECT_EQ(Code, 0) << Out;
  EXPECT_NE(Out.find("Replaced: slot 2"), std::string::npos) << Out;
  // The replaced slot 2 is back to the exported bytes, not Save(50).
  EXPECT_EQ(Files(FolderIn(Home2)), Files(Saves1));
  std::tie(Code, Out) =
      Vek(Home2, "--import-saves '" + (Root / "none").string() + "' '" + Game.string() + "'");
  EXPECT_EQ(Code, 1);
  EXPECT_NE(Out.find("there is no file"), std::string::npos) << Out;

  // Never onto a pipe nor onto the saves themselves; through a link, into the file it names.
  ASSERT_EQ(::mkfifo((Root / "fifo").c_str(), 0600), 0);
  std::tie(Code, Out) =
      Vek(Home1, "--export-saves '" + (Root / "fifo").string() + "' '" + Game.string() + "'");
  EXPECT_EQ(Code, 1);
  // The pipe has no reader, so opening it for writing would block; it must be refused first, and
  // must not be replaced by a regular file either.
  EXPECT_TRUE(fs::is_fifo(Root / "fifo")) << Out;
  const auto Before = Files(Saves1);
  std::tie(Code, Out) = Vek(
      Home1, "--export-saves '" + (Saves1 / SlotFileName(QuickSlot)).string() + "' '" + Game.string() + "'");
  EXPECT_EQ(Code, 1);
  EXPECT_NE(Out.find("inside the folder where vek keeps the saves"), std::string::npos) << Out;
  EXPECT_EQ(Files(Saves1), Before);
  fs::create_symlink(File, Root / "link.vsaves");
  // The link was made while the file stood; removing the file leaves the link pointing at nothing.
  fs::remove(File);
  std::tie(Code, Out) =
      Vek(Home1, "--export-saves '" + (Root / "link.vsaves").string() + "' '" + Game.string() + "'");
  EXPECT_EQ(Code, 1);  // a link to nothing
  WriteFileAtomically(File, "old");
  std::tie(Code, Out) =
      Vek(Home1, "--export-saves '" + (Root / "link.vsaves").string() + "' '" + Game.string() + "'");
  EXPECT_EQ(Code, 0) << Out;
  // The link must survive. WriteFileAtomically replaces a link given as its path, so the export
  // has to resolve the link first and write to the file behind it.
  EXPECT_TRUE(fs::is_symlink(Root / "link.vsaves"));
  std::string Moved;
  ASSERT_TRUE(ReadSaveFile(File, Moved));
  // Three entries show that the new bundle took the place of "old" in the target.
  EXPECT_EQ(ParseSaveBundle(Moved).size(), 3u);
}
