// The in-memory window system and the keyboard's virtual-key codes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "base/Faults.h"
#include "desktop/SdlWindow.h"
#include "platform/MemoryWindow.h"

namespace {

// Records what the window system delivers.
class TRecorder : public TWindowEvents {
 public:
  // Each event adds one entry ended by a semicolon, so comparing this one string checks the kind,
  // the order and the number of events at once.
  std::string Log;
  std::function<void()> OnIdle;
  void KeyDown(uint16_t Key, TShiftState Shift) override {
    // The suffixes are joined in the fixed order shift, ctrl, alt; key 65 with the first two held
    // reads "key 65+shift+ctrl;".
    Log += "key " + std::to_string(Key) + (Shift.Shift ? "+shift" : "") + (Shift.Ctrl ? "+ctrl" : "") +
           (Shift.Alt ? "+alt" : "") + ";";
  }
  void MouseDown(TMouseButton Button) override { Log += "mouse " + std::to_string(int(Button)) + ";"; }
  void CloseRequested() override { Log += "close;"; }
  // The loop's idle runs OnIdle once (the player's run), and is busy then.
  bool Idle() override {
    Log += "idle;";
    if (!OnIdle) return false;
    // The callback is taken out of the member before it runs, so one that throws is used up as
    // well, and one that posts events is not called again by the next idle.
    std::exchange(OnIdle, nullptr)();
    return true;
  }
};

}  // namespace

TEST(VirtualKeys, SdlKeysMapToWindowsCodes) {
  struct TCase {
    SDL_Keycode Key;
    SDL_Scancode Scan;
    uint16_t Code;
  };
  // Keycode and scancode are given together because neither is enough alone: the jamo case gets 82
  // from its position, and the row with INTERNATIONAL5 has no keycode to go by. Keys with a twin
  // share a code, such as 13 for both Enter keys and 16 for both Shift keys.
  const TCase Cases[] = {
      {SDLK_a, SDL_SCANCODE_A, 65},
      {SDLK_z, SDL_SCANCODE_Z, 90},
      {SDLK_0, SDL_SCANCODE_0, 48},
      {SDLK_9, SDL_SCANCODE_9, 57},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
      {SDLK_TAB, SDL_SCANCODE_TAB, 9},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
      {SDLK_UP, SDL_SCANCODE_UP, 38},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
      {SDLK_F1, SDL_SCANCODE_F1, 112},
      {SDLK_F12, SDL_SCANCODE_F12, 123},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16},
      {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
      {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17},
      {SDLK_RALT, SDL_SCANCODE_RALT, 18},
      {SDLK_INSERT, SDL_SCANCODE_INSERT, 45},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
      {SDLK_HOME, SDL_SCANCODE_HOME, 36},
      {SDLK_END, SDL_SCANCODE_END, 35},
      {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33},
      {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 34},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
      {SDLK_KP_9, SDL_SCANCODE_KP_9, 105},
      {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 186},
      {SDLK_SLASH, SDL_SCANCODE_SLASH, 191},
      {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 192},
      {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 219},
      {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 222},
      // A Korean layout reports jamo keycodes; the key's position still gives its letter.
      {0x3131, SDL_SCANCODE_R, 82},
      // Keys beyond the typewriter's: the code of the key that does the same, else the one fixed code.
      {SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY, 179},
      {SDLK_AUDIONEXT, SDL_SCANCODE_AUDIONEXT, 176},
      {SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, 175},
      {SDLK_AUDIOMUTE, SDL_SCANCODE_AUDIOMUTE, 173},
      {SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, 166},
      {SDLK_CALCULATOR, SDL_SCANCODE_CALCULATOR, 183},
      {SDLK_KP_EQUALS, SDL_SCANCODE_KP_EQUALS, 146},
      {SDLK_CANCEL, SDL_SCANCODE_CANCEL, 3},
      {SDLK_UNKNOWN, SDL_SCANCODE_INTERNATIONAL5, 29},  // Muhenkan has no keycode
      {SDLK_UNDO, SDL_SCANCODE_UNDO, KeyWithoutCode},
      {SDLK_FIND, SDL_SCANCODE_FIND, KeyWithoutCode},
      {SDLK_AUDIOREWIND, SDL_SCANCODE_AUDIOREWIND, KeyWithoutCode},
      {SDLK_KP_A, SDL_SCANCODE_KP_A, KeyWithoutCode},
      {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, KeyWithoutCode},
  };
  // A failure prints the keycode, which is 0 for both SDLK_UNKNOWN rows; the expected code, 29 or
  // KeyWithoutCode, tells those two apart.
  for (const TCase& Case : Cases) EXPECT_EQ(VirtualKeyOf(Case.Key, Case.Scan), Case.Code) << Case.Key;
}

TEST(SdlWindow, EveryKeyThatGoesDownIsDelivered) {
  // The tests run on SDL's window-less driver, which takes events pushed into its queue as real ones.
  std::unique_ptr<TWindowSystem> Window;
  // Only a TRunTimeFault from the creation skips the test; any other exception still fails it.
  try {
    Window = CreateSdlWindowSystem();
  } catch (const TRunTimeFault& Fault) {
    GTEST_SKIP() << Fault.what();
  }
  TRecorder Events;
  Window->SetEvents(&Events);
  // The table above gives these three keys KeyWithoutCode, 179 and 29. The first must still
  // arrive, as 255, instead of being dropped for want of a code.
  for (const SDL_Scancode Code : {SDL_SCANCODE_UNDO, SDL_SCANCODE_AUDIOPLAY, SDL_SCANCODE_INTERNATIONAL5}) {
    SDL_Event Event{};
    Event.type = SDL_KEYDOWN;
    Event.key.state = SDL_PRESSED;
    Event.key.keysym.scancode = Code;
    Event.key.keysym.sym = SDL_GetKeyFromScancode(Code);
    // SDL copies the event into its queue, so the local one may go out of scope. The call returns
    // 1 only when the event was queued: 0 means it was filtered out and a negative value is an
    // error.
    ASSERT_EQ(SDL_PushEvent(&Event), 1) << SDL_GetError();
  }
  Window->ProcessMessages();
  EXPECT_EQ(Events.Log, "key 255;key 179;key 29;");
  // Events is declared after Window and so is destroyed first; detaching it keeps the window from
  // holding the address of a dead recorder while it is itself torn down.
  Window->SetEvents(nullptr);
}

TEST(MemoryWindow, DeliversQueuedEventsInOrderAndIdleOnlyInItsLoopOnceTheyAreHandled) {
  TMemoryWindow Window;
  TRecorder Events;
  Window.SetEvents(&Events);
  Window.PostKey(13);
  Window.PostKey(13, {.Alt = true});
  Window.PostKey(65, {.Shift = true, .Ctrl = true});
  Window.PostMouse(TMouseButton::Right);
  Window.ProcessMessages();  // as a wait does: never idle
  EXPECT_EQ(Events.Log, "key 13;key 13+alt;key 65+shift+ctrl;mouse 2;");
  Events.Log.clear();
  Window.PostKey(32);
  // Run delivers 32 and goes idle; the callback posts 33 and Idle reports busy, so the loop goes
  // round once more and delivers it. By the second idle the callback is used up, Idle returns
  // false and Run ends.
  Events.OnIdle = [&Window] { Window.PostKey(33); };
  Window.Run();
  // A busy idle has the loop look again before it sleeps (here: ends, with nothing left to do).
  EXPECT_EQ(Events.Log, "key 32;idle;key 33;idle;");
  Window.PostClose();
  Window.Run();
  // The log was not cleared, so the first run's entries stand in front. The close request is
  // followed by one idle before Run returns.
  EXPECT_EQ(Events.Log, "key 32;idle;key 33;idle;close;idle;");
}

TEST(MemoryWindow, LoneAltArrivesOnReleaseAndAltChordsCarryOnlyTheirKey) {
  struct TCase {
    std::function<void(TMemoryWindow&)> Press;
    std::string Delivered;
  };
  // The press of Alt (18) is held back until it is clear what it belongs to. Released with no
  // other key in between, it is delivered as a key of its own; once another key has come, neither
  // its press nor its release is reported.
  const TCase Cases[] = {
      {[](TMemoryWindow& W) { W.PostKey(18); }, ""},  // held: it may yet become a chord
      {[](TMemoryWindow& W) {
         W.PostKey(18);
         W.PostKeyUp(18);
       },
       "key 18+alt;"},
      {[](TMemoryWindow& W) {
         W.PostKey(18);
         W.PostKey(13, {.Alt = true});
         W.PostKeyUp(13);
         W.PostKeyUp(18);
       },
       "key 13+alt;"},
      {[](TMemoryWindow& W) {
         W.PostKey(18);
         // Two chords under one hold: the second is delivered like the first, and the final
         // release adds nothing.
         W.PostKey(65, {.Alt = true});
         W.PostKey(66, {.Alt = true});
         W.PostKeyUp(18);
       },
       "key 65+alt;key 66+alt;"},
      {[](TMemoryWindow& W) {
         // Without a press before it, the release of Alt must not count as a lone Alt, and the
         // release of 65 is silent too.
         W.PostKeyUp(18);  // a release whose press went elsewhere
         W.PostKeyUp(65);
         W.PostKey(32);
       },
       "key 32;"},
  };
  for (const TCase& Case : Cases) {
    // A new window for each case, since the first one ends with Alt still held and that state
    // would leak into the next.
    TMemoryWindow Window;
    TRecorder Events;
    Window.SetEvents(&Events);
    Case.Press(Window);
    Window.ProcessMessages();
    EXPECT_EQ(Events.Log, Case.Delivered);
  }
}

TEST(MemoryWindow, FaultsInTheIdleRunGoToTheErrorBoxAndExitsPassThrough) {
  TMemoryWindow Window;
  TRecorder Events;
  Window.SetEvents(&Events);
  // The fault leaves through Idle and is caught in Run, which keeps its text in Errors and returns
  // normally.
  Events.OnIdle = [] { throw TRunTimeFault("Division by zero"); };
  Window.Run();
  EXPECT_EQ(Window.Errors, std::vector<std::string>{"Division by zero"});

  // TProcessExit has to reach the caller of Run; if it were caught like a fault, a script could
  // not end the program.
  Events.OnIdle = [] { throw TProcessExit(0); };
  EXPECT_THROW(Window.Run(), TProcessExit);
}

TEST(MemoryWindow, RepaintsOnlyAChangedPicture) {
  TMemoryWindow Window;
  TBitmap Picture(2, 2);
  Window.KeepFrames = true;
  int Seen = 0;
  Window.OnRepaint = [&](const TBitmap& Shown) {
    EXPECT_EQ(&Shown, &Picture);
    ++Seen;
  };
  // Three calls of ProcessMessages give two repaints: the first shows the newly set picture, the
  // second finds nothing changed, and the third follows Invalidate.
  Window.SetPicture(&Picture);
  Window.ProcessMessages();
  Window.ProcessMessages();
  Picture.ScanLine(0)[0] = 0;
  Window.Invalidate();
  Window.ProcessMessages();
  EXPECT_EQ(Window.RepaintCount, 2);
  EXPECT_EQ(Seen, 2);
  ASSERT_EQ(Window.Frames.size(), 2u);
  // A new bitmap starts with 255 here and the test then writes 0 to that byte, so frames that
  // shared the picture's pixels would both read 0.
  EXPECT_EQ(Window.Frames[0].ScanLine(0)[0], 255);  // copies, not references
  EXPECT_EQ(Window.Frames[1].ScanLine(0)[0], 0);
}

TEST(MemoryWindow, WaitingCallsTheHookOrRefusesToHang) {
  TMemoryWindow Window;
  EXPECT_THROW(Window.WaitMessage(), TRunTimeFault);  // no hook, nothing queued
  Window.PostKey(32);
  EXPECT_NO_THROW(Window.WaitMessage());  // an event is pending: no wait at all
  // Two calls so far, but only one is counted.
  EXPECT_EQ(Window.WaitCount, 1);

  TRecorder Events;
  Window.SetEvents(&Events);
  // Key 32 is still queued and has to be taken out first; with an event pending, WaitMessage would
  // return at once and never call the hook.
  Window.ProcessMessages();
  Window.OnWait = [](TMemoryWindow& W) { W.PostMouse(TMouseButton::Left); };
  Window.WaitMessage();
  Window.ProcessMessages();
  EXPECT_EQ(Window.WaitCount, 2);
  EXPECT_EQ(Events.Log, "key 32;mouse 1;");

  Window.OnWait = [](TMemoryWindow&) {};  // a hook that posts nothing would hang the caller
  EXPECT_THROW(Window.WaitMessage(), TRunTimeFault);
}
