// The window TBasic: start-up, input, closing, the one script run and faults inside it.
#include <sys/stat.h>

#include <functional>

#include "tests/host/HostFixture.h"

TEST_F(THostTest, WindowStartsWithCaptionSizeAndTimer) {
  EXPECT_EQ(&Player->Form.Window, Window.get());
  EXPECT_EQ(Window->Caption, "VEK");
  EXPECT_EQ(Window->ClientWidth, 640);
  EXPECT_EQ(Window->ClientHeight, 480);
  EXPECT_TRUE(Form->Timer.Enabled());
  EXPECT_FALSE(Form->MainImage.HasPicture());
  EXPECT_EQ(Form->LastInput, 0);
}

TEST_F(THostTest, KeysAndButtonsReachLastInput) {
  Form->Timer.SetEnabled(false);
  struct TStep {
    std::function<void(TMemoryWindow&)> Post;
    uint16_t Expected;
  };
  const TStep Steps[] = {
      {[](TMemoryWindow& W) { W.PostKey(13); }, 13},
      {[](TMemoryWindow& W) { W.PostMouse(TMouseButton::Left); }, 1},
      {[](TMemoryWindow& W) { W.PostKey(65); }, 65},
      {[](TMemoryWindow& W) { W.PostMouse(TMouseButton::Middle); }, 65},  // the middle button changes nothing
      {[](TMemoryWindow& W) { W.PostMouse(TMouseButton::Right); }, 2},
      {[](TMemoryWindow& W) { W.PostKey(32); }, 32},
      {[](TMemoryWindow& W) {
         W.PostKey(1);
         W.PostKey(121);
       },
       121},  // the last of several wins (F10: F1 to F9 are the player's own)
  };
  for (const TStep& Step : Steps) {
    Step.Post(*Window);
    Window->ProcessMessages();
    EXPECT_EQ(Form->LastInput, Step.Expected);
  }
}

TEST_F(THostTest, EscapeAndCloseEndTheProcessWithCodeZero) {
  for (const bool ByEscape : {true, false}) {
    Form->Timer.SetEnabled(false);
    Player->Host().ScriptEngine->Halted = false;
    Form->LastInput = 7;
    if (ByEscape)
      Window->PostKey(27);
    else
      Window->PostClose();
    try {
      Window->ProcessMessages();
      ADD_FAILURE() << "the window did not close";
    } catch (const TProcessExit& Exit) {
      EXPECT_EQ(Exit.Code, 0);
    }
    EXPECT_TRUE(Player->Host().ScriptEngine->Halted);
    EXPECT_EQ(Form->LastInput, 7);  // Escape is not stored
  }
}

TEST_F(THostTest, HaltProgramEndsTheRunAtOnce) {
  Script({"print(0, 0, \"A\")", "halt program()", "print(0, 20, \"B\")"});
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Player->Host().ScriptEngine->Halted);
  EXPECT_EQ(Player->Host().ScriptEngine->CurrentLine, 2);
}

TEST_F(THostTest, ScriptRunsOnceFromTheFirstTickAndTheWindowStaysOpen) {
  Script({"variable x", "x = 1", "x = x + 1", "print(0, 0, \"Done\")"});
  EXPECT_EQ(Run(), -1);  // the loop ran out of things to do; nothing closed the window
  EXPECT_FALSE(Form->Timer.Enabled());
  EXPECT_TRUE(Player->Host().ScriptEngine->Halted);
  EXPECT_FALSE(Window->Closed);
  EXPECT_TRUE(Window->Errors.empty());
  // Idle afterwards: input is recorded and nothing runs again; Escape still ends the process.
  const int Repaints = Window->RepaintCount;
  Window->PostKey(13);
  Window->ProcessMessages();
  EXPECT_EQ(Form->LastInput, 13);
  EXPECT_EQ(Window->RepaintCount, Repaints);
  Window->PostKey(27);
  EXPECT_EQ(Run(), 0);
}

TEST_F(THostTest, MissingScriptRunsNothingAndSaysWhatWasLookedForWhere) {
  EXPECT_EQ(Run(), -1);
  ASSERT_EQ(Window->Errors.size(), 1u);
  EXPECT_EQ(Window->Errors[0],
            "There is no script to play: no file named Main.Vek (in any letter case) in "
            "the folder \"" +
                Folder.string() + "\"");
  EXPECT_FALSE(Window->Closed);
  EXPECT_FALSE(Form->MainImage.HasPicture());
}

// The game's folder deleted while playing: a reload names the folder it was.
TEST_F(THostTest, AGameFolderDeletedWhilePlayingIsNamedWhenTheScriptIsLookedFor) {
  Script({"variable x"});
  EXPECT_EQ(Run(), -1);
  std::filesystem::remove_all(Folder);
  Player->ReloadScript();
  ASSERT_EQ(Window->Errors.size(), 1u);
  EXPECT_EQ(Window->Errors[0],
            "The script was not reloaded: There is no script to play: no file named Main.Vek "
            "(in any letter case) in the folder \"" +
                Folder.string() + "\", which was deleted");
}

// The script is found as bitmaps are: the exact name first, then the name in any letter case.
TEST_F(THostTest, ScriptIsFoundIgnoringLetterCase) {
  struct TCase {
    std::vector<std::string> Files;  // each holds a script that prints its own name
    std::string Expected;            // the file that ran
  };
  const TCase Cases[] = {
      {{"MAIN.VEK"}, "MAIN.VEK"},
      {{"main.vek"}, "main.vek"},
      {{"main.vek", "Main.Vek"}, "Main.Vek"},  // the exact name wins
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Expected);
    for (const auto& Entry : std::filesystem::directory_iterator(Folder)) std::filesystem::remove(Entry);
    for (const std::string& Name : Case.Files) WriteFile(Name, "debug string(\"" + Name + "\")\r\n");
    Form->Timer.SetEnabled(true);
    Run();
    EXPECT_TRUE(Window->Errors.empty());
    EXPECT_EQ(Player->Host().ScriptEngine->ScriptFileName, Case.Expected);
  }
}

TEST_F(THostTest, AScriptThatIsNoRegularFileIsOneThatCannotBeOpened) {
  // A pipe would wait for a writer for good, /dev/zero would never end: neither is read at all.
  const std::function<void()> Makers[] = {
      [] { std::filesystem::create_directory("Main.Vek"); },
      [] { ASSERT_EQ(::mkfifo("Main.Vek", 0600), 0); },
      [] { std::filesystem::create_symlink("/dev/zero", "Main.Vek"); },
  };
  for (const auto& Make : Makers) {
    std::filesystem::remove_all("Main.Vek");
    Make();
    EndPlayer();
    NewPlayer();
    EXPECT_EQ(Run(), -1);
    EXPECT_TRUE(Player->Host().ScriptEngine->Halted);
    EXPECT_EQ(Player->Host().ScriptEngine->LineCount, 0);
    EXPECT_TRUE(Window->Errors.empty());
  }
}

TEST_F(THostTest, FaultEndsTheRunInTheErrorBoxAndKeepsTheWindow) {
  Script({"print(0, 0, \"A\")", "load back ground(Missing)", "print(0, 20, \"B\")"});
  EXPECT_EQ(Run(), -1);
  ASSERT_EQ(Window->Errors.size(), 1u);
  EXPECT_EQ(Window->Errors[0], "Main.Vek:2: Cannot load bitmap \"Missing.Bmp\": the file does not exist");
  EXPECT_FALSE(Player->Host().ScriptEngine->Halted);  // the run was cut off, not halted
  EXPECT_EQ(Player->Host().ScriptEngine->CurrentLine, 2);
  EXPECT_FALSE(Window->Closed);
  Window->PostKey(27);
  EXPECT_EQ(Run(), 0);
}

TEST_F(THostTest, DivisionByZeroIsAFaultLikeAnyOther) {
  Script({"variable x", "x = 0", "print(1 / x, 0, \"A\")"});
  Run();
  ASSERT_EQ(Window->Errors.size(), 1u);
  EXPECT_EQ(Player->Host().ScriptEngine->CurrentLine, 2);
}

TEST_F(THostTest, TheRunIsShownWhenItEnds) {
  Window->KeepFrames = true;
  Script({"print(5, 5, \"Hello\")"});
  Run();
  ASSERT_FALSE(Window->Frames.empty());
  EXPECT_EQ(Window->Picture(), &Form->MainImage.Picture());
  EXPECT_EQ(Window->Frames.back(), Form->MainImage.Picture());
}

TEST_F(THostTest, WaitForInputEndsOnKeysAndLeftOrRightButtons) {
  Form->Timer.SetEnabled(false);
  // A key already queued ends the wait at once, and LastInput is reset afterwards.
  Window->PostKey(13);
  Player->Host().WaitForInput();
  EXPECT_EQ(Form->LastInput, 0);
  EXPECT_EQ(Window->WaitCount, 0);
  // The middle button does not end it; the wait sleeps, and the next click does.
  Window->PostMouse(TMouseButton::Middle);
  Window->OnWait = [](TMemoryWindow& W) { W.PostMouse(TMouseButton::Right); };
  Player->Host().WaitForInput();
  EXPECT_EQ(Window->WaitCount, 1);
  // Closing during a wait ends the process from inside it.
  Window->OnWait = [](TMemoryWindow& W) { W.PostClose(); };
  EXPECT_THROW(Player->Host().WaitForInput(), TProcessExit);
  // With no input at all, the in-memory window refuses to hang.
  Window->OnWait = nullptr;
  EXPECT_THROW(Player->Host().WaitForInput(), TRunTimeFault);
}

TEST_F(THostTest, PlayerKeysNeverReachTheScript) {
  Form->Timer.SetEnabled(false);
  struct TCase {
    uint16_t Key;
    TShiftState Shift;
    uint16_t Stored;  // what LastInput holds afterwards (it starts at 0)
    bool FullScreen;  // the window's state afterwards (it starts windowed)
  };
  const TCase Cases[] = {
      {122, {}, 0, true},            // F11
      {13, {.Alt = true}, 0, true},  // Alt+Enter
      {13, {.Shift = true, .Alt = true}, 0, true},
      {123, {}, 0, false},  // F12 only takes a screenshot
      {123, {.Alt = true}, 0, false},
      {13, {}, 13, false},  // plain Enter is the script's, as is Enter with other modifiers
      {13, {.Ctrl = true}, 13, false},
      {65, {.Alt = true}, 65, false},  // Alt with another key is that key
      {121, {}, 121, false},           // F10
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "key " << Case.Key << (Case.Shift.Alt ? " with Alt" : ""));
    Form->LastInput = 0;
    Window->FullScreen = false;
    Window->PostKey(Case.Key, Case.Shift);
    Window->ProcessMessages();
    EXPECT_EQ(Form->LastInput, Case.Stored);
    EXPECT_EQ(Window->FullScreen, Case.FullScreen);
  }
  EXPECT_TRUE(Window->Errors.empty());
  EXPECT_EQ(Window->ClientWidth, 640);  // the script's client size is not the screen's
  EXPECT_EQ(Window->ClientHeight, 480);
}

TEST_F(THostTest, PlayerKeysDoNotEndAWait) {
  Form->Timer.SetEnabled(false);
  Window->PostKey(122);
  Window->PostKey(123);
  Window->PostKey(13, {.Alt = true});
  Window->PostKey(122);
  Window->OnWait = [this](TMemoryWindow& W) {
    EXPECT_EQ(W.WaitCount, 1);  // the four keys above did not end the wait
    EXPECT_TRUE(W.FullScreen);  // three switches
    W.PostKey(13);
  };
  Player->Host().WaitForInput();
  EXPECT_EQ(Window->WaitCount, 1);
  EXPECT_EQ(Form->LastInput, 0);
  // F12 still took its screenshot.
  std::vector<std::string> Files;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder))
    Files.push_back(Entry.path().filename().string());
  ASSERT_EQ(Files.size(), 1u);
  EXPECT_TRUE(Files[0].starts_with("vek-")) << Files[0];
}

TEST_F(THostTest, AltEnterAsTypedDoesNotEndAWaitButALoneAltDoes) {
  Form->Timer.SetEnabled(false);
  // Alt goes down first, then Enter with Alt held: neither reaches the script.
  Window->PostKey(18);
  Window->PostKey(13, {.Alt = true});
  Window->PostKeyUp(13);
  Window->PostKeyUp(18);
  Window->OnWait = [](TMemoryWindow& W) {
    if (W.WaitCount == 1) {
      EXPECT_TRUE(W.FullScreen);
      // Alt pressed and released on its own is an ordinary key, as always.
      W.PostKey(18);
      W.PostKeyUp(18);
    }
  };
  Player->Host().WaitForInput();
  EXPECT_EQ(Window->WaitCount, 1);  // ended by the lone Alt, not by Alt+Enter
  EXPECT_TRUE(Window->FullScreen);
  Window->PostKey(18);
  Window->PostKeyUp(18);
  Window->ProcessMessages();
  EXPECT_EQ(Form->LastInput, 18);
}

TEST_F(THostTest, ClientSizeFollowsTheScriptInFullScreen) {
  Form->Timer.SetEnabled(false);
  Window->PostKey(122);
  Window->ProcessMessages();
  ASSERT_TRUE(Window->FullScreen);
  Form->MainImage.SetWidth(800);
  Form->MainImage.SetHeight(600);
  EXPECT_EQ(Window->ClientWidth, 800);
  EXPECT_EQ(Window->ClientHeight, 600);
  EXPECT_TRUE(Window->FullScreen);
}
