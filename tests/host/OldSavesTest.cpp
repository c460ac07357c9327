// Saves made by an older player (the fixtures in tests/fixtures/saves): they load into the player and show
// the page exactly as a fresh reading does; the slot screen reads them from their header alone.
#include <cstdlib>
#include <optional>

#include "host/Comforts.h"
#include "host/SaveBundle.h"
#include "host/SaveFiles.h"
#include "host/SaveGame.h"
#include "host/SeenPages.h"
#include "platform/VirtualKeys.h"
#include "tests/host/HostFixture.h"

namespace {

class TOldSavesTest : public THostTest {
 protected:
  void SetUp() override {
    THostTest::SetUp();
    if (const char* Value = std::getenv("XDG_DATA_HOME")) OldData = Value;
    Data = Folder.string() + "-data";
    ::setenv("XDG_DATA_HOME", Data.c_str(), 1);
  }
  void TearDown() override {
    THostTest::TearDown();
    std::filesystem::remove_all(Data);
    if (OldData)
      ::setenv("XDG_DATA_HOME", OldData->c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
  }

  // The pictures of every wait of a reading that clicks through.
  std::vector<TBitmap> Pictures() {
    std::vector<TBitmap> Out;
    Window->OnWait = [&](TMemoryWindow& W) {
      Out.push_back(Form->MainImage.Picture());
      W.PostMouse(TMouseButton::Left);
    };
    Run();
    Window->OnWait = nullptr;
    return Out;
  }

  std::string Data;
  std::optional<std::string> OldData;
};

}  // namespace

TEST_F(TOldSavesTest, SavesOfEarlierFormatsLoadAndTheStoryGoesOnAsBefore) {
  const std::filesystem::path Fixtures = std::filesystem::path(VEK_FIXTURES) / "saves";
  const std::filesystem::path Demo = std::filesystem::path(VEK_FIXTURES) / ".." / ".." / "demo";
  struct TCase {
    const char* Game;
    const char* Save;
    size_t Wait;  // which wait of a reading the save was made at, from 0
    std::vector<std::filesystem::path> Files;
  };
  const TCase Cases[] = {
      {"small-game", "page-3.v1.vsav", 2, {Fixtures / "small-game" / "Back.Bmp"}},
      {"demo",
       "page-1.v1.vsav",
       1,
       {Demo / "Sky.Bmp", Demo / "Harin.Bmp", Demo / "Lantern.Bmp", Demo / "Vignette.Bmp"}},
      {"demo",
       "page-1.v2.vsav",
       1,
       {Demo / "Sky.Bmp", Demo / "Harin.Bmp", Demo / "Lantern.Bmp", Demo / "Vignette.Bmp"}},
      {"demo",
       "page-4.v3.vsav",
       3,
       {Demo / "Sky.Bmp", Demo / "Harin.Bmp", Demo / "Lantern.Bmp", Demo / "Vignette.Bmp"}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Game);
    bool Present = true;
    for (const std::filesystem::path& File : Case.Files) Present = Present && std::filesystem::exists(File);
    if (!Present) continue;  // the demo's bitmaps are drawn by the build
    for (const std::filesystem::path& File : Case.Files)
      std::filesystem::copy_file(File, Folder / File.filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(Fixtures / Case.Game / "Main.Vek", Folder / "Main.Vek",
                               std::filesystem::copy_options::overwrite_existing);
    Restart();
    const std::vector<TBitmap> Fresh = Pictures();
    ASSERT_GT(Fresh.size(), Case.Wait + 1);

    const std::filesystem::path Saves = GameSaveFolder(Folder, "Main.Vek");
    std::filesystem::create_directories(Saves);
    std::filesystem::copy_file(Fixtures / Case.Game / Case.Save, Saves / SlotFileName(3),
                               std::filesystem::copy_options::overwrite_existing);
    // The slot screen's header.
    TSaveHeader Header;
    std::string Why;
    uint64_t Hash = 0, Size = 0;
    ASSERT_TRUE(HashScriptFile("Main.Vek", Hash, Size));
    ASSERT_TRUE(ReadSlotHeader(Saves, 3, "Main.Vek", true, Hash, Size, Header, Why));
    EXPECT_EQ(Why, "");
    EXPECT_EQ(Header.Thumbnail.Width(), SaveThumbnailWidth);
    ASSERT_TRUE(ReadSlotHeader(Saves, 3, "Main.Vek", true, Hash + 1, Size, Header, Why));
    EXPECT_NE(Why.find("was made for another Main.Vek"), std::string::npos) << Why;

    Restart();
    ASSERT_TRUE(Player->LoadAtStart(3));
    const std::vector<TBitmap> Loaded = Pictures();
    ASSERT_EQ(Loaded.size(), Fresh.size() - Case.Wait);
    for (size_t I = 0; I < Loaded.size(); ++I)
      EXPECT_TRUE(Loaded[I] == Fresh[Case.Wait + I]) << "wait " << Case.Wait + I + 1;
    EXPECT_TRUE(Window->Errors.empty());
  }
}

// A saves file the page exported (the demo's first dialog page, saved there): imported as vek does, the
// page's save loads on the desktop; the pages after it are drawn as in a fresh reading.
TEST_F(TOldSavesTest, ASaveMadeInThePageLoadsOnTheDesktop) {
  const std::filesystem::path Fixtures = std::filesystem::path(VEK_FIXTURES) / "saves";
  const std::filesystem::path Demo = std::filesystem::path(VEK_FIXTURES) / ".." / ".." / "demo";
  for (const char* Name : {"Sky.Bmp", "Harin.Bmp", "Lantern.Bmp", "Vignette.Bmp"}) {
    if (!std::filesystem::exists(Demo / Name)) GTEST_SKIP() << "the demo's bitmaps are drawn by the build";
    std::filesystem::copy_file(Demo / Name, Folder / Name);
  }
  std::filesystem::copy_file(Fixtures / "demo" / "Main.Vek", Folder / "Main.Vek");
  const std::vector<TBitmap> Fresh = Pictures();
  ASSERT_GT(Fresh.size(), 3u);

  std::string Bundle;
  ASSERT_TRUE(ReadSaveFile(Fixtures / "demo" / "from-page.vsaves", Bundle));
  uint64_t Hash = 0, Size = 0;
  ASSERT_TRUE(HashScriptFile("Main.Vek", Hash, Size));
  const TImportResult Result =
      ImportSaves(Bundle, GameSaveFolder(Folder, "Main.Vek"), false, true, Hash, Size);
  // The fresh reading read every page the page had: its pages read are joined to nothing new.
  EXPECT_EQ(Result.Written, (std::vector<std::string>{"the quick slot"}));
  EXPECT_EQ(Result.Same, (std::vector<std::string>{"the pages read"}));
  EXPECT_TRUE(Result.OtherScript.empty());

  Restart();
  ASSERT_TRUE(Player->LoadAtStart(QuickSlot));
  const std::vector<TBitmap> Loaded = Pictures();
  ASSERT_EQ(Loaded.size(), Fresh.size() - 1);
  // The saved page itself shows the page's own text; the sky above the dialog is the same.
  ASSERT_EQ(Loaded[0].Width(), Fresh[1].Width());
  for (int Y = 0; Y < 300; Y += 7)
    for (int X = 0; X < Loaded[0].Width(); X += 5)
      ASSERT_EQ(PixelAt(Loaded[0], X, Y), PixelAt(Fresh[1], X, Y)) << X << ", " << Y;
  for (size_t I = 1; I < Loaded.size(); ++I) EXPECT_TRUE(Loaded[I] == Fresh[1 + I]) << "wait " << I + 2;
  EXPECT_TRUE(Window->Errors.empty());
}

// Each file an older player wrote, read and written again in its own format, gives its very bytes back:
// the fields, their order and the frame (magic, format, lengths, checksums) are what that player wrote.
TEST(OldSaveFiles, ReadAndWrittenAgainGiveTheirBytesBack) {
  const std::filesystem::path Fixtures = std::filesystem::path(VEK_FIXTURES) / "saves";
  const auto Read = [&Fixtures](const char* Name) {
    std::string Bytes;
    EXPECT_TRUE(ReadSaveFile(Fixtures / Name, Bytes)) << Name;
    return Bytes;
  };
  for (const auto& [Name, Version] :
       {std::pair{"small-game/page-3.v1.vsav", 1u}, std::pair{"demo/page-1.v1.vsav", 1u},
        std::pair{"demo/page-1.v2.vsav", 2u}, std::pair{"demo/page-4.v3.vsav", 3u}}) {
    SCOPED_TRACE(Name);
    const std::string Bytes = Read(Name);
    EXPECT_EQ(FormatSaveGame(ParseSaveGame(Bytes), Version), Bytes);
  }
  const std::string Bundle = Read("demo/from-page.vsaves");
  const std::vector<TBundleEntry> Entries = ParseSaveBundle(Bundle);
  EXPECT_EQ(FormatSaveBundle(Entries), Bundle);
  for (const TBundleEntry& Entry : Entries) {
    if (Entry.Name != TSeenPages::FileName) continue;
    TSeenPages::TContents Contents;
    ASSERT_TRUE(TSeenPages::Parse(Entry.Bytes, Contents));
    EXPECT_EQ(TSeenPages::Format(Contents), Entry.Bytes);
  }
}
