// The player's one input path, played on the in-memory window: keys, clicks, the wheel, the game
// controller's buttons and the page's action requests each do what the table's action does.
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/Comforts.h"
#include "host/SaveFiles.h"
#include "host/reader/Actions.h"
#include "host/reader/Translation.h"
#include "platform/VirtualKeys.h"
#include "tests/host/HostFixture.h"

namespace {

class TActionDispatchTest : public THostTest {
 protected:
  void SetUp() override {
    THostTest::SetUp();
    if (const char* Value = std::getenv("XDG_DATA_HOME")) OldData = Value;
    Data = Folder.string() + "-data";
    ::setenv("XDG_DATA_HOME", Data.c_str(), 1);
    std::vector<std::string> Lines = {"variable page", "init display()", "open display(640, 480)",
                                      "set dialog clip(40, 380, 600, 470)"};
    for (int Page = 1; Page <= 8; ++Page) {
      Lines.push_back("page = " + std::to_string(Page));
      Lines.push_back("print(10, " + std::to_string(Page * 20) + ", \"page\")");
      Lines.push_back("add dialog(\"Words of page " + std::to_string(Page) + ".\")");
      Lines.push_back("display dialog()");
    }
    Lines.push_back("halt program()");
    std::ofstream File("Main.Vek", std::ios::binary);
    for (const std::string& Line : Lines) File << Line << "\r\n";
  }

  void TearDown() override {
    THostTest::TearDown();
    std::filesystem::remove_all(Data);
    if (OldData)
      ::setenv("XDG_DATA_HOME", OldData->c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
  }

  TComforts& Comforts() { return *Player->Comforts; }

  int32_t Page() {
    int32_t Value = 0;
    EXPECT_TRUE(Player->Host().ScriptEngine->FindVariable("page", Value));
    return Value;
  }

  static int Index(TAction Action) { return static_cast<int>(Action); }

  // Runs the player; at the N-th wait for input, Steps[N] posts what the reader does (a left click once
  // the steps are used up). The page number at each wait, in order.
  std::vector<int32_t> Play(const std::vector<std::function<void(TMemoryWindow&)>>& Steps) {
    std::vector<int32_t> Pages;
    Window->OnWait = [&](TMemoryWindow& W) {
      Pages.push_back(Page());
      const size_t Step = Pages.size() - 1;
      if (Step < Steps.size())
        Steps[Step](W);
      else
        W.PostMouse(TMouseButton::Left);
    };
    Run();
    Window->OnWait = nullptr;
    return Pages;
  }

  static void Press(TMemoryWindow& W, TPadButton Button) {
    W.PostPad(Button, true);
    W.PostPad(Button, false);
  }

  std::string Data;
  std::optional<std::string> OldData;
};

}  // namespace

TEST_F(TActionDispatchTest, PadButtonsGoOnOpenTheScreensAndMoveInThem) {
  using TScreen = TComforts::TScreen;
  std::vector<TScreen> Screens;
  const auto Note = [&] { Screens.push_back(Comforts().Screen()); };
  const std::vector<int32_t> Pages = Play({
      [&](TMemoryWindow& W) { Press(W, TPadButton::A); },  // page 1: A goes on
      [&](TMemoryWindow& W) { Press(W, TPadButton::B); },  // page 2: B opens the help screen
      [&](TMemoryWindow& W) {
        Note();
        Press(W, TPadButton::B);  // and B goes back, without ending anything
      },
      [&](TMemoryWindow& W) {
        Note();
        Press(W, TPadButton::Y);  // the history
      },
      [&](TMemoryWindow& W) {
        Note();
        Press(W, TPadButton::Up);  // the D-pad scrolls it; the page stays
      },
      [&](TMemoryWindow& W) {
        Note();
        Press(W, TPadButton::B);
      },
      [&](TMemoryWindow& W) {
        Note();
        Press(W, TPadButton::X);  // no action of its own: nothing happens
      },
      [&](TMemoryWindow& W) {
        Note();
        Press(W, TPadButton::Down);  // the D-pad outside the screens: nothing either
      },
      [&](TMemoryWindow& W) {
        Note();
        Press(W, TPadButton::A);
      },
  });
  EXPECT_EQ(Pages, (std::vector<int32_t>{1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Screens, (std::vector<TScreen>{TScreen::Help, TScreen::None, TScreen::History, TScreen::History,
                                           TScreen::None, TScreen::None, TScreen::None}));
}

TEST_F(TActionDispatchTest, TheSlotScreenChoosesByPad) {
  const std::vector<int32_t> Pages = Play({
      [&](TMemoryWindow& W) { W.PostAction(Index(TAction::SaveScreen)); },
      [&](TMemoryWindow& W) {
        EXPECT_EQ(Comforts().Screen(), TComforts::TScreen::Save);
        Press(W, TPadButton::Down);
        Press(W, TPadButton::A);  // slot 2, and the screen closes
      },
      [&](TMemoryWindow& W) {
        EXPECT_EQ(Comforts().Screen(), TComforts::TScreen::None);
        W.PostMouse(TMouseButton::Left);
      },
  });
  EXPECT_EQ(Pages.front(), 1);
  const std::filesystem::path Saves = GameSaveFolder(std::filesystem::current_path(), "Main.Vek");
  EXPECT_TRUE(std::filesystem::exists(Saves / SlotFileName(2)));
  EXPECT_FALSE(std::filesystem::exists(Saves / SlotFileName(1)));
}

// The page's requests go the way of the keys: quick save and load by number, go on as a click; numbers
// of no row, and the page's own rows, change nothing.
TEST_F(TActionDispatchTest, ThePagesRequestsActAsTheirKeys) {
  const std::vector<int32_t> Pages = Play({
      [&](TMemoryWindow& W) { W.PostAction(Index(TAction::GoOn)); },
      [&](TMemoryWindow& W) {
        W.PostAction(Index(TAction::QuickSave));
        for (const int Other : {-1, 999, Index(TAction::OpenGame), Index(TAction::ExportSaves)})
          W.PostAction(Other);
      },
      [&](TMemoryWindow& W) { W.PostAction(Index(TAction::GoOn)); },
      [&](TMemoryWindow& W) { W.PostAction(Index(TAction::GoOn)); },
      [&](TMemoryWindow& W) { W.PostAction(Index(TAction::QuickLoad)); },
      // Without a menu of the window's own, the menu is the help screen; the page's history replaces it.
      [&](TMemoryWindow& W) { W.PostAction(Index(TAction::Menu)); },
      [&](TMemoryWindow& W) {
        EXPECT_EQ(Comforts().Screen(), TComforts::TScreen::Help);
        W.PostAction(Index(TAction::History));
      },
      [&](TMemoryWindow& W) {
        EXPECT_EQ(Comforts().Screen(), TComforts::TScreen::History);
        W.PostAction(Index(TAction::Quit));  // what Escape does on a screen: back
      },
      [&](TMemoryWindow& W) {
        EXPECT_EQ(Comforts().Screen(), TComforts::TScreen::None);
        W.PostAction(Index(TAction::Quit));
      },
  });
  EXPECT_EQ(Pages, (std::vector<int32_t>{1, 2, 2, 3, 4, 2, 2, 2, 2}));
}

// The left shoulder held, or the page's skip turned on, skips as Ctrl held does: pages read before pass,
// the first new one stops it.
TEST_F(TActionDispatchTest, TheShoulderOrThePageHoldSkipAsCtrlDoes) {
  const std::vector<int32_t> First = Play({
      [](TMemoryWindow& W) { W.PostMouse(TMouseButton::Left); },
      [](TMemoryWindow& W) { W.PostMouse(TMouseButton::Left); },
      [](TMemoryWindow& W) { W.PostMouse(TMouseButton::Left); },
      [](TMemoryWindow& W) { W.PostKey(VirtualKey::Escape); },
  });
  ASSERT_EQ(First, (std::vector<int32_t>{1, 2, 3, 4}));
  // Skip passes pages 1 to 3 and stops at the first new one; the reader ends there, so that each way of
  // skipping meets the same pages.
  struct TWay {
    const char* Name;
    std::function<void(TMemoryWindow&, bool On)> Hold;
  };
  const TWay Ways[] = {
      {"the left shoulder", [](TMemoryWindow& W, bool On) { W.PostPad(TPadButton::LeftShoulder, On); }},
      {"the page's skip", [](TMemoryWindow& W, bool On) { W.PostAction(Index(TAction::Skip), On); }},
      {"Ctrl",
       [](TMemoryWindow& W, bool On) {
         On ? W.PostKey(VirtualKey::Ctrl, {false, true, false}) : W.PostKeyUp(VirtualKey::Ctrl);
       }},
  };
  for (const TWay& Way : Ways) {
    Restart();
    Way.Hold(*Window, true);
    bool Marked = true;
    const std::vector<int32_t> Skipped = Play({
        [&](TMemoryWindow& W) {
          Marked = Comforts().Skipping();  // stopped, though still held
          Way.Hold(W, false);
          W.PostKey(VirtualKey::Escape);
        },
    });
    EXPECT_EQ(Skipped, (std::vector<int32_t>{4})) << Way.Name;
    EXPECT_FALSE(Marked) << Way.Name;
  }
  // The right shoulder switches auto-advance on, as F2 does: the pages after it turn by themselves.
  Restart();
  EXPECT_EQ(Play({[](TMemoryWindow& W) { Press(W, TPadButton::RightShoulder); }}), (std::vector<int32_t>{1}));
  EXPECT_TRUE(Comforts().Auto());
  EXPECT_EQ(Page(), 8);
}

// Each way of asking for an action does the same: a key, a click, the wheel (the page's swipe), a game
// controller's button and the page's menu item.
TEST_F(TActionDispatchTest, EveryWayToAnActionDoesTheSame) {
  using TScreen = TComforts::TScreen;
  struct TWay {
    const char* Name;
    std::function<void(TMemoryWindow&)> Ask;
    TScreen Opens;  // None: the page turns
  };
  const TWay Ways[] = {
      {"F3", [](TMemoryWindow& W) { W.PostKey(VirtualKey::F3); }, TScreen::History},
      {"the wheel up", [](TMemoryWindow& W) { W.PostWheel(1); }, TScreen::History},
      {"Y", [](TMemoryWindow& W) { Press(W, TPadButton::Y); }, TScreen::History},
      {"the menu's history", [](TMemoryWindow& W) { W.PostAction(Index(TAction::History)); },
       TScreen::History},
      {"F1", [](TMemoryWindow& W) { W.PostKey(VirtualKey::F1); }, TScreen::Help},
      {"the menu's help", [](TMemoryWindow& W) { W.PostAction(Index(TAction::Help)); }, TScreen::Help},
      {"the menu's load", [](TMemoryWindow& W) { W.PostAction(Index(TAction::LoadScreen)); }, TScreen::Load},
      {"F7", [](TMemoryWindow& W) { W.PostKey(VirtualKey::F7); }, TScreen::Load},
      {"a key", [](TMemoryWindow& W) { W.PostKey(VirtualKey::Space); }, TScreen::None},
      {"a left click", [](TMemoryWindow& W) { W.PostMouse(TMouseButton::Left); }, TScreen::None},
      {"A", [](TMemoryWindow& W) { Press(W, TPadButton::A); }, TScreen::None},
      {"the menu's go on", [](TMemoryWindow& W) { W.PostAction(Index(TAction::GoOn)); }, TScreen::None},
  };
  for (const TWay& Way : Ways) {
    Restart();
    TScreen Shown = TScreen::None;
    const std::vector<int32_t> Pages = Play({
        [&](TMemoryWindow& W) { Way.Ask(W); },
        [&](TMemoryWindow& W) {
          Shown = Comforts().Screen();
          W.PostClose();
        },
    });
    EXPECT_EQ(Shown, Way.Opens) << Way.Name;
    EXPECT_EQ(Pages, (std::vector<int32_t>{1, Way.Opens == TScreen::None ? 2 : 1})) << Way.Name;
  }
}

// T and Shift show a translation only in a game that offers one (lang/*.po); in any other game they are
// keys of the script's as they always were, and each ends a wait as any other key does.
TEST_F(TActionDispatchTest, TAndShiftAreTheScriptsWhereTheGameHasNoTranslation) {
  Player->Translation = Player->MakeTranslation();
  Player->Translation->Offer();
  ASSERT_TRUE(Player->Translation->Offered().empty());
  const std::vector<int32_t> Pages = Play({
      [](TMemoryWindow& W) { W.PostKey('T'); },
      [](TMemoryWindow& W) {
        W.PostKey(VirtualKey::Shift, {.Shift = true});
        W.PostKeyUp(VirtualKey::Shift);
      },
      [](TMemoryWindow& W) { W.PostClose(); },
  });
  EXPECT_EQ(Pages, (std::vector<int32_t>{1, 2, 3}));
}
