// The window system behind one interface: an SDL window for the player (SdlWindow.h), the browser's canvas
// for the page, an in-memory one for tools and tests (MemoryWindow.h); what they share is TWindowBase
// (WindowBase.h). One thread; every handler runs inside Run or ProcessMessages.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/Bitmap.h"
#include "base/Faults.h"

enum class TMouseButton { Left = 1, Right = 2, Middle = 3 };

// A game controller's buttons, by their place on the pad (A the lower face button); the page's packed
// events carry these numbers too.
enum class TPadButton : uint8_t {
  None = 0,
  A = 1,
  B = 2,
  X = 3,
  Y = 4,
  Back = 5,
  Start = 6,
  LeftShoulder = 7,
  RightShoulder = 8,
  Up = 9,
  Down = 10,
  Left = 11,
  Right = 12,
};

// The modifier keys held down when a key went down.
struct TShiftState {
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
};

// The window's own colour (red = green = blue), shown wherever no picture covers the client area.
inline constexpr uint8_t ButtonFaceGrey = 240;

// What the window system calls back; the application's window implements it.
class TWindowEvents {
 public:
  virtual ~TWindowEvents() = default;
  // A key went down; Key is the Windows virtual-key code (65-90 letters, 13 Enter, 27 Escape...), Shift
  // the modifiers held with it. Alt (18) on its own arrives when it is released, and only if no other key
  // went down meanwhile: a key pressed with Alt held is that key with Shift.Alt, the Alt press itself is
  // not reported, so that the player's Alt+Enter is no key of the script's.
  virtual void KeyDown(uint16_t Key, TShiftState Shift) = 0;
  // A key went up (Alt's too, after its KeyDown when it went down alone).
  virtual void KeyUp(uint16_t Key) { (void)Key; }
  // A mouse button went down over the client area.
  virtual void MouseDown(TMouseButton Button) = 0;
  // The user asked the window to close (close button, system menu).
  virtual void CloseRequested() = 0;
  // Run's message loop has handled every event pending and is about to sleep (never a wait's
  // ProcessMessages): what waits for the loop to be idle starts here, the player's run at the first.
  // True when it did something, so that the loop looks for events again before it sleeps.
  virtual bool Idle() { return false; }
  // The mouse wheel turned by Steps notches: positive away from the user (up), negative towards.
  virtual void MouseWheel(int Steps) { (void)Steps; }
  // The pointer is over client-area pixel (X, Y) (outside the picture: beyond its edges); also sent just
  // before a button goes down there.
  virtual void MouseMoved(int X, int Y) {
    (void)X;
    (void)Y;
  }
  // A game controller's button went down (Down) or up.
  virtual void PadButton(TPadButton Button, bool Down) {
    (void)Button;
    (void)Down;
  }
  // The page asked for the player's action number Index (its row in the player's table of actions); On
  // false: an action that lasts (skip) is to end.
  virtual void ActionRequested(int Index, bool On) {
    (void)Index;
    (void)On;
  }
  // A file or folder was dropped onto the window (from a file manager): its path, one call for each.
  virtual void FileDropped(const std::string& Path) { (void)Path; }
};

class TWindowSystem {
 public:
  virtual ~TWindowSystem() = default;

  // Routes every later event to Events (which must outlive the window system, or be reset to null).
  void SetEvents(TWindowEvents* Events) { this->Events = Events; }

  // Sets the window's title (UTF-8).
  virtual void SetCaption(const std::string& Caption) = 0;
  // Makes the client area Width x Height (values below 1 count as 1): the size the picture is laid out
  // in, scaled to fit the window; the window itself takes that size unless it is on the whole screen or
  // the user has resized it.
  virtual void SetClientSize(int Width, int Height) = 0;
  // Switches between the window and the whole screen; the client area is scaled to fit either way.
  virtual void ToggleFullScreen() = 0;
  // Shows Picture at the client area's top-left corner from now on (null: none); the rest of the client
  // area is the button-face colour. Picture must stay alive while it is shown.
  virtual void SetPicture(const TBitmap* Picture) = 0;
  // Marks the picture as changed: it is repainted the next time messages are processed.
  virtual void Invalidate() = 0;
  // Handles every pending event (keys, mouse buttons, close requests, posted tasks) and returns when none
  // is left, repainting first if the picture changed.
  virtual void ProcessMessages() = 0;
  // Sleeps until at least one event is pending, without handling it.
  virtual void WaitMessage() = 0;
  // Sleeps until an event is pending or Milliseconds have passed, without handling anything.
  virtual void WaitMessageTimeout(int Milliseconds) = 0;
  // A clock in milliseconds from some fixed moment; only differences mean something.
  virtual uint64_t Ticks() const = 0;
  // The modifier keys held down now, as far as the events handled so far tell.
  virtual TShiftState Modifiers() const = 0;
  // Shows Overlay over the client area from now on, scaled as the picture is (null: nothing); its fourth
  // byte is each pixel's opacity. It is the player's own and never part of the picture. Overlay must stay
  // alive while it is shown; a change to it shows after Invalidate.
  virtual void SetOverlay(const TBitmap* Overlay) = 0;
  // Shows the window and runs the message loop until the window is closed: the pending events, then the
  // events' Idle, then a repaint, then a sleep until the next event. A std::exception escaping Idle is
  // shown with ShowError and the loop goes on; anything else leaves Run.
  virtual void Run() = 0;
  // Puts Text (UTF-8) on the desktop's clipboard; false when the window system has none or refused it.
  virtual bool SetClipboardText(const std::string& Text) {
    (void)Text;
    return false;
  }
  // Shows an error box with Text (UTF-8) and returns when the user has dismissed it, or when a posted task
  // (a reload of the game) run meanwhile took it down with CloseError. Said is its line for standard
  // error, without the line feed, which the desktop's window writes there first (Printable).
  virtual void ShowError(const std::string& Text, const std::string& Said) = 0;
  // ShowError of a fault: its text in the box; on standard error SaidFault's line, which names the file
  // line of a fault that has one in the form editors jump from.
  void ShowFault(const std::exception& Fault) { ShowError(Fault.what(), SaidFault(Fault, "vek")); }
  // Takes down the error box shown, if any: what it told of is over (a reload went well).
  virtual void CloseError() {}
  // Destroys the window, so that Run returns (the close query has already been asked).
  virtual void Close() = 0;
  // Asked now and then while a script computes between two waits, when no message is processed: whether
  // the user wants the player to end (a close request, SIGTERM or SIGINT, or Escape waiting among the
  // keys). Consumes no key or click: they wait, in order, for the next wait. Meanwhile the window may
  // keep its face (the window's colour until the first picture) and the page hands control back to the
  // browser now and then. The caller ends the player when this says so.
  virtual bool EndRequested() { return false; }
  // Opens the window system's own menu of the player's actions (the page has one); false when it has none.
  virtual bool OpenMenu() { return false; }
  // Whether the window is a browser's page, where the player's keys, menu and gestures are the page's.
  virtual bool InBrowser() const { return false; }
  // Tells a window system that draws boxes of its own around the picture (the page's notices and menu)
  // the look of the player's screens, and whether auto-advance and skip unread are on, for its menu.
  virtual void ShowScreenLook(bool Large, bool HighContrast) {
    (void)Large;
    (void)HighContrast;
  }
  virtual void ShowSwitches(bool Auto, bool SkipUnread) {
    (void)Auto;
    (void)SkipUnread;
  }
  // Whether a game controller's Button is held down now.
  virtual bool PadHeld(TPadButton Button) const {
    (void)Button;
    return false;
  }
  // Since when Key has been held alone, on the Ticks clock: the last key to go down, not let go since,
  // and no other key nor a mouse button gone down since nor waiting among the events not handled yet.
  // None otherwise. A held key's action (skip on Ctrl) waits for this, so that a chord (Ctrl+C) whose
  // second key has not been handled yet never starts it.
  std::optional<uint64_t> HeldAloneSince(uint16_t Key) const;

  // Callable from any thread: Task runs on the window's thread at the next ProcessMessages, after the
  // events pending then, as a handler does (it may throw what a handler may); a wait under way returns.
  void Post(std::function<void()> Task);
  // Whether a posted task has not run yet (any thread).
  bool HasPosted() const;

 protected:
  // Runs the tasks posted so far, in order; each ProcessMessages calls it.
  void RunPosted();
  // Called by Post from any thread: makes a wait under way (or the next one) return.
  virtual void Wake() {}

  // Delivers Idle, catching the faults of the run it starts; what Idle said (false after a fault).
  bool DispatchIdle();
  // Delivers a key going down (Repeat: an auto-repeat of a held key), holding back a lone Alt.
  void DispatchKeyDown(uint16_t Key, TShiftState Shift, bool Repeat);
  // A key went up: delivers the Alt held back, if no other key joined it.
  void DispatchKeyUp(uint16_t Key);
  // A mouse button went down, or a key the window system took for itself: no key held is alone now.
  void OtherInputDown() { LoneKey = 0; }
  // A key went down that the host took for itself (the page's own keys): as any key, it ends a lone Alt and
  // joins a held key, but no handler hears of it.
  void KeyTaken() {
    AltAlone = false;
    LoneKey = 0;
  }
  // The window lost the keyboard: the releases of the keys held never come.
  void KeyboardLost() {
    AltAlone = false;
    LoneKey = 0;
  }
  // Whether a key or a mouse button going down waits among the events not handled yet (which the
  // keyboard's state, read ahead of them, may already show).
  virtual bool InputWaiting() const { return false; }

  TWindowEvents* Events = nullptr;

 private:
  // An Alt key is down and no other key has gone down since; cleared when the window loses the keyboard.
  bool AltAlone = false;
  uint16_t LoneKey = 0;  // the last key to go down while it is held alone (0: none)
  uint64_t LoneSince = 0;
  mutable std::mutex PostedLock;
  std::deque<std::function<void()>> Posted;
};
