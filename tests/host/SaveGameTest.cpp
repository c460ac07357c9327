// Save files: the format read back whole, every kind of bad file refused, save folders and atomic writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "host/SaveFiles.h"
#include "host/SaveGame.h"

namespace {

TSaveGame Sample() {
  TSaveGame Save;
  Save.ScriptHash = 0x0123456789abcdefULL;
  Save.ScriptSize = 4242;
  Save.SavedAt = 1797000000;
  Save.Wait = TWaitKind::Dialog;
  Save.Summary = "\xC7\xCF\xB8\xB0 first words";
  Save.Thumbnail = TBitmap(4, 3);
  Save.Thumbnail.ScanLine(1)[5] = 7;
  Save.Engine.Halted = false;
  Save.Engine.ScriptFileName = "Main.Vek";
  Save.Engine.HaltText = "halt script";
  Save.Engine.CurrentLine = 37;
  Save.Engine.StackTop = 2;
  Save.Engine.Stack[1] = {12, "Main.Vek"};
  Save.Engine.Stack[2] = {30, "Main.Vek"};
  Save.Engine.Variables[1] = {-5, "page"};
  Save.Engine.Variables[50] = {2147483647, "last"};
  Save.ImageWidth = 320;
  Save.ImageHeight = 200;
  Save.HasPicture = true;
  Save.Picture = TBitmap(5, 2);
  Save.Picture.ScanLine(0)[0] = 1;
  Save.Picture.ScanLine(1)[19] = 2;
  Save.Background = TBitmap(0, 7);  // a size without pixels comes back as it was
  Save.DialogClip = {-20, 5, 600, 2000000000};
  Save.DialogName = "\xC7\xCF\xB8\xB0";
  Save.DialogText = " one two";
  Save.Font = {{255, 230, 50}, 12, true};
  Save.BrushStyle = TBrushStyle::Clear;
  Save.History = {{"", " narration"}, {"\xC7\xCF\xB8\xB0", "words"}};
  return Save;
}

void ExpectSame(const TSaveGame& A, const TSaveGame& B) {
  EXPECT_EQ(A.ScriptHash, B.ScriptHash);
  EXPECT_EQ(A.ScriptSize, B.ScriptSize);
  EXPECT_EQ(A.SavedAt, B.SavedAt);
  EXPECT_EQ(A.Wait, B.Wait);
  EXPECT_EQ(A.Summary, B.Summary);
  EXPECT_EQ(A.Thumbnail, B.Thumbnail);
  EXPECT_TRUE(A.Engine == B.Engine);
  EXPECT_EQ(A.ImageWidth, B.ImageWidth);
  EXPECT_EQ(A.ImageHeight, B.ImageHeight);
  EXPECT_EQ(A.HasPicture, B.HasPicture);
  EXPECT_EQ(A.Picture, B.Picture);
  EXPECT_EQ(A.Background.Width(), B.Background.Width());
  EXPECT_EQ(A.Background.Height(), B.Background.Height());
  EXPECT_EQ(A.DialogClip.Left, B.DialogClip.Left);
  EXPECT_EQ(A.DialogClip.Bottom, B.DialogClip.Bottom);
  EXPECT_EQ(A.DialogName, B.DialogName);
  EXPECT_EQ(A.DialogText, B.DialogText);
  EXPECT_EQ(A.Font.Color, B.Font.Color);
  EXPECT_EQ(A.Font.Size, B.Font.Size);
  EXPECT_EQ(A.Font.Bold, B.Font.Bold);
  EXPECT_EQ(A.BrushStyle, B.BrushStyle);
  EXPECT_EQ(A.History, B.History);
}

std::string Refusal(std::string_view Bytes) {
  try {
    ParseSaveGame(Bytes);
  } catch (const TSaveRefused& Refused) {
    return Refused.what();
  }
  return "accepted";
}

}  // namespace

TEST(SaveGameTest, ReadsBackEverythingItWrote) {
  const TSaveGame Save = Sample();
  ExpectSame(ParseSaveGame(FormatSaveGame(Save)), Save);
  // A page before anything was drawn, at "press any key".
  TSaveGame Bare;
  Bare.Wait = TWaitKind::Key;
  ExpectSame(ParseSaveGame(FormatSaveGame(Bare)), Bare);
}

TEST(SaveGameTest, RefusesBadFilesWithTheReason) {
  const std::string Good = FormatSaveGame(Sample());
  const auto Changed = [&Good](size_t At, char To) {
    std::string Bytes = Good;
    Bytes[At] = To;
    return Bytes;
  };
  struct TCase {
    const char* What;
    std::string Bytes;
    const char* Reason;
  };
  const TCase Cases[] = {
      {"empty", "", "not a vek save file"},
      {"another file", "\x89PNG\r\n\x1a\n and more bytes than a header", "not a vek save file"},
      {"a few bytes of the magic", Good.substr(0, 3), "cut short"},
      {"the header alone", Good.substr(0, 20), "cut short"},
      {"the last byte missing", Good.substr(0, Good.size() - 1), "cut short"},
      {"cut in half", Good.substr(0, Good.size() / 2), "cut short"},
      {"a byte more", Good + "x", "damaged"},
      {"a newer format", Changed(8, '\x02'), "format 2"},
      {"a changed pixel", Changed(Good.size() - 300, '\x55'), "checksum"},
      {"a changed checksum", Changed(Good.size() - 1, static_cast<char>(Good.back() ^ 1)), "checksum"},
      {"a payload length beyond any file", Changed(19, '\x7f'), "cut short"},
  };
  for (const TCase& Case : Cases)
    EXPECT_NE(Refusal(Case.Bytes).find(Case.Reason), std::string::npos) << Case.What;
}

// Fields that pass the checksum but hold impossible values: a save written by something else.
TEST(SaveGameTest, RefusesImpossibleValuesEvenWithAGoodChecksum) {
  const auto Resealed = [](std::string Bytes) {
    const uint64_t Sum = HashBytes(std::string_view(Bytes).substr(0, Bytes.size() - 8));
    for (int I = 0; I < 8; ++I) Bytes[Bytes.size() - 8 + I] = static_cast<char>(Sum >> (8 * I));
    return Bytes;
  };
  const size_t Payload = 20;
  const size_t WaitAt = Payload + 24;
  std::string Bytes = FormatSaveGame(Sample());
  Bytes[WaitAt] = 9;
  EXPECT_NE(Refusal(Resealed(Bytes)).find("unknown kind of wait"), std::string::npos);
  // The thumbnail's width, read as an impossibly large picture: refused before anything is allocated.
  Bytes = FormatSaveGame(Sample());
  const size_t ThumbnailAt = WaitAt + 1 + 4 + Sample().Summary.size();
  Bytes[ThumbnailAt + 2] = '\x7f';
  EXPECT_NE(Refusal(Resealed(Bytes)).find("impossible size"), std::string::npos);
  Bytes = FormatSaveGame(Sample());
  Bytes[ThumbnailAt] = 5;  // 5 x 3 where 4 x 3 stood: the fields after it no longer line up
  EXPECT_NE(Refusal(Resealed(Bytes)).find("damaged"), std::string::npos);
}

TEST(SaveGameTest, RandomBytesAreRefusedQuickly) {
  std::mt19937 Random(13);
  const std::string Good = FormatSaveGame(Sample());
  for (int Round = 0; Round < 300; ++Round) {
    std::string Bytes(Random() % 400, '\0');
    for (char& Byte : Bytes) Byte = static_cast<char>(Random());
    if (Round % 2 == 1) Bytes = Good.substr(0, 20) + Bytes;  // a plausible header over noise
    EXPECT_NE(Refusal(Bytes), "accepted");
  }
}

class TSaveFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* Name : {"XDG_DATA_HOME", "HOME"})
      if (const char* Value = std::getenv(Name)) Saved[Name] = Value;
    Root = std::filesystem::temp_directory_path() / ("vek-saves-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Root / "game");
  }
  void TearDown() override {
    for (const char* Name : {"XDG_DATA_HOME", "HOME"}) {
      if (Saved.count(Name) != 0)
        ::setenv(Name, Saved[Name].c_str(), 1);
      else
        ::unsetenv(Name);
    }
    std::filesystem::remove_all(Root);
  }
  std::map<std::string, std::string> Saved;
  std::filesystem::path Root;
};

TEST_F(TSaveFolderTest, LivesInTheUsersDataFolderOnePerGame) {
  ::setenv("HOME", (Root / "home").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (Root / "data").c_str(), 1);
  const std::filesystem::path Folder = GameSaveFolder(Root / "game", "Main.Vek");
  EXPECT_EQ(Folder.parent_path(), Root / "data" / "vek" / "saves");
  EXPECT_TRUE(Folder.filename().string().starts_with("game-"));
  // The same game however it is named; another folder or another script, another place.
  EXPECT_EQ(GameSaveFolder(Root / "game" / "." / ".." / "game", "Main.Vek"), Folder);
  EXPECT_NE(GameSaveFolder(Root / "home", "Main.Vek"), Folder);
  EXPECT_NE(GameSaveFolder(Root / "game", "Other.Vek"), Folder);

  // A relative XDG_DATA_HOME counts as unset.
  ::setenv("XDG_DATA_HOME", "relative/data", 1);
  EXPECT_EQ(GameSaveFolder(Root / "game", "Main.Vek").parent_path(),
            Root / "home" / ".local" / "share" / "vek" / "saves");
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("HOME");
  EXPECT_THROW(GameSaveFolder(Root / "game", "Main.Vek"), TSaveRefused);
}

TEST_F(TSaveFolderTest, WritesAtomicallyAndReadsBack) {
  const std::filesystem::path Path = Root / "deep" / "saves" / SlotFileName(3);
  WriteFileAtomically(Path, "first");
  WriteFileAtomically(Path, "second, longer");
  std::string Bytes;
  ASSERT_TRUE(ReadSaveFile(Path, Bytes));
  EXPECT_EQ(Bytes, "second, longer");
  EXPECT_FALSE(ReadSaveFile(Root / "deep" / "saves" / SlotFileName(QuickSlot), Bytes));
  // Nothing but the save itself is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path.parent_path()), {}), 1);

  // A file where the folder should be: refused with the file's name, nothing written.
  WriteFileAtomically(Root / "blocked", "x");
  try {
    WriteFileAtomically(Root / "blocked" / "quick.vsav", "y");
    ADD_FAILURE() << "wrote below a file";
  } catch (const TSaveRefused& Refused) {
    EXPECT_NE(std::string(Refused.what()).find("quick.vsav"), std::string::npos);
  }
}
