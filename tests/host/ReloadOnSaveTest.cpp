// vek --watch: a saved script or bitmap reloads the game at the page shown, as F8 does.
#include <chrono>
#include <thread>

#include "host/Pages.h"
#include "host/ReloadOnSave.h"
#include "tests/host/HostFixture.h"

namespace {

using namespace std::chrono_literals;

class TReloadOnSaveTest : public THostTest {
 protected:
  void TearDown() override {
    Player->Pages.SetStartPage(1);
    THostTest::TearDown();
  }

  // Waits (in real time: the watch has a thread of its own) until the watch has posted its reload.
  static bool WaitForPost(TMemoryWindow& Window) {
    for (auto Until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < Until;) {
      if (Window.HasPosted()) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
};

TEST(ReloadOnSave, ScriptsAndBitmapsInAnyCaseReload) {
  for (const char* Name : {"Main.Vek", "MAIN.VEK", "part2.vek", "room.Bmp", "ROOM.BMP", "a.bmp"})
    EXPECT_TRUE(TReloadOnSave::Reloads(Name)) << Name;
  for (const char* Name :
       {"vek-20260101-120000.png", "Main.Vek~", ".Main.Vek.swp", "4913", "bmp", ".vek.txt"})
    EXPECT_FALSE(TReloadOnSave::Reloads(Name)) << Name;
}

// An editor that saves by writing a new file and renaming it over the script; the page shown stays.
TEST_F(TReloadOnSaveTest, ASavedScriptReloadsAtThePageShown) {
  WriteFile("Main.Vek",
            "add name(\"old1\")\r\npress any key()\r\nadd name(\"old2\")\r\npress any key()\r\n"
            "add name(\"old3\")\r\npress any key()\r\n");
  TReloadOnSave Watch(*Player, 20);
  std::vector<std::string> Shown;
  int Waits = 0;
  Window->OnWait = [&](TMemoryWindow& W) {
    ++Waits;
    Shown.push_back(std::to_string(Player->Pages.CurrentPage()) + ":" + Player->Host().DialogName);
    if (Waits == 2) {
      WriteFile("Main.Vek.new",
                "add name(\"new1\")\r\npress any key()\r\nadd name(\"new2\")\r\npress any key()\r\n");
      std::filesystem::rename("Main.Vek.new", "Main.Vek");
      ASSERT_TRUE(WaitForPost(W));  // the wait ends for the reload, with no key
      return;
    }
    W.PostKey(13);
  };
  EXPECT_EQ(Run(), -1);
  EXPECT_TRUE(Window->Errors.empty());
  EXPECT_EQ(Shown, (std::vector<std::string>{"1:old1", "2:old2", "2:new2"}));
}

// After the run ended the window is idle: a saved bitmap still reloads, and the new picture shows.
TEST_F(TReloadOnSaveTest, ASavedBitmapReloadsWhenTheRunHasEnded) {
  WriteBmp("room.bmp", Solid(4, 4, 0, 0, 255));
  Script({"load back ground(room)"});
  TReloadOnSave Watch(*Player, 20);
  EXPECT_EQ(Run(), -1);
  ASSERT_TRUE(Player->Host().Image().HasPicture());
  EXPECT_EQ(PixelAt(Player->Host().Image().Picture(), 0, 0), Rgb(255, 0, 0));
  WriteBmp("room.bmp", Solid(4, 4, 255, 0, 0));
  ASSERT_TRUE(WaitForPost(*Window));
  EXPECT_EQ(Run(), -1);
  EXPECT_TRUE(Window->Errors.empty());
  EXPECT_EQ(PixelAt(Player->Host().Image().Picture(), 0, 0), Rgb(0, 0, 255));
}

// A save that fixes what an error box tells of (the run's fault, or a reload's) takes the box down; one that
// fails again shows its own.
TEST_F(TReloadOnSaveTest, AReloadThatGoesWellTakesTheErrorBoxDown) {
  Script({"load back ground(\"Missing\")"});
  TReloadOnSave Watch(*Player, 20);
  EXPECT_EQ(Run(), -1);
  ASSERT_EQ(Window->Errors.size(), 1u);
  EXPECT_TRUE(Window->ErrorUp);
  const auto Save = [&](const std::string& Text) {
    WriteFile("Main.Vek.new", Text);
    std::filesystem::rename("Main.Vek.new", "Main.Vek");
    ASSERT_TRUE(WaitForPost(*Window));
    EXPECT_EQ(Run(), -1);
  };
  Save("add name(\"\xF0\x9F\x98\x80\")\r\n");  // a character CP949 lacks: the script does not load
  ASSERT_EQ(Window->Errors.size(), 2u);
  EXPECT_NE(Window->Errors[1].find("not reloaded"), std::string::npos) << Window->Errors[1];
  EXPECT_TRUE(Window->ErrorUp);
  Save("variable x\r\n");
  EXPECT_EQ(Window->Errors.size(), 2u);
  EXPECT_FALSE(Window->ErrorUp);
}

}  // namespace
