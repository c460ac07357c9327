// The library: its file, the cards it shows (share read, thumbnails), and its screen on the in-memory window,
// where a game is played by Enter, a click or the controller, taken off by Delete, or dropped onto it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "base/Faults.h"
#include "host/Library.h"
#include "host/LibraryRoom.h"
#include "host/Player.h"
#include "host/SaveFiles.h"
#include "host/SaveGame.h"
#include "host/SeenPages.h"
#include "platform/MemoryWindow.h"
#include "platform/VirtualKeys.h"
#include "tests/TestFolder.h"
#include "tests/desktop/ZipMaker.h"

namespace fs = std::filesystem;

namespace {

// Four pages: two dialog pages and two waits for a key, one of them inside a condition.
const std::string FourPages =
    "variable x\r\nset dialog clip(0, 380, 640, 480)\r\nadd dialog(\"one\")\r\ndisplay dialog()\r\n"
    "press any key()\r\nadd dialog(\"two\")\r\ndisplay dialog()\r\nif x = 0 then press any key()\r\n";

class TLibraryTest : public testing::Test {
 protected:
  void SetUp() override {
    Previous = fs::current_path();
    Folder = MakeTestFolder("vek-library-");
    setenv("XDG_DATA_HOME", (Folder / "data").c_str(), 1);
    setenv("PATH", (Folder / "no-programs").c_str(), 1);  // no file chooser
  }
  void TearDown() override {
    Room.reset();
    Player.reset();
    Window.reset();
    fs::current_path(Previous);
    fs::remove_all(Folder);
  }

  fs::path Game(const std::string& Name, const std::string& Script = FourPages) {
    const fs::path Path = Folder / Name;
    fs::create_directories(Path);
    std::ofstream(Path / "Main.Vek", std::ios::binary) << Script;
    return Path;
  }
  // The game at Path played before, with Read of its pages read.
  void PlayedBefore(TLibrary& Library, const fs::path& Path, int Read) {
    fs::current_path(Path);
    std::optional<TLibraryGame> Played = GameHere(Path);
    ASSERT_TRUE(Played);
    TSeenPages Seen;
    Seen.Open(GameSaveFolder(Path, "Main.Vek"), Played->ScriptHash, Played->ScriptSize);
    for (int Line = 1; Line <= Read; ++Line) Seen.Mark(Line);
    Library.Record(*Played);
    fs::current_path(Previous);
  }
  // The library on a fresh window; each game the room starts is played there to its end.
  void OpenRoom(TLibrary& Library, std::unique_ptr<TSpeaker> Voice = nullptr) {
    Window = std::make_unique<TMemoryWindow>();
    Window->OnWait = [](TMemoryWindow& Shown) { Shown.PostKey('A'); };  // every page is turned
    Room = std::make_unique<TLibraryRoom>(
        *Window, Library,
        [this](const fs::path& Given) {
          Started.push_back(Given);
          Opened = OpenGame(Given);
          Player = std::make_unique<TPlayer>(*Window);
        },
        TScreenLook{}, std::move(Voice));
  }
  void Run() {
    try {
      Window->Run();
    } catch (const TProcessExit&) {
      Quit = true;
    }
  }

  fs::path Previous, Folder;
  TSavedEnvironment Environment{"XDG_DATA_HOME", "PATH"};
  std::unique_ptr<TMemoryWindow> Window;
  std::unique_ptr<TLibraryRoom> Room;
  std::unique_ptr<TPlayer> Player;
  TOpenedGame Opened;
  std::vector<fs::path> Started;
  bool Quit = false;
};

}  // namespace

TEST_F(TLibraryTest, TheFileKeepsAnyNameAndADamagedOneCountsAsEmpty) {
  const std::vector<TLibraryGame> Games = {
      {"/games/rain", "Main.Vek", 1767225600, 0x1234abcdULL, 880, 12},
      {"/games/odd\tname\nwith \\ in it.zip", "MAIN.VEK", 1767225601, 1, 2, 0},
  };
  std::vector<TLibraryGame> Back;
  ASSERT_TRUE(TLibrary::Parse(TLibrary::Format(Games), Back));
  EXPECT_EQ(Back, Games);
  const std::string Whole = TLibrary::Format(Games);
  for (const std::string& Damaged : {std::string("vek library 2\n"), Whole.substr(0, Whole.size() - 1),
                                     std::string("vek library 1\nx\t0\t0\t0\tMain.Vek\t/a\n"),
                                     std::string("vek library 1\n0\t0\t0\t0\tMain.Vek\trelative\n")})
    EXPECT_FALSE(TLibrary::Parse(Damaged, Back)) << Damaged;

  const fs::path File = Folder / "library";
  std::ofstream(File) << "vek library 1\nnot a line\n";
  TLibrary Library(File);
  EXPECT_TRUE(Library.Games().empty());
  EXPECT_NE(Library.Problem().find("is damaged"), std::string::npos);
  Library.Record(Games[0]);  // written anew
  EXPECT_EQ(TLibrary(File).Games(), std::vector<TLibraryGame>{Games[0]});
}

TEST_F(TLibraryTest, ListsTheGamesPlayedLatestFirstWithTheShareReadAndEnterPlaysTheOneSelected) {
  TLibrary Library(TLibrary::UserFile());
  PlayedBefore(Library, Game("rain"), 3);
  PlayedBefore(Library, Game("snow"), 1);
  EXPECT_EQ(Library.Games()[0].Waits, 4);
  OpenRoom(Library);
  const std::vector<TLibraryCard>& Cards = Room->Screen().Shown();
  ASSERT_EQ(Cards.size(), 2u);
  EXPECT_EQ(Cards[0].Title, "snow");
  EXPECT_EQ(Cards[0].Percent, 25);
  EXPECT_EQ(Cards[1].Title, "rain");
  EXPECT_EQ(Cards[1].Percent, 75);
  EXPECT_EQ(Room->Screen().Item(), "snow: 25% read");
  EXPECT_NE(Window->Overlay(), nullptr);

  Window->PostKey(VirtualKey::Down);
  Window->PostKey(VirtualKey::Enter);
  Run();
  ASSERT_EQ(Started.size(), 1u);
  EXPECT_EQ(Started[0], Folder / "rain");
  // The game played to its end on the window, from its own folder.
  ASSERT_NE(Player, nullptr);
  EXPECT_TRUE(Player->Host().ScriptEngine->Halted);
  EXPECT_EQ(fs::current_path(), fs::canonical(Folder / "rain"));
}

TEST_F(TLibraryTest, AClickOrTheControllerPlaysAndDeleteTakesAGameOffTheList) {
  struct TCase {
    const char* Name;
    std::function<void(TMemoryWindow&)> Input;
    bool Plays;
  };
  const TCase Cases[] = {
      {"a click on its row", [](TMemoryWindow& W) { W.PostMouseAt(TMouseButton::Left, 300, 60); }, true},
      {"the controller's A", [](TMemoryWindow& W) { W.PostPad(TPadButton::A, true); }, true},
      {"Delete", [](TMemoryWindow& W) { W.PostKey(VirtualKey::Delete); }, false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    fs::remove_all(Folder / "data");
    Started.clear();
    TLibrary Library(TLibrary::UserFile());
    PlayedBefore(Library, Game("rain"), 0);
    OpenRoom(Library);
    EXPECT_EQ(Room->Screen().Shown()[0].Percent, 0);
    Case.Input(*Window);
    Run();
    EXPECT_EQ(Started.size(), Case.Plays ? 1u : 0u);
    if (!Case.Plays) {
      EXPECT_TRUE(Room->Screen().Shown().empty());
      EXPECT_TRUE(TLibrary(TLibrary::UserFile()).Games().empty());  // written as it changed
      EXPECT_TRUE(fs::exists(Folder / "rain" / "Main.Vek"));        // the game stays
    }
    Room.reset();
    Player.reset();
    fs::current_path(Previous);
  }
}

TEST_F(TLibraryTest, AnEmptyLibrarySaysToDropAGameAndADroppedFolderOrZipPlays) {
  TLibrary Library(TLibrary::UserFile());
  OpenRoom(Library);
  EXPECT_TRUE(Room->Screen().Shown().empty());
  EXPECT_NE(Room->Screen().Hint().find("Drop a game's folder or .zip onto this window"), std::string::npos);
  // No file chooser on PATH: "Open a game…" says to drop one.
  EXPECT_EQ(Room->Screen().Item(), "Open a game…");
  Window->PostKey(VirtualKey::Enter);
  Run();
  EXPECT_NE(Room->Screen().Notice.find("drop a game's folder or .zip onto this window"), std::string::npos);

  // Dropped: what is no game, a hostile zip (the library stays and says why), then a game's zip.
  const fs::path Hostile = Folder / "hostile.zip";
  std::ofstream(Hostile, std::ios::binary) << MakeZip({{"Main.Vek", FourPages}, {"../../escaped", "x"}});
  const fs::path Good = Folder / "good.zip";
  std::ofstream(Good, std::ios::binary) << MakeZip({{"Rain/Main.Vek", FourPages, true}});
  Window->PostDrop((Folder / "nothing here").string());
  Run();
  EXPECT_NE(Room->Screen().Notice.find("is no game"), std::string::npos) << Room->Screen().Notice;
  Window->PostDrop(Hostile.string());
  Run();
  EXPECT_NE(Room->Screen().Notice.find("leaves the game's folder"), std::string::npos)
      << Room->Screen().Notice;
  EXPECT_FALSE(Room->Started());
  EXPECT_EQ(fs::current_path(), Previous);
  Window->PostDrop(Good.string());
  Run();
  EXPECT_TRUE(Room->Started());
  ASSERT_NE(Player, nullptr);
  EXPECT_TRUE(Player->Host().ScriptEngine->Halted);
  ASSERT_NE(Opened.Unpacked, nullptr);
  EXPECT_EQ(Opened.Place, Good);
  EXPECT_EQ(fs::current_path(), Opened.Unpacked->Game());
}

TEST_F(TLibraryTest, ACardShowsTheNewestSaveOrElseTheFirstPage) {
  const fs::path Rain = Game("rain");
  TLibrary Library(TLibrary::UserFile());
  PlayedBefore(Library, Rain, 0);
  EXPECT_TRUE(ReadLibraryCard(Library.Games()[0]).Thumbnail.Empty());
  TBitmap Page(640, 480);
  for (int Y = 0; Y < 480; ++Y)
    for (TPixel& Pixel : Page.Row(Y)) Pixel = {10, 20, 200, 255};
  const fs::path Saves = GameSaveFolder(Rain, "Main.Vek");
  WriteFirstPage(Saves, Page);
  WriteFirstPage(Saves, TBitmap(640, 480));  // the first stays
  const TBitmap Thumbnail = ReadLibraryCard(Library.Games()[0]).Thumbnail;
  ASSERT_EQ(Thumbnail.Width(), SaveThumbnailWidth);
  EXPECT_EQ(Thumbnail.Row(10)[10].R, 200);
  // Saves of the script as played, the newest in slot 2; one of another script is passed by.
  for (const auto& [Slot, SavedAt, Green, Hash] :
       {std::tuple{1, 100, 50, Library.Games()[0].ScriptHash},
        std::tuple{2, 300, 150, Library.Games()[0].ScriptHash}, std::tuple{3, 900, 250, uint64_t{7}}}) {
    TSaveGame Save;
    Save.ScriptHash = Hash;
    Save.ScriptSize = Library.Games()[0].ScriptSize;
    Save.SavedAt = SavedAt;
    Save.Thumbnail.SetSize(SaveThumbnailWidth, SaveThumbnailHeight);
    for (int Y = 0; Y < SaveThumbnailHeight; ++Y)
      for (TPixel& Pixel : Save.Thumbnail.Row(Y)) Pixel = {0, static_cast<uint8_t>(Green), 0, 255};
    WriteFileAtomically(Saves / SlotFileName(Slot), FormatSaveGame(Save));
  }
  EXPECT_EQ(ReadLibraryCard(Library.Games()[0]).Thumbnail.Row(10)[10].G, 150);
  EXPECT_TRUE(ReadLibraryCard({Folder / "gone", "Main.Vek", 0, 0, 0, 4}).Missing);
}

// With the voice on, the screen is spoken as it opens, each row as the selection comes to it, and what the
// screen says at its foot.
TEST_F(TLibraryTest, TheLibraryIsSpokenWhenTheVoiceIsOn) {
  TLibrary Library(TLibrary::UserFile());
  PlayedBefore(Library, Game("rain"), 2);
  auto Owned = std::make_unique<TFakeSpeaker>();
  TFakeSpeaker& Voice = *Owned;
  OpenRoom(Library, std::move(Owned));
  Window->PostKey(VirtualKey::Down);
  Window->PostKey(VirtualKey::Enter);  // "Open a game…" with no file chooser
  Window->PostKey(VirtualKey::Up);
  Window->PostKey(VirtualKey::Delete);
  Run();
  EXPECT_EQ(Voice.Texts(),
            (std::vector<std::string>{
                "Games played before. rain: 50% read",
                "Open a game…",
                "There is no file chooser here: drop a game's folder or .zip onto this window.",
                "rain: 50% read",
                "\"rain\" is off the list; its folder and saves stay where they are.",
            }));
  EXPECT_EQ(Voice.Spoken[0].Language, "en");
}

// "Open a game…" asks the desktop's file chooser where there is one, and plays what the reader chose there.
TEST_F(TLibraryTest, OpenAGameAsksTheFileChooserAndPlaysWhatWasChosen) {
  const fs::path Rain = Game("rain");
  fs::create_directories(Folder / "bin");
  const fs::path Chooser = Folder / "bin" / "zenity";
  std::ofstream(Chooser) << "#!/bin/sh\necho \"$@\" > '" << (Folder / "asked").string() << "'\necho '"
                         << (Rain / "Main.Vek").string() << "'\n";
  fs::permissions(Chooser, fs::perms::owner_all);
  setenv("PATH", (Folder / "bin").c_str(), 1);
  EXPECT_EQ(FileChooserProgram(), Chooser.string());
  TLibrary Library(TLibrary::UserFile());
  OpenRoom(Library);
  Window->PostKey('O');
  const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Room->Started() && std::chrono::steady_clock::now() < Until) {
    Run();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(Room->Started());
  EXPECT_EQ(Started, std::vector<fs::path>{Rain / "Main.Vek"});
  EXPECT_EQ(fs::current_path(), fs::canonical(Rain));
  EXPECT_NE(ReadAll(Folder / "asked").find("--file-selection"), std::string::npos);
}
