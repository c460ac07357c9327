// Save files: the format read back whole, every kind of bad file refused, save folders and atomic writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "host/SaveFiles.h"
#include "host/SaveGame.h"
#include "tests/TestFolder.h"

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
  Save.History = {{"", " narration", ""}, {"\xC7\xCF\xB8\xB0", "words", ""}};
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
  EXPECT_EQ(A.Page, B.Page);
  EXPECT_EQ(A.Printed, B.Printed);
}

// Save as a writer without the player's limits would write it: the over-long texts are written as short
// marks, grown to their full length in the bytes, and the payload length and checksum made again. Format 1
// keeps every field in one payload; the fields are read by the same code in every format.
std::string FormatUnbounded(const TSaveGame& Save) {
  TSaveGame Short = Save;
  // Each over-long field becomes a unique mark, replaced below by the full text.
  std::vector<std::pair<std::string, std::string>> Marks;
  int Next = 0;
  const auto Mark = [&](std::string& Field, size_t Limit) {
    if (Field.size() <= Limit) return;
    std::string Tag = "\x01MARK" + std::to_string(Next++) + "\x02";
    Marks.emplace_back(Tag, Field);
    Field = Tag;
  };
  Mark(Short.Summary, SaveSummaryLimit);
  Mark(Short.Engine.ScriptFileName, SaveFileNameLimit);
  Mark(Short.Engine.HaltText, SaveShortTextLimit);
  for (TStack& Entry : Short.Engine.Stack) Mark(Entry.FileName, SaveFileNameLimit);
  for (TVariable& Entry : Short.Engine.Variables) Mark(Entry.Name, SaveShortTextLimit);
  Mark(Short.DialogName, SaveShortTextLimit);
  Mark(Short.DialogText, SaveDialogLimit);
  for (THistoryPage& Page : Short.History) {
    Mark(Page.Name, SaveShortTextLimit);
    Mark(Page.Text, SaveDialogLimit);
  }
  std::string Bytes = FormatSaveGame(Short, 1);
  Bytes.resize(Bytes.size() - 8);  // the checksum, made again below
  for (const auto& [Tag, Full] : Marks) {
    const size_t At = Bytes.find(Tag);
    std::string Length;
    for (int I = 0; I < 4; ++I) Length.push_back(static_cast<char>(Full.size() >> (8 * I)));
    Bytes.replace(At - 4, 4 + Tag.size(), Length + Full);
  }
  const uint64_t Payload = Bytes.size() - 20;
  for (int I = 0; I < 8; ++I) Bytes[12 + I] = static_cast<char>(Payload >> (8 * I));
  const uint64_t Sum = HashBytes(Bytes);
  for (int I = 0; I < 8; ++I) Bytes.push_back(static_cast<char>(Sum >> (8 * I)));
  return Bytes;
}

std::string Refusal(std::string_view Bytes, uintmax_t PictureLimit = UINTMAX_MAX) {
  try {
    ParseSaveGame(Bytes, PictureLimit);
  } catch (const TSaveRefused& Refused) {
    return Refused.what();
  }
  return "accepted";
}

uint32_t Little32(std::string_view Bytes, size_t At) {
  uint32_t Value = 0;
  for (int I = 3; I >= 0; --I) Value = (Value << 8) | static_cast<uint8_t>(Bytes[At + I]);
  return Value;
}

// Format 2's checksums made again over changed bytes: the header's after it, the whole file's at the end.
std::string Resealed2(std::string Bytes) {
  const size_t HeaderEnd = 16 + Little32(Bytes, 12);
  uint64_t Sum = HashBytes(std::string_view(Bytes).substr(0, HeaderEnd));
  for (int I = 0; I < 8; ++I) Bytes[HeaderEnd + I] = static_cast<char>(Sum >> (8 * I));
  Sum = HashBytes(std::string_view(Bytes).substr(0, Bytes.size() - 8));
  for (int I = 0; I < 8; ++I) Bytes[Bytes.size() - 8 + I] = static_cast<char>(Sum >> (8 * I));
  return Bytes;
}

std::string FixturePath(const char* Name) { return std::string(VEK_FIXTURES) + "/saves/" + Name; }

std::string FixtureBytes(const char* Name) {
  std::string Bytes;
  EXPECT_TRUE(ReadSaveFile(FixturePath(Name), Bytes)) << Name;
  return Bytes;
}

}  // namespace

TEST(SaveGameTest, ReadsBackEverythingItWroteInEveryFormat) {
  for (const uint32_t Version : {1u, 2u, 3u}) {
    TSaveGame Save = Sample();
    // The page's number and the printed texts came with format 3; older formats read back without them.
    Save.Page = 7;
    Save.Printed = "title\ncaption";
    Save.History.push_back({"", "", "- end -"});
    TSaveGame Read = ParseSaveGame(FormatSaveGame(Save, Version));
    EXPECT_EQ(Read.Page, Version >= 3 ? 7 : 0);
    EXPECT_EQ(Read.Printed, Version >= 3 ? Save.Printed : "");
    ASSERT_EQ(Read.History.size(), 3u);
    EXPECT_EQ(Read.History[2].Printed, Version >= 3 ? "- end -" : "");
    Save.Page = Read.Page;
    Save.Printed = Read.Printed;
    Save.History[2].Printed = Read.History[2].Printed;
    ExpectSame(Read, Save);
    // A page before anything was drawn, at "press any key".
    TSaveGame Bare;
    Bare.Wait = TWaitKind::Key;
    ExpectSame(ParseSaveGame(FormatSaveGame(Bare, Version)), Bare);
    // The header alone, from the file's first bytes or from all of them.
    const std::string Bytes = FormatSaveGame(Save, Version);
    for (const std::string_view Prefix : {std::string_view(Bytes), std::string_view(Bytes).substr(0, 200)}) {
      const TSaveHeader Header = ParseSaveHeader(Prefix);
      EXPECT_EQ(Header.ScriptHash, Save.ScriptHash);
      EXPECT_EQ(Header.ScriptSize, Save.ScriptSize);
      EXPECT_EQ(Header.SavedAt, Save.SavedAt);
      EXPECT_EQ(Header.Wait, Save.Wait);
      EXPECT_EQ(Header.Summary, Save.Summary);
      EXPECT_EQ(Header.Thumbnail, Save.Thumbnail);
    }
  }
  EXPECT_THROW(FormatSaveGame(Sample(), 4), TSaveRefused);
}

// Saves made by the player before pictures were packed: they load as they were, and written again they
// read back the same, far smaller.
TEST(SaveGameTest, SavesOfTheFirstFormatStillLoad) {
  struct TCase {
    const char* Name;
    int32_t Line;  // where the script stood
    size_t History;
  };
  const TCase Cases[] = {{"demo/page-1.v1.vsav", 0, 1}, {"small-game/page-3.v1.vsav", 0, 3}};
  for (const TCase& Case : Cases) {
    const std::string Old = FixtureBytes(Case.Name);
    ASSERT_EQ(Little32(Old, 8), 1u) << Case.Name;
    const TSaveGame Save = ParseSaveGame(Old);
    CheckSaveScripts(Save, "Main.Vek");
    EXPECT_EQ(Save.Wait, TWaitKind::Dialog) << Case.Name;
    EXPECT_EQ(Save.History.size(), Case.History) << Case.Name;
    EXPECT_TRUE(Save.HasPicture) << Case.Name;
    EXPECT_FALSE(Save.Summary.empty()) << Case.Name;
    EXPECT_EQ(ParseSaveHeader(Old).Summary, Save.Summary) << Case.Name;
    const std::string New = FormatSaveGame(Save);
    ExpectSame(ParseSaveGame(New), Save);
    EXPECT_LT(New.size(), Old.size() / 5) << Case.Name;
  }
  // The demo's first page, saved now, takes under 300 KB.
  EXPECT_LT(FormatSaveGame(ParseSaveGame(FixtureBytes("demo/page-1.v1.vsav"))).size(), 300u * 1024);
}

TEST(SaveGameTest, RefusesBadFilesWithTheReason) {
  for (const uint32_t Version : {1u, 2u, 3u}) {
    const std::string Good = FormatSaveGame(Sample(), Version);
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
        {"a newer format", Changed(8, '\x04'), "format 4"},
        {"format 0", Changed(8, '\x00'), "format 0"},
        {"a changed pixel", Changed(Good.size() - 30, '\x55'), "checksum"},
        {"a changed checksum", Changed(Good.size() - 1, static_cast<char>(Good.back() ^ 1)), "checksum"},
        {"a payload length beyond any file",
         Changed(Version == 1 ? 19 : 16 + Little32(Good, 12) + 15, '\x7f'), "cut short"},
        {"a changed summary", Changed(Version == 1 ? 50 : 45, 'Z'), "checksum"},
    };
    for (const TCase& Case : Cases)
      EXPECT_NE(Refusal(Case.Bytes).find(Case.Reason), std::string::npos)
          << Case.What << " in format " << Version << ": " << Refusal(Case.Bytes);
  }
  // From format 2 on the header is sealed on its own: the slot screen trusts no changed byte of it.
  const std::string Good = FormatSaveGame(Sample());
  std::string Bytes = Good;
  Bytes[45] = 'Z';
  EXPECT_THROW(ParseSaveHeader(std::string_view(Bytes).substr(0, 300)), TSaveRefused);
  Bytes = Good;
  Bytes[14] = '\x7f';  // a header longer than any the player writes
  EXPECT_NE(Refusal(Bytes).find("header is longer"), std::string::npos) << Refusal(Bytes);
  EXPECT_THROW(ParseSaveHeader(Bytes), TSaveRefused);
  EXPECT_THROW(ParseSaveHeader(std::string_view(Good).substr(0, 30)), TSaveRefused);
}

// Packed pictures that pass the checksums but do not unpack, or would unpack to more than a save holds:
// refused before their pixels are allocated.
TEST(SaveGameTest, PackedPicturesAreBoundedAndChecked) {
  TSaveGame Save = Sample();
  Save.Picture = TBitmap(300, 200);
  Save.Background = TBitmap(0, 0);
  const std::string Good = FormatSaveGame(Save);
  // The picture: its width and height, its packing, its stream's length and the stream.
  const size_t BodyAt = 16 + Little32(Good, 12) + 16;
  const std::string_view Body = std::string_view(Good).substr(BodyAt);
  const size_t PictureAt = BodyAt + Body.find(std::string("\x2c\x01\0\0\xc8\0\0\0", 8));  // 300 x 200
  ASSERT_NE(PictureAt, BodyAt + std::string_view::npos);
  const size_t StreamAt = PictureAt + 8 + 1 + 4;
  struct TCase {
    const char* What;
    std::function<void(std::string&)> Spoil;
    const char* Reason;
  };
  const TCase Cases[] = {
      {"a broken stream",
       [&](std::string& B) { B[StreamAt + 2] = static_cast<char>(B[StreamAt + 2] ^ 0x5a); },
       "packed bytes are broken"},
      {"an unknown packing", [&](std::string& B) { B[PictureAt + 8] = 7; }, "unknown way"},
      {"a size beyond what the stream can hold", [&](std::string& B) { B[PictureAt + 5] = 0x10; },
       "larger than its packed bytes"},
      {"a stream that unpacks to another size",
       [&](std::string& B) { B[PictureAt + 4] = static_cast<char>(199); }, "packed bytes are broken"},
  };
  for (const TCase& Case : Cases) {
    std::string Bytes = Good;
    Case.Spoil(Bytes);
    const std::string Why = Refusal(Resealed2(Bytes));
    EXPECT_NE(Why.find(Case.Reason), std::string::npos) << Case.What << ": " << Why;
  }
  EXPECT_EQ(Refusal(Good), "accepted");
  // The reader's limit on unpacked pictures: the thumbnail and this picture fit in 300 x 200 x 4 and a bit.
  EXPECT_EQ(Refusal(Good, 300 * 200 * 4 + 4 * 4 * 3), "accepted");
  EXPECT_NE(Refusal(Good, 300 * 200 * 4).find("larger than a save of this game"), std::string::npos);
}

// Fields that pass the checksum but hold impossible values: a save written by something else.
TEST(SaveGameTest, RefusesImpossibleValuesEvenWithAGoodChecksum) {
  const auto Resealed = [](std::string Bytes) {
    const uint64_t Sum = HashBytes(std::string_view(Bytes).substr(0, Bytes.size() - 8));
    for (int I = 0; I < 8; ++I) Bytes[Bytes.size() - 8 + I] = static_cast<char>(Sum >> (8 * I));
    return Bytes;
  };
  // In format 1 every field's place is known; the fields are read by the same code in every format.
  const size_t Payload = 20;
  const size_t WaitAt = Payload + 24;
  std::string Bytes = FormatSaveGame(Sample(), 1);
  Bytes[WaitAt] = 9;
  EXPECT_NE(Refusal(Resealed(Bytes)).find("unknown kind of wait"), std::string::npos);
  // The thumbnail's width, read as an impossibly large picture: refused before anything is allocated.
  Bytes = FormatSaveGame(Sample(), 1);
  const size_t ThumbnailAt = WaitAt + 1 + 4 + Sample().Summary.size();
  Bytes[ThumbnailAt + 2] = '\x7f';
  EXPECT_NE(Refusal(Resealed(Bytes)).find("impossible size"), std::string::npos);
  Bytes = FormatSaveGame(Sample(), 1);
  Bytes[ThumbnailAt] = 5;  // 5 x 3 where 4 x 3 stood: the fields after it no longer line up
  EXPECT_NE(Refusal(Resealed(Bytes)).find("damaged"), std::string::npos);
  // Format 2: the wait, in the header after its length field.
  Bytes = FormatSaveGame(Sample());
  Bytes[16 + 24] = 9;
  EXPECT_NE(Refusal(Resealed2(Bytes)).find("unknown kind of wait"), std::string::npos);
  EXPECT_THROW(ParseSaveHeader(Resealed2(Bytes)), TSaveRefused);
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

// Every field is bounded by what the player writes: a longer one, sealed with a good checksum, is refused
// before anything past it is read, and the player refuses to write one (the page then cannot be saved).
TEST(SaveGameTest, FieldsLongerThanThePlayerWritesAreRefused) {
  struct TCase {
    const char* What;
    std::function<void(TSaveGame&)> Grow;
    const char* Field;
  };
  const std::string Long(70000, 'x');
  const TCase Cases[] = {
      {"summary", [&](TSaveGame& S) { S.Summary = Long.substr(0, SaveSummaryLimit + 1); }, "the summary"},
      {"script name", [&](TSaveGame& S) { S.Engine.ScriptFileName = Long.substr(0, 4097); }, "script's name"},
      {"halt text", [&](TSaveGame& S) { S.Engine.HaltText = Long.substr(0, 256); }, "the halt text"},
      {"call stack", [&](TSaveGame& S) { S.Engine.Stack[50].FileName = Long.substr(0, 4097); },
       "script's name"},
      {"variable", [&](TSaveGame& S) { S.Engine.Variables[7].Name = Long.substr(0, 256); },
       "variable's name"},
      {"speaker", [&](TSaveGame& S) { S.DialogName = Long.substr(0, 256); }, "speaker's name"},
      {"dialog", [&](TSaveGame& S) { S.DialogText = Long.substr(0, SaveDialogLimit + 1); },
       "the dialog text"},
      {"history name", [&](TSaveGame& S) { S.History[1].Name = Long.substr(0, 256); }, "name in the history"},
      {"history page", [&](TSaveGame& S) { S.History[0].Text = Long; }, "page of the history"},
  };
  for (const TCase& Case : Cases) {
    TSaveGame Save = Sample();
    Case.Grow(Save);
    try {
      FormatSaveGame(Save);
      ADD_FAILURE() << Case.What << ": written";
    } catch (const TSaveRefused& Refused) {
      EXPECT_NE(std::string(Refused.what()).find("cannot be saved"), std::string::npos) << Case.What;
      EXPECT_NE(std::string(Refused.what()).find(Case.Field), std::string::npos) << Case.What;
    }
    // The same field as a file written by something else: refused by the reader.
    const std::string Bytes = FormatUnbounded(Save);
    const std::string Why = Refusal(Bytes);
    EXPECT_NE(Why.find("longer than the player writes"), std::string::npos) << Case.What << ": " << Why;
    EXPECT_NE(Why.find(Case.Field), std::string::npos) << Case.What << ": " << Why;
    // At the limit itself, all is well.
  }
  TSaveGame Longest = Sample();
  Longest.Summary.assign(SaveSummaryLimit, 'y');
  Longest.DialogText.assign(SaveDialogLimit, 'y');
  Longest.History[0].Text.assign(SaveDialogLimit, 'y');
  Longest.Engine.Variables[3].Name.assign(255, 'v');
  ExpectSame(ParseSaveGame(FormatSaveGame(Longest)), Longest);

  TSaveGame Large = Sample();
  Large.Thumbnail = TBitmap(SaveThumbnailWidth + 1, SaveThumbnailHeight);
  EXPECT_NE(Refusal(FormatSaveGame(Large)).find("thumbnail"), std::string::npos);
  Large.Thumbnail = TBitmap(SaveThumbnailWidth, SaveThumbnailHeight);
  EXPECT_EQ(Refusal(FormatSaveGame(Large)), "accepted");
}

// A save's call stack decides which script a return loads: only the game's own may stand there.
TEST(SaveGameTest, ASaveNamesOnlyTheGamesOwnScript) {
  struct TCase {
    const char* What;
    std::function<void(TSaveGame&)> Change;
    bool Accepted;
  };
  const TCase Cases[] = {
      {"as written", [](TSaveGame&) {}, true},
      {"entries above the top that the run used",
       [](TSaveGame& S) { S.Engine.Stack[9].FileName = "Main.Vek"; }, true},
      {"a system file", [](TSaveGame& S) { S.Engine.Stack[2].FileName = "/etc/passwd"; }, false},
      {"another game's script", [](TSaveGame& S) { S.Engine.Stack[1].FileName = "../other/Evil.Vek"; },
       false},
      {"another script above the top", [](TSaveGame& S) { S.Engine.Stack[50].FileName = "Evil.Vek"; }, false},
      {"the name in another letter case", [](TSaveGame& S) { S.Engine.Stack[1].FileName = "MAIN.VEK"; },
       false},
      {"an empty name below the top", [](TSaveGame& S) { S.Engine.Stack[2].FileName.clear(); }, false},
      {"the engine's own script", [](TSaveGame& S) { S.Engine.ScriptFileName = "Evil.Vek"; }, false},
  };
  for (const TCase& Case : Cases) {
    TSaveGame Save = ParseSaveGame(FormatSaveGame(Sample()));
    Case.Change(Save);
    try {
      CheckSaveScripts(Save, "Main.Vek");
      EXPECT_TRUE(Case.Accepted) << Case.What;
    } catch (const TSaveRefused& Refused) {
      EXPECT_FALSE(Case.Accepted) << Case.What;
      EXPECT_NE(std::string(Refused.what()).find("may only name the game's own script"), std::string::npos)
          << Refused.what();
    }
  }
}

class TSaveFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    Root = std::filesystem::temp_directory_path() / ("vek-saves-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Root / "game");
  }
  void TearDown() override { std::filesystem::remove_all(Root); }
  TSavedEnvironment Environment{"XDG_DATA_HOME", "HOME"};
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
  // A relative or empty HOME counts as unset too: saves would land wherever the game runs.
  for (const char* Home : {"relative/home", "", ".", "home/"}) {
    ::setenv("HOME", Home, 1);
    EXPECT_THROW(GameSaveFolder(Root / "game", "Main.Vek"), TSaveRefused) << '"' << Home << '"';
    ::setenv("XDG_DATA_HOME", "data", 1);
    EXPECT_THROW(GameSaveFolder(Root / "game", "Main.Vek"), TSaveRefused) << '"' << Home << '"';
    ::unsetenv("XDG_DATA_HOME");
  }
}

TEST_F(TSaveFolderTest, APlantedLinkNeverRedirectsAWrite) {
  const std::filesystem::path Saves = Root / "saves";
  const std::filesystem::path Outside = Root / "outside.txt";
  std::filesystem::create_directories(Saves);
  WriteFileAtomically(Outside, "the user's own file");
  // Links where the temporary file was once named (by the process id), and where the save itself goes.
  for (const std::string& Name : {".quick.vsav.tmp-" + std::to_string(::getpid()),
                                  std::string(".quick.vsav.tmp-XXXXXX"), std::string("quick.vsav")})
    std::filesystem::create_symlink(Outside, Saves / Name);
  WriteFileAtomically(Saves / "quick.vsav", "the save");
  std::string Bytes;
  ASSERT_TRUE(ReadSaveFile(Outside, Bytes));
  EXPECT_EQ(Bytes, "the user's own file");
  EXPECT_FALSE(std::filesystem::is_symlink(Saves / "quick.vsav"));  // the link itself was replaced
  ASSERT_TRUE(ReadSaveFile(Saves / "quick.vsav", Bytes));
  EXPECT_EQ(Bytes, "the save");
  // The save is the user's alone, and no temporary file is left.
  EXPECT_EQ(std::filesystem::status(Saves / "quick.vsav").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Saves), {}), 3);
}

// The size decides before a byte is read: a huge slot file costs nothing, a pipe never blocks.
TEST_F(TSaveFolderTest, FilesNoSaveCouldBeAreRefusedUnread) {
  const uintmax_t Limit = SaveFileLimit(640, 480);
  // Two full-HD pictures fit four times over, with the longest texts; a larger display raises the bound.
  EXPECT_GE(Limit, 4u * 2 * 4 * 1920 * 1080 + SaveTextAllowance);
  EXPECT_LT(Limit, uintmax_t{100} << 20);
  EXPECT_GT(SaveFileLimit(4096, 4096), 4u * 2 * 4 * 4096 * 4096);
  EXPECT_EQ(SaveFileLimit(-5, 1 << 30), SaveFileLimit(0, 0));

  struct TCase {
    const char* What;
    std::function<void(const std::filesystem::path&)> Make;
    const char* Reason;  // null: read
  };
  const TCase Cases[] = {
      {"107 MB", [](const std::filesystem::path& Path) { std::filesystem::resize_file(Path, 107u << 20); },
       "far too large"},
      {"just above the bound",
       [&](const std::filesystem::path& Path) { std::filesystem::resize_file(Path, Limit + 1); },
       "far too large"},
      {"at the bound", [&](const std::filesystem::path& Path) { std::filesystem::resize_file(Path, Limit); },
       nullptr},
      {"a pipe",
       [](const std::filesystem::path& Path) {
         std::filesystem::remove(Path);
         ASSERT_EQ(::mkfifo(Path.c_str(), 0600), 0);
       },
       "not a file"},
      {"a folder",
       [](const std::filesystem::path& Path) {
         std::filesystem::remove(Path);
         std::filesystem::create_directory(Path);
       },
       "not a file"},
  };
  for (const TCase& Case : Cases) {
    const std::filesystem::path Path = Root / "slots" / SlotFileName(2);
    std::filesystem::remove_all(Path);
    WriteFileAtomically(Path, "x");
    Case.Make(Path);
    std::string Bytes = "untouched";
    try {
      ASSERT_TRUE(ReadSaveFile(Path, Bytes, Limit));
      EXPECT_EQ(Case.Reason, nullptr) << Case.What;
      EXPECT_EQ(Bytes.size(), Limit) << Case.What;
    } catch (const TSaveRefused& Refused) {
      ASSERT_NE(Case.Reason, nullptr) << Case.What << ": " << Refused.what();
      EXPECT_NE(std::string(Refused.what()).find(Case.Reason), std::string::npos) << Refused.what();
      EXPECT_EQ(Bytes, "untouched") << Case.What;
    }
    std::filesystem::remove_all(Path);
  }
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
