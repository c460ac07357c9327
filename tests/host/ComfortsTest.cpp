// The reader's comforts on the in-memory window: saves resumed exactly, refusals, skip, auto-advance,
// history and the player's screens, none of them in the picture.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>

#include "host/Comforts.h"
#include "host/SaveFiles.h"
#include "host/reader/Transcript.h"
#include "platform/VirtualKeys.h"
#include "tests/TestFolder.h"
#include "tests/host/HostFixture.h"

namespace {

// Six dialog pages; each draws its number's own mark, so that every page's picture differs.
const std::initializer_list<std::string> SixPages = {
    "variable page",
    "init display()",
    "open display(640, 480)",
    "load back ground(\"Back\")",
    "set dialog clip(40, 380, 600, 470)",
    "page = 1",
    "again:",
    "refresh back ground()",
    "print(10, page * 40, \"page\")",
    "add name(\"Narrator\")",
    "add dialog(\"Words of a page.\")",
    "display dialog()",
    "page = page + 1",
    "if less equal(page, 6)",
    "   goto(again)",
    "halt program()",
};

// Pages each on their own line of the script, as a story is written (every wait its own page), then
// "halt program".
std::vector<std::string> LinearPages(int Count) {
  std::vector<std::string> Lines = {"variable page", "init display()", "open display(640, 480)",
                                    "load back ground(\"Back\")", "set dialog clip(40, 380, 600, 470)"};
  for (int Page = 1; Page <= Count; ++Page) {
    Lines.push_back("page = " + std::to_string(Page));
    Lines.push_back("refresh back ground()");
    Lines.push_back("print(10, " + std::to_string(Page * 20) + ", \"page\")");
    Lines.push_back("add dialog(\"Words of page " + std::to_string(Page) + ".\")");
    Lines.push_back("display dialog()");
  }
  Lines.push_back("halt program()");
  return Lines;
}

// Time that moves only when the frame pacer sleeps: a frame a refresh period.
class TFakeClock : public TClock {
 public:
  TTime Now() override { return Time; }
  void SleepUntil(TTime Moment) override { Time = std::max(Time, Moment); }
  uint64_t Milliseconds() const {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Time - TTime()).count());
  }
  TTime Time{};
};

class TComfortsTest : public THostTest {
 protected:
  void SetUp() override {
    THostTest::SetUp();
    Data = Folder.string() + "-data";  // beside the game, never in it
    ::setenv("XDG_DATA_HOME", Data.c_str(), 1);
    WriteBmp("Back.Bmp", Solid(640, 480, 90, 60, 30));
  }

  void TearDown() override {
    THostTest::TearDown();
    std::filesystem::remove_all(Data);
  }

  TComforts& Comforts() { return *Player->Comforts; }

  static void ScriptLines(const std::vector<std::string>& Lines) {
    std::ofstream File("Main.Vek", std::ios::binary);
    for (const std::string& Line : Lines) File << Line << "\r\n";
  }

  int32_t Variable(const char* Name) {
    int32_t Value = 0;
    EXPECT_TRUE(Player->Host().ScriptEngine->FindVariable(Name, Value));
    return Value;
  }

  std::filesystem::path SlotPath(int Slot) {
    return GameSaveFolder(std::filesystem::current_path(), "Main.Vek") / SlotFileName(Slot);
  }

  // One page as the reader saw it while it waited.
  struct TPage {
    int32_t Number = 0;
    TBitmap Picture;
  };

  // Runs the player; at each wait records the page and lets Turn post what the reader does (by default
  // a left click). The pages in the order they waited.
  std::vector<TPage> Read(const std::function<void(TMemoryWindow&, int Page, int Seen)>& Turn = {}) {
    std::vector<TPage> Pages;
    Window->OnWait = [&](TMemoryWindow& W) {
      Pages.push_back({Variable("page"), Form->MainImage.Picture()});
      if (Turn)
        Turn(W, Pages.back().Number, static_cast<int>(Pages.size()));
      else
        W.PostMouse(TMouseButton::Left);
    };
    Run();
    Window->OnWait = nullptr;
    return Pages;
  }

  static std::vector<int32_t> Numbers(const std::vector<TPage>& Pages) {
    std::vector<int32_t> Out;
    for (const TPage& Page : Pages) Out.push_back(Page.Number);
    return Out;
  }

  std::string Data;
  TSavedEnvironment Environment{"XDG_DATA_HOME"};
};

}  // namespace

TEST_F(TComfortsTest, LoadBringsBackTheSavedPageAndTheStoryGoesOnAsBefore) {
  Script(SixPages);
  const std::vector<TPage> First = Read();
  ASSERT_EQ(Numbers(First), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));

  Restart();
  std::string SavedNotice;
  const std::vector<TPage> Second = Read([&](TMemoryWindow& W, int Page, int Seen) {
    if (Seen == 3) {
      W.PostKey(VirtualKey::F5);  // the save does not turn the page: the click after it does
      W.PostMouse(TMouseButton::Left);
    } else if (Seen == 4) {
      SavedNotice = Comforts().Notice();
      W.PostMouse(TMouseButton::Left);
    } else if (Seen == 5) {
      ASSERT_EQ(Page, 5);
      W.PostKey(VirtualKey::F9);
    } else {
      W.PostMouse(TMouseButton::Left);
    }
  });
  EXPECT_EQ(SavedNotice, "");  // said while page 3 waited, gone with the page
  ASSERT_EQ(Numbers(Second), (std::vector<int32_t>{1, 2, 3, 4, 5, 3, 4, 5, 6}));
  for (size_t I = 5; I < Second.size(); ++I)
    EXPECT_TRUE(Second[I].Picture == First[static_cast<size_t>(Second[I].Number) - 1].Picture)
        << "page " << Second[I].Number << " after the load";
  EXPECT_TRUE(std::filesystem::exists(SlotPath(QuickSlot)));
  EXPECT_FALSE(SlotPath(QuickSlot).string().starts_with(Folder.string() + "/"));

  // Across a restart of the player, as "vek --load quick" does.
  Restart();
  ASSERT_TRUE(Player->LoadAtStart(QuickSlot));
  const std::vector<TPage> Third = Read();
  ASSERT_EQ(Numbers(Third), (std::vector<int32_t>{3, 4, 5, 6}));
  for (const TPage& Page : Third)
    EXPECT_TRUE(Page.Picture == First[static_cast<size_t>(Page.Number) - 1].Picture)
        << "page " << Page.Number;
  EXPECT_TRUE(Window->Errors.empty());
}

TEST_F(TComfortsTest, BadSavesAreRefusedWithTheReasonAndTheStoryGoesOn) {
  Script(SixPages);
  Read([&](TMemoryWindow& W, int Page, int) {
    if (Page == 2) W.PostKey(VirtualKey::F5);
    W.PostMouse(TMouseButton::Left);
  });
  std::string Good;
  ASSERT_TRUE(ReadSaveFile(SlotPath(QuickSlot), Good));

  struct TCase {
    const char* What;
    std::function<void()> Spoil;
    const char* Reason;
  };
  const TCase Cases[] = {
      {"a changed script",
       [] {
         std::ofstream("Main.Vek", std::ios::binary | std::ios::app) << "/ a comment changes the bytes\r\n";
       },
       "made for another Main.Vek"},
      {"a cut save", [&] { WriteFileAtomically(SlotPath(QuickSlot), Good.substr(0, Good.size() / 3)); },
       "cut short"},
      {"random bytes", [&] { WriteFileAtomically(SlotPath(QuickSlot), std::string(5000, '\x5a')); },
       "not a vek save file"},
      {"a changed byte",
       [&] {
         std::string Bytes = Good;
         Bytes[Bytes.size() / 2] ^= 0x10;
         WriteFileAtomically(SlotPath(QuickSlot), Bytes);
       },
       "damaged"},
      {"no save", [&] { std::filesystem::remove(SlotPath(QuickSlot)); }, "no save in the quick slot"},
      // Sealed as the player seals, but a return would load another file.
      {"another script in the call stack",
       [&] {
         TSaveGame Save = ParseSaveGame(Good);
         Save.Engine.Stack[1] = {3, "/etc/passwd"};
         WriteFileAtomically(SlotPath(QuickSlot), FormatSaveGame(Save));
       },
       "may only name the game's own script"},
      {"a slot file far too large", [&] { std::filesystem::resize_file(SlotPath(QuickSlot), 107u << 20); },
       "far too large"},
  };
  for (const TCase& Case : Cases) {
    Script(SixPages);
    WriteFileAtomically(SlotPath(QuickSlot), Good);
    Case.Spoil();
    Restart();
    std::string Notice;
    const std::vector<TPage> Pages = Read([&](TMemoryWindow& W, int Page, int Seen) {
      if (Seen == 5) Notice = Comforts().Notice();
      if (Page == 4 && Seen == 4)
        W.PostKey(VirtualKey::F9);
      else
        W.PostMouse(TMouseButton::Left);
    });
    EXPECT_NE(Notice.find(Case.Reason), std::string::npos) << Case.What << ": " << Notice;
    // The refused load changed nothing: page 4 waited on, and the story went on to its end.
    EXPECT_EQ(Numbers(Pages), (std::vector<int32_t>{1, 2, 3, 4, 4, 5, 6})) << Case.What;
    EXPECT_TRUE(Window->Errors.empty()) << Case.What;
  }
}

TEST_F(TComfortsTest, AWaitInsideABracketCannotBeSaved) {
  Script({"variable page, x", "page = 1", "x = [press any key()]", "page = 2", "press any key()"});
  std::vector<std::string> Notices;
  std::vector<bool> Saved;
  Read([&](TMemoryWindow& W, int, int Seen) {
    if (Seen % 2 == 1) {
      W.PostKey(VirtualKey::F5);
      return;  // the save keeps the page waiting; the next call sees what it said
    }
    Notices.push_back(Comforts().Notice());
    Saved.push_back(std::filesystem::exists(SlotPath(QuickSlot)));
    W.PostMouse(TMouseButton::Left);
  });
  ASSERT_EQ(Notices.size(), 2u);
  EXPECT_NE(Notices[0].find("cannot be saved"), std::string::npos);
  EXPECT_FALSE(Saved[0]);
  EXPECT_EQ(Notices[1], "Saved in the quick slot.");
  EXPECT_TRUE(Saved[1]);
}

TEST_F(TComfortsTest, SkipLeavesTheSameFinalPictureAsReadingEveryPage) {
  Script({"variable page", "init display()", "open display(640, 480)", "load back ground(\"Back\")",
          "print(10, 10, \"title\")", "press any key()", "intensity in()", "intensity out()",
          "add dialog(\"Words\")", "display dialog()", "intensity in()", "print(20, 20, \"white\")",
          "press any key()", "print(30, 300, \"end\")"});
  Window->KeepFrames = true;
  const std::vector<TPage> Normal = Read();
  ASSERT_EQ(Normal.size(), 3u);
  const TBitmap NormalEnd = Form->MainImage.Picture();
  const size_t NormalFrames = Window->Frames.size();

  Restart();
  Window->KeepFrames = true;
  Window->PostKey(VirtualKey::Ctrl);  // held from the start to the end
  int MarkedFrames = 0;
  TMemoryWindow& Memory = *Window;
  Window->OnRepaint = [&](const TBitmap&) { MarkedFrames += Memory.Overlay() != nullptr ? 1 : 0; };
  EXPECT_EQ(Run(), -1);
  EXPECT_TRUE(Window->Errors.empty()) << Window->Errors.front();
  EXPECT_EQ(Window->WaitCount, 0);  // no wait slept
  EXPECT_TRUE(Form->MainImage.Picture() == NormalEnd);
  // Each fade showed its last frame only.
  EXPECT_LE(Window->Frames.size() + 3 * 15, NormalFrames);
  // The marker showed over the window while skip ran, never in the picture, and went with the run.
  EXPECT_GT(MarkedFrames, 0);
  EXPECT_EQ(Window->Overlay(), nullptr);
  EXPECT_TRUE(Form->MainImage.Picture() == NormalEnd);
}

TEST_F(TComfortsTest, AutoTurnsPagesAfterTheirTimeAndAnyInputStopsIt) {
  // A dialog page of 6 characters (with blanks around them), then "press any key".
  Script({"add dialog(\"abc\")", "add dialog(\"de  \")", "display dialog()", "press any key()"});
  const uint64_t Dialog = AutoPageMilliseconds + 6 * AutoCharacterMilliseconds;
  ASSERT_EQ(AutoDelay(TWaitKind::Dialog, " abc de  "), Dialog);  // the blank between counts, as text does
  struct TCase {
    const char* What;
    std::vector<std::function<void(TMemoryWindow&)>> Before;
    uint64_t Clock;
    int Slept;                    // waits that needed a click
    bool KeyOnFirstPage = false;  // 'A' pressed once the first page shows
  };
  const auto Key = [](uint16_t Code) { return [Code](TMemoryWindow& W) { W.PostKey(Code); }; };
  const TCase Cases[] = {
      {"on", {Key(VirtualKey::F2)}, Dialog + AutoPageMilliseconds, 0},
      {"on and off", {Key(VirtualKey::F2), Key(VirtualKey::F2)}, 0, 2},
      // Handled before the first wait, which resets the input: the key does not end that wait.
      {"stopped by a key", {Key(VirtualKey::F2), Key('A')}, 0, 2},
      {"stopped by a click",
       {Key(VirtualKey::F2), [](TMemoryWindow& W) { W.PostMouse(TMouseButton::Right); }},
       0,
       2},
      {"stopped by a key on the page", {Key(VirtualKey::F2)}, 0, 1, true},
  };
  for (const TCase& Case : Cases) {
    Restart();
    for (const auto& Post : Case.Before) Post(*Window);
    Window->OnWait = [](TMemoryWindow& W) { W.PostMouse(TMouseButton::Left); };
    bool Pressed = false;
    TMemoryWindow& Memory = *Window;
    if (Case.KeyOnFirstPage)
      Window->OnRepaint = [&Memory, &Pressed](const TBitmap&) {
        if (!Pressed) Memory.PostKey('A');
        Pressed = true;
      };
    Run();
    EXPECT_EQ(Window->Clock, Case.Clock) << Case.What;
    EXPECT_EQ(Window->WaitCount, Case.Slept) << Case.What;
  }
  EXPECT_EQ(AutoDelay(TWaitKind::Key, "long text is not counted"), AutoPageMilliseconds);
  EXPECT_EQ(AutoDelay(TWaitKind::Dialog, "\xC7\xCF\xB8\xB0"),
            AutoPageMilliseconds + 2 * AutoCharacterMilliseconds);
}

TEST_F(TComfortsTest, HistoryListsThePagesInOrderOverThePicture) {
  Script({"variable page", "init display()", "open display(640, 480)", "add name(\"Harin\")",
          "add dialog(\"First words.\")", "display dialog()", "add dialog(\"Narration.\")",
          "display dialog()", "page = 3", "add name(\"Moon\")", "add dialog(\"Third\")",
          "add dialog(\"page.\")", "display dialog()"});
  std::vector<TComforts::TScreen> Screens;
  std::vector<std::string> Lines;
  bool PictureKept = true;
  std::optional<TBitmap> Before;
  Read([&](TMemoryWindow& W, int Page, int) {
    Screens.push_back(Comforts().Screen());
    if (Page != 3) {
      W.PostMouse(TMouseButton::Left);
      return;
    }
    switch (Screens.size()) {
      case 3:
        Before = Form->MainImage.Picture();
        W.PostKey(VirtualKey::F3);
        break;
      case 4:
        Lines = Comforts().HistoryLines();
        PictureKept = Window->Overlay() != nullptr && Form->MainImage.Picture() == *Before;
        W.PostKey(VirtualKey::Escape);  // back to the page; the program goes on
        break;
      case 5:
        W.PostWheel(1);
        break;
      case 6:
        W.PostWheel(-1);  // past the end: back to the page
        break;
      case 7:
        W.PostKey(VirtualKey::F1);
        break;
      case 8:
        W.PostMouse(TMouseButton::Right);  // closes the help, and only that
        break;
      default:
        W.PostMouse(TMouseButton::Left);
    }
  });
  using S = TComforts::TScreen;
  EXPECT_EQ(Screens, (std::vector<S>{S::None, S::None, S::None, S::History, S::None, S::History, S::None,
                                     S::Help, S::None}));
  EXPECT_EQ(Lines, (std::vector<std::string>{"Harin", "First words.", "Narration.", "Moon", "Third page."}));
  EXPECT_TRUE(PictureKept);
  ASSERT_EQ(Comforts().History().size(), 3u);
  EXPECT_EQ(Comforts().History()[2], (THistoryPage{"Moon", "Third page.", ""}));
}

TEST_F(TComfortsTest, HistoryKeepsTheLastHundredPages) {
  Script({"variable i", "for i = 1 to 105", "   add dialog(\"page\")", "   display dialog()"});
  Window->OnWait = [](TMemoryWindow& W) { W.PostMouse(TMouseButton::Left); };
  Run();
  EXPECT_EQ(Window->WaitCount, 105);
  EXPECT_EQ(Comforts().History().size(), HistoryLimit);
}

TEST_F(TComfortsTest, SlotScreensSaveAndLoadByKeyAndMouse) {
  Script(SixPages);
  const std::vector<TPage> Pages = Read([&](TMemoryWindow& W, int Page, int Seen) {
    if (Page == 2 && Seen == 2) {
      W.PostKey(VirtualKey::F6);
      W.PostKey('4');  // saves in slot 4 and closes the screen
    } else if (Page == 4 && Seen == 5) {
      W.PostKey(VirtualKey::F7);
      W.PostKey(VirtualKey::Escape);  // closes the screen, not the program
    } else if (Page == 4 && Seen == 6) {
      EXPECT_EQ(Comforts().Screen(), TComforts::TScreen::None);
      W.PostKey(VirtualKey::F7);
      W.PostMouseAt(TMouseButton::Left, 600, 40);  // slot 6, right column, first row: empty
    } else if (Page == 4 && Seen == 7) {
      EXPECT_NE(Comforts().Notice().find("no save in slot 6"), std::string::npos) << Comforts().Notice();
      W.PostMouseAt(TMouseButton::Left, 100, 34 + 3 * 89 + 40);  // slot 4, left column, fourth row
    } else {
      W.PostMouse(TMouseButton::Left);
    }
  });
  // The player's keys never turn a page: page 2 waits on after its save, page 4 after the screens.
  EXPECT_EQ(Numbers(Pages), (std::vector<int32_t>{1, 2, 2, 3, 4, 4, 4, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(Pages[7].Picture == Pages[1].Picture);
  EXPECT_TRUE(std::filesystem::exists(SlotPath(4)));
}

TEST_F(TComfortsTest, ASaveLoadsAfterTheStoryHasEnded) {
  Script({"variable page", "init display()", "page = 1", "print(0, 0, \"one\")", "press any key()",
          "page = 2", "print(0, 40, \"two\")", "press any key()"});
  const std::vector<TPage> First = Read([&](TMemoryWindow& W, int Page, int) {
    if (Page == 1) W.PostKey(VirtualKey::F5);
    W.PostMouse(TMouseButton::Left);
  });
  ASSERT_EQ(Numbers(First), (std::vector<int32_t>{1, 2}));
  Window->PostKey(VirtualKey::F9);  // the script has run to its end; the window is idle
  const std::vector<TPage> Again = Read();
  ASSERT_EQ(Numbers(Again), (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(Again[0].Picture == First[0].Picture);
  EXPECT_TRUE(Again[1].Picture == First[1].Picture);
}

TEST_F(TComfortsTest, TheDemoSavesAndLoadsAtEveryPage) {
  const std::filesystem::path Demo = std::filesystem::path(VEK_FIXTURES) / ".." / ".." / "demo";
  for (const char* Name : {"Main.Vek", "Sky.Bmp", "Harin.Bmp", "Lantern.Bmp", "Vignette.Bmp"}) {
    if (!std::filesystem::exists(Demo / Name)) GTEST_SKIP() << "the demo's bitmaps are drawn by the build";
    std::filesystem::copy_file(Demo / Name, Folder / Name, std::filesystem::copy_options::overwrite_existing);
  }
  std::vector<TBitmap> Plain;
  Window->OnWait = [&](TMemoryWindow& W) {
    Plain.push_back(Form->MainImage.Picture());
    W.PostMouse(TMouseButton::Left);
  };
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(Plain.size(), 15u);

  // Each page is saved, loaded at once, compared, and only then turned.
  Restart();
  std::vector<TBitmap> Loaded;
  bool Saving = true;
  Window->OnWait = [&](TMemoryWindow& W) {
    if (Saving) {
      W.PostKey(VirtualKey::F5);
      W.PostKey(VirtualKey::F9);
    } else {
      Loaded.push_back(Form->MainImage.Picture());
      W.PostMouse(TMouseButton::Left);
    }
    Saving = !Saving;
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Window->Errors.empty()) << Window->Errors.front();
  ASSERT_EQ(Loaded.size(), Plain.size());
  for (size_t Page = 0; Page < Plain.size(); ++Page)
    EXPECT_TRUE(Loaded[Page] == Plain[Page]) << "wait " << Page + 1 << " after its load";
}

TEST_F(TComfortsTest, SkipPassesOnlyPagesReadBeforeAndRemembersThemAcrossRestarts) {
  ScriptLines(LinearPages(8));
  // The first reading turns pages 1 to 3 and closes the program at page 4.
  const std::vector<TPage> First = Read([](TMemoryWindow& W, int Page, int) {
    if (Page == 4)
      W.PostKey(VirtualKey::Escape);
    else
      W.PostMouse(TMouseButton::Left);
  });
  ASSERT_EQ(Numbers(First), (std::vector<int32_t>{1, 2, 3, 4}));

  // Ctrl held from the start: skip passes the pages read and stops at the first new one, without its
  // marker, and stays stopped while Ctrl stays down.
  Restart();
  Window->PostKey(VirtualKey::Ctrl);
  bool Marked = false;
  bool Drawn = false;  // the marker was on the window as last drawn
  TMemoryWindow& Memory = *Window;
  Window->OnRepaint = [&](const TBitmap&) { Drawn = Memory.Overlay() != nullptr; };
  const std::vector<TPage> Second = Read([&](TMemoryWindow& W, int, int) {
    Marked = Marked || Drawn || W.Overlay() != nullptr;
    W.PostMouse(TMouseButton::Left);
  });
  EXPECT_EQ(Numbers(Second), (std::vector<int32_t>{4, 5, 6, 7, 8}));
  EXPECT_FALSE(Marked);
  EXPECT_TRUE(std::filesystem::exists(SlotPath(QuickSlot).parent_path() / TSeenPages::FileName));

  // Every page read: skip passes them all, and only now "halt program" with them.
  Restart();
  Window->PostKey(VirtualKey::Ctrl);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Window->WaitCount, 0);

  // A damaged file, or a changed script, knows no page: skip stops at the first.
  const std::filesystem::path SeenFile = SlotPath(QuickSlot).parent_path() / TSeenPages::FileName;
  std::string Good;
  ASSERT_TRUE(ReadSaveFile(SeenFile, Good));
  struct TCase {
    const char* What;
    std::function<void()> Spoil;
  };
  const TCase Cases[] = {
      {"as read", [] {}},
      {"a changed byte",
       [&] {
         std::string Bytes = Good;
         Bytes[Bytes.size() / 2] ^= 4;
         WriteFileAtomically(SeenFile, Bytes);
       }},
      {"cut short", [&] { WriteFileAtomically(SeenFile, Good.substr(0, Good.size() - 1)); }},
      {"a folder",
       [&] {
         std::filesystem::remove(SeenFile);
         std::filesystem::create_directory(SeenFile);
       }},
      {"a changed script",
       [] { std::ofstream("Main.Vek", std::ios::binary | std::ios::app) << "/ one more line\r\n"; }},
  };
  for (const TCase& Case : Cases) {
    std::filesystem::remove_all(SeenFile);
    WriteFileAtomically(SeenFile, Good);
    ScriptLines(LinearPages(8));
    Case.Spoil();
    Restart();
    Window->PostKey(VirtualKey::Ctrl);
    const std::vector<TPage> Pages = Read();
    if (std::string(Case.What) == "as read")
      EXPECT_TRUE(Pages.empty()) << Case.What;
    else
      EXPECT_EQ(Numbers(Pages).size(), 8u) << Case.What;
    std::filesystem::remove_all(SeenFile);
  }
}

TEST_F(TComfortsTest, CtrlSkipsOnlyOnceHeldAloneAMomentThenWhileItIsDownAndOnlyPagesRead) {
  struct TCase {
    const char* What;
    int Read;          // pages read before, from the first
    uint64_t Release;  // when Ctrl goes up (milliseconds after it went down with the first page)
    int FirstMin;      // the first page that waits after it
    int FirstMax;
  };
  // A frame shows for a sixtieth of a second: skip, on from 200 ms, passes six or seven pages in 100 ms.
  static_assert(HeldKeyMilliseconds == 200);
  const TCase Cases[] = {
      {"a tap, all read", 30, 100, 1, 1},
      {"just short of the moment", 30, 190, 1, 1},
      {"held 300 ms, all read", 30, 300, 5, 9},
      {"held 300 ms, three read", 3, 300, 4, 4},
  };
  for (const TCase& Case : Cases) {
    Restart();
    std::filesystem::remove_all(Data);
    ScriptLines(LinearPages(30));
    Read([&](TMemoryWindow& W, int Page, int) {
      if (Page > Case.Read)
        W.PostKey(VirtualKey::Escape);
      else
        W.PostMouse(TMouseButton::Left);
    });
    Restart();
    TFakeClock Clock;
    Window->PaceWith(Clock, 60);
    Window->PostKey(VirtualKey::Ctrl);
    Window->PostAt(Case.Release, [](TMemoryWindow& W) { W.PostKeyUp(VirtualKey::Ctrl); });
    bool Drawn = false;
    TMemoryWindow& Memory = *Window;
    Window->OnRepaint = [&](const TBitmap&) { Drawn = Memory.Overlay() != nullptr; };
    bool Marked = false;
    const std::vector<TPage> Pages = Read([&](TMemoryWindow& W, int, int) {
      Marked = Marked || Drawn || W.Overlay() != nullptr;
      W.PostMouse(TMouseButton::Left);
    });
    ASSERT_FALSE(Pages.empty()) << Case.What;
    EXPECT_GE(Pages.front().Number, Case.FirstMin) << Case.What;
    EXPECT_LE(Pages.front().Number, Case.FirstMax) << Case.What;
    // From there every page waited, and the marker had gone with the key.
    EXPECT_EQ(Pages.size(), static_cast<size_t>(31 - Pages.front().Number)) << Case.What;
    EXPECT_FALSE(Marked) << Case.What;
  }
}

TEST_F(TComfortsTest, LettingGoOfCtrlStopsSkipAtTheNextWaitOrFrame) {
  ScriptLines({"variable page", "init display()", "open display(640, 480)", "load back ground(\"Back\")",
               "page = 1", "press any key()", "page = 2", "press any key()", "intensity in()",
               "intensity out()", "page = 3", "press any key()", "page = 4", "press any key()"});
  Read();  // every page read
  Restart();
  TFakeClock Clock;
  Window->PaceWith(Clock, 60);
  // Ctrl goes down at the start and up while page 2 shows: page 2 waits, though it was read.
  Window->PostKey(VirtualKey::Ctrl);
  TMemoryWindow& Memory = *Window;
  int FadeFramesShown = 0;
  int FadeInFrames = 0;
  bool Drawn = false;
  Window->OnRepaint = [&](const TBitmap&) {
    Drawn = Memory.Overlay() != nullptr;
    const int32_t Page = Variable("page");
    if (Page == 2 && Memory.Modifiers().Ctrl && FadeFramesShown == 0) Memory.PostKeyUp(VirtualKey::Ctrl);
    if (Page == 2 && Memory.WaitCount > 0) {
      // In the fades: Ctrl down again at the first frame, held alone; up again once the fade in has
      // jumped to its end (its 17th frame, the last, shown early).
      ++FadeFramesShown;
      if (FadeFramesShown == 1) Memory.PostKey(VirtualKey::Ctrl);
      if (Memory.Modifiers().Ctrl && FadeInFrames == 0 && Drawn) {
        FadeInFrames = FadeFramesShown;
        Memory.PostKeyUp(VirtualKey::Ctrl);
      }
    }
  };
  std::vector<bool> Marked;
  const std::vector<TPage> Pages = Read([&](TMemoryWindow& W, int, int) {
    Marked.push_back(Drawn || W.Overlay() != nullptr);
    W.PostMouse(TMouseButton::Left);
  });
  EXPECT_EQ(Numbers(Pages), (std::vector<int32_t>{2, 3, 4}));
  EXPECT_EQ(Marked, (std::vector<bool>{false, false, false}));
  // Skip came once Ctrl had been held 200 ms, 12 frames; the fade in then jumped to its last frame; the fade
  // out, Ctrl up, showed all its frames.
  EXPECT_GE(FadeInFrames, 13);
  EXPECT_LE(FadeInFrames, 15);
  EXPECT_EQ(FadeFramesShown, FadeInFrames + 16);
}

TEST_F(TComfortsTest, F4LetsSkipPassUnreadPagesTooAndIsRemembered) {
  ScriptLines(LinearPages(5));
  std::vector<std::string> Notices;
  // Nothing read yet: at page 1, F4 and Ctrl pass it and every page after it, "halt program" too.
  const std::vector<TPage> First = Read([&](TMemoryWindow& W, int, int Seen) {
    if (Seen == 1) {
      W.PostKey(VirtualKey::F4);
      W.PostKey(VirtualKey::Ctrl);
    } else {
      Notices.push_back(Comforts().Notice());
      W.PostMouse(TMouseButton::Left);
    }
  });
  EXPECT_EQ(Numbers(First), (std::vector<int32_t>{1}));
  EXPECT_TRUE(Comforts().SeenPages().SkipUnseen());

  // The setting holds after a restart.
  Restart();
  Window->PostKey(VirtualKey::Ctrl);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Window->WaitCount, 0);
  EXPECT_TRUE(Comforts().SeenPages().SkipUnseen());

  // Pages skip passed unread are still unread: with the setting off again, skip stops at page 2.
  Restart();
  const std::vector<TPage> Third = Read([&](TMemoryWindow& W, int Page, int Seen) {
    if (Seen == 1) {
      W.PostKey(VirtualKey::F4);  // the page waits on; the click after it turns it
      Notices.push_back(Comforts().Notice());
    } else if (Seen == 2) {
      Notices.push_back(Comforts().Notice());
      W.PostMouse(TMouseButton::Left);
    } else if (Page == 2 && Seen == 3) {
      W.PostKey(VirtualKey::Ctrl);  // page 1 was read, page 2 not: it waits on
    } else {
      W.PostKeyUp(VirtualKey::Ctrl);
      W.PostMouse(TMouseButton::Left);
    }
  });
  EXPECT_EQ(Numbers(Third), (std::vector<int32_t>{1, 1, 2, 2, 3, 4, 5}));
  EXPECT_FALSE(Comforts().SeenPages().SkipUnseen());
  ASSERT_EQ(Notices.size(), 2u);
  EXPECT_NE(Notices[1].find("read before only"), std::string::npos) << Notices[1];
}

TEST_F(TComfortsTest, F8ReturnsToThePageShownHoweverTheRunGotThereAndKeepsTheHistory) {
  ScriptLines(LinearPages(6));
  // A quick save of page 2, for the cases that load it.
  Read([](TMemoryWindow& W, int, int Seen) {
    if (Seen == 2) W.PostKey(VirtualKey::F5);
    if (Seen == 3) {
      W.PostClose();
    } else {
      W.PostMouse(TMouseButton::Left);
    }
  });
  ASSERT_TRUE(std::filesystem::exists(SlotPath(QuickSlot)));
  struct TCase {
    const char* How;
    bool LoadAtStart;              // as "vek --load quick" does
    std::vector<uint16_t> Before;  // at each page from the first shown, the key posted (0: a click)
  };
  const TCase Cases[] = {
      {"read straight to page 4", false, {0, 0, 0, VirtualKey::F8}},
      {"quick load of page 2 from page 5, on to 3", false, {0, 0, 0, 0, VirtualKey::F9, 0, VirtualKey::F8}},
      {"begun at the save of page 2, on to 4", true, {0, 0, VirtualKey::F8}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.How);
    Restart();
    if (Case.LoadAtStart) {
      ASSERT_TRUE(Player->LoadAtStart(QuickSlot));
    }
    int32_t ShownAtF8 = 0, AfterF8 = 0;
    std::string Notice;
    std::vector<THistoryPage> HistoryAtF8, HistoryAfterF8;
    Read([&](TMemoryWindow& W, int Page, int Seen) {
      if (static_cast<size_t>(Seen) <= Case.Before.size()) {
        const uint16_t Key = Case.Before[static_cast<size_t>(Seen) - 1];
        if (Key == VirtualKey::F8) {
          ShownAtF8 = Page;
          HistoryAtF8 = Comforts().History();
        }
        if (Key == 0) {
          W.PostMouse(TMouseButton::Left);
        } else {
          W.PostKey(Key);
        }
        return;
      }
      AfterF8 = Page;
      Notice = Comforts().Notice();
      HistoryAfterF8 = Comforts().History();
      W.PostClose();
    });
    EXPECT_EQ(AfterF8, ShownAtF8);
    EXPECT_EQ(Notice, "Reloaded at page " + std::to_string(ShownAtF8));
    EXPECT_EQ(HistoryAfterF8, HistoryAtF8);
    ASSERT_FALSE(HistoryAfterF8.empty());
    EXPECT_EQ(HistoryAfterF8.back().Text, "Words of page " + std::to_string(ShownAtF8) + ".");
  }
}

// A load the story has ended before (F9 then F8 in one go, before the run begins again): F8 comes back to
// the loaded page, never to where the story ended nor to its start.
TEST_F(TComfortsTest, F8RightAfterALoadComesBackToTheLoadedPage) {
  ScriptLines(LinearPages(4));
  Read([](TMemoryWindow& W, int, int Seen) {
    if (Seen == 2) W.PostKey(VirtualKey::F5);
    W.PostMouse(TMouseButton::Left);
  });
  Window->PostKey(VirtualKey::F9);  // the story has ended; the window is idle
  Window->PostKey(VirtualKey::F8);
  std::string Notice;
  const std::vector<TPage> Again = Read([&](TMemoryWindow& W, int, int Seen) {
    if (Seen == 1) Notice = Comforts().Notice();
    W.PostMouse(TMouseButton::Left);
  });
  ASSERT_FALSE(Again.empty());
  EXPECT_EQ(Numbers(Again), (std::vector<int32_t>{2, 3, 4}));
  EXPECT_EQ(Notice, "Reloaded at page 2");
}

TEST_F(TComfortsTest, ASlotThatHoldsASaveIsReplacedOnlyOnceTheReaderSaysSo) {
  ScriptLines(LinearPages(6));
  // Slot 3 holds page 1.
  Read([](TMemoryWindow& W, int, int Seen) {
    if (Seen == 1) {
      W.PostKey(VirtualKey::F6);
      W.PostKey('3');
    }
    if (Seen == 2) {
      W.PostClose();
    } else {
      W.PostMouse(TMouseButton::Left);
    }
  });
  ASSERT_TRUE(std::filesystem::exists(SlotPath(3)));
  const auto SavedPage = [this] {
    std::string Bytes;
    EXPECT_TRUE(ReadSaveFile(SlotPath(3), Bytes));
    return ParseSaveGame(Bytes).Page;
  };
  ASSERT_EQ(SavedPage(), 1);
  std::string PageOne;
  ASSERT_TRUE(ReadSaveFile(SlotPath(3), PageOne));
  struct TCase {
    const char* What;
    std::vector<uint16_t> Keys;  // on page 2, after F6 and 3 (or the click on slot 3)
    bool ByMouse;
    bool Replaced;
    bool ScreenOpen;  // after the keys
  };
  const TCase Cases[] = {
      {"Y replaces", {'Y'}, false, true, false},
      {"Enter replaces", {VirtualKey::Enter}, false, true, false},
      {"the number again replaces", {'3'}, false, true, false},
      {"Escape keeps it, and the screen", {VirtualKey::Escape}, false, false, true},
      {"N keeps it", {'N'}, false, false, true},
      {"Escape, then 3 and Y", {VirtualKey::Escape, '3', 'Y'}, false, true, false},
      {"a second click replaces", {}, true, true, false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    WriteFileAtomically(SlotPath(3), PageOne);
    Restart();
    std::string Asked, Notice;
    std::optional<TComforts::TScreen> Screen;
    bool Replaced = false;
    Read([&](TMemoryWindow& W, int, int Seen) {
      if (Seen == 2) {
        W.PostKey(VirtualKey::F6);
        if (Case.ByMouse) {
          W.PostMouseAt(TMouseButton::Left, 100, 34 + 2 * 89 + 40);  // slot 3, left column, third row
        } else {
          W.PostKey('3');
        }
        return;
      }
      if (Seen == 3) {
        Asked = Comforts().ScreenItem();
        if (Case.ByMouse) W.PostMouseAt(TMouseButton::Left, 100, 34 + 2 * 89 + 40);
        for (const uint16_t Key : Case.Keys) W.PostKey(Key);
        return;
      }
      if (Seen == 4) {
        Screen = Comforts().Screen();
        Notice = Comforts().Notice();
        Replaced = SavedPage() == 2;
        W.PostClose();
        return;
      }
      W.PostMouse(TMouseButton::Left);
    });
    EXPECT_TRUE(Asked.starts_with("Replace the save in slot 3?")) << Asked;
    EXPECT_NE(Asked.find("Slot 3: 20"), std::string::npos) << Asked;
    EXPECT_EQ(Replaced, Case.Replaced);
    ASSERT_TRUE(Screen.has_value());
    EXPECT_EQ(*Screen != TComforts::TScreen::None, Case.ScreenOpen);
    if (Case.Replaced) {
      EXPECT_EQ(Notice, "Saved in slot 3.");
    }
  }
}

TEST_F(TComfortsTest, TheTranscriptHoldsThePagesReadSoFarInReadingOrder) {
  std::vector<std::string> Lines = LinearPages(5);
  // The first page's words need escaping in HTML; a title page before it printed two lines.
  Lines[5 + 3] = "add dialog(\"<b> & </b>\")";
  Lines.insert(Lines.begin() + 5,
               {"print(10, 10, \"Title\")", "print(10, 40, \"Subtitle\")", "press any key()"});
  ScriptLines(Lines);
  struct TCase {
    int Turned;  // pages the reader turned before closing the player
    std::vector<int64_t> Numbers;
  };
  const TCase Cases[] = {{0, {}}, {1, {1}}, {3, {1, 2, 3}}, {6, {1, 2, 3, 4, 5, 6}}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Turned);
    std::filesystem::remove_all(Data);
    Restart();
    Read([&](TMemoryWindow& W, int, int Seen) {
      if (Seen > Case.Turned) {
        W.PostClose();
      } else {
        W.PostMouse(TMouseButton::Left);
      }
    });
    Restart();
    const std::vector<TTranscriptPage> Pages = Player->ReadPagesSoFar();
    std::vector<int64_t> Numbers;
    for (const TTranscriptPage& Page : Pages) Numbers.push_back(Page.Number);
    EXPECT_EQ(Numbers, Case.Numbers);
    if (Pages.size() >= 2) {
      EXPECT_EQ(Pages[0].Printed, "Title\nSubtitle");
      EXPECT_EQ(Pages[1].Text, "<b> & </b>");
    }
    const std::string Html = TranscriptHtml("Rain & <Moon>", Pages);
    EXPECT_NE(Html.find("<title>Rain &amp; &lt;Moon&gt;</title>"), std::string::npos);
    EXPECT_EQ(Html.find("<b> &"), std::string::npos);
    if (Pages.size() >= 2) {
      EXPECT_NE(Html.find("<li value=\"1\"><p class=\"printed\">Title<br>Subtitle</p></li>"),
                std::string::npos);
      EXPECT_NE(Html.find("<p class=\"text\">&lt;b&gt; &amp; &lt;/b&gt;</p>"), std::string::npos);
    }
  }
  // The transcript changed nothing the reader keeps: the pages read are as the last run left them.
  Restart();
  EXPECT_EQ(Player->ReadPagesSoFar().size(), 6u);
}

// The data a host that draws the screens itself takes: each screen's lines, pages or cards as JSON, the
// chosen page, the selected slot and the question asked; nothing once the screen closed.
TEST_F(TComfortsTest, TheOpenScreenIsGivenAsData) {
  Script({"variable page", "init display()", "open display(640, 480)", "add name(\"Harin\")",
          "add dialog(\"First words.\")", "display dialog()", "add dialog(\"Narration.\")",
          "display dialog()", "add name(\"Moon\")", "add dialog(\"Third page.\")", "display dialog()"});
  // On page 3: the keys given at each wait, and the data after them.
  const std::vector<std::vector<uint16_t>> Steps = {
      {VirtualKey::F3},     {VirtualKey::Escape}, {VirtualKey::F6, '1'}, {VirtualKey::F6, '1'},
      {VirtualKey::Escape}, {VirtualKey::Escape}, {VirtualKey::F1},      {VirtualKey::Escape}};
  std::vector<std::string> Given;
  size_t Step = 0;
  Read([&](TMemoryWindow& W, int, int Seen) {
    if (Seen < 3) {
      W.PostMouse(TMouseButton::Left);
      return;
    }
    if (Step > 0) Given.push_back(Comforts().ScreenJson());
    if (Step == Steps.size()) {
      W.PostClose();
      return;
    }
    for (const uint16_t Key : Steps[Step++]) W.PostKey(Key);
  });
  ASSERT_EQ(Given.size(), Steps.size());
  EXPECT_EQ(Given[0],
            "{\"screen\": \"history\", \"title\": \"History\", \"pages\": [{\"name\": \"Harin\", \"text\": "
            "\"First words.\", \"printed\": \"\"}, {\"name\": \"\", \"text\": \"Narration.\", \"printed\": "
            "\"\"}, {\"name\": \"Moon\", \"text\": \"Third page.\", \"printed\": \"\"}], \"chosen\": 2, "
            "\"empty\": \"No page has been read yet.\"}");
  EXPECT_EQ(Given[1], "{\"screen\": \"none\"}");
  EXPECT_EQ(Given[2], "{\"screen\": \"none\"}");  // saved into the empty slot 1, and closed
  const std::string& Asking = Given[3];
  for (const char* Part :
       {"{\"screen\": \"save\", \"title\": \"Save: choose a slot\", \"slots\": [{\"number\": 1, \"exists\": "
        "true, \"picture\": true, \"said\": \"Slot 1: 20",
        "{\"number\": 2, \"exists\": false, \"picture\": false, \"said\": \"Slot 2: empty\"}",
        "\"selected\": 1, \"asking\": 1, \"question\": \"Replace the save in slot 1?"})
    EXPECT_NE(Asking.find(Part), std::string::npos) << Part << "\n" << Asking;
  EXPECT_NE(Given[4].find("\"asking\": 0, \"question\": \"\"}"), std::string::npos) << Given[4];
  EXPECT_EQ(Given[5], "{\"screen\": \"none\"}");
  EXPECT_NE(
      Given[6].find("{\"keys\": \"F1\", \"pad\": \"\", \"gesture\": \"\", \"help\": \"the player's keys, "
                    "buttons and gestures\"}"),
      std::string::npos)
      << Given[6];
  EXPECT_EQ(Given[7], "{\"screen\": \"none\"}");
}
