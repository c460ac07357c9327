// Saves made by an older player (the fixtures in tests/fixtures/saves): they load into the player and show
// the page exactly as a fresh reading does; the slot screen reads them from their header alone.
#include <cstdlib>
#include <optional>

#include "host/Comforts.h"
#include "host/SaveFiles.h"
#include "host/SaveGame.h"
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

TEST_F(TOldSavesTest, AFirstFormatSaveLoadsAndTheStoryGoesOnAsBefore) {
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
