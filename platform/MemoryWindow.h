// A window system without a window: events come from a queue the caller fills, repaints are recorded.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/FramePacer.h"
#include "platform/WindowBase.h"

class TMemoryWindow : public TWindowBase {
 public:
  // No client size until the script sets one, and nothing to repaint.
  TMemoryWindow() {
    ClientWidth = ClientHeight = 0;
    Dirty = false;
  }

  struct TEvent {
    enum class TKind { Key, KeyUp, Mouse, Close, Wheel, Move, Pad, Action, Drop } Kind;
    uint16_t Key = 0;
    TShiftState Shift;
    TMouseButton Button = TMouseButton::Left;
    int X = 0;  // Move: the pointer's place; Wheel: the notches in X; Pad: the button in X, down in Y;
    int Y = 0;  // Action: its number in X, on in Y
  };

  // Queue events for the next ProcessMessages.
  void PostKey(uint16_t Key, TShiftState Shift = {});  // a key going down
  void PostKeyUp(uint16_t Key);
  void PostMouse(TMouseButton Button);
  // The pointer moves to (X, Y), then Button goes down there.
  void PostMouseAt(TMouseButton Button, int X, int Y);
  void PostWheel(int Steps);
  void PostClose();
  // A game controller's button goes down (Down) or up; it counts as held from the one to the other.
  void PostPad(TPadButton Button, bool Down);
  // The page's request for the action number Index (On false: a lasting action's end).
  void PostAction(int Index, bool On = true);
  // A file or folder dropped onto the window.
  void PostDrop(const std::string& Path);
  // Input at a moment of its own: Post runs (posting events, say) once Clock reaches At, in a timed wait
  // or a paced repaint. A wait for input with nothing queued lets time pass up to the first of them.
  void PostAt(uint64_t At, std::function<void(TMemoryWindow& Window)> Post);

  void SetCaption(const std::string& Caption) override { this->Caption = Caption; }
  // Flips FullScreen; the client size stays as the script set it.
  void ToggleFullScreen() override { FullScreen = !FullScreen; }
  // With events queued (or a task posted), returns at once. Otherwise counts the wait and calls OnWait, which
  // should post an event or throw; with no OnWait, or when OnWait left the queue empty, throws TRunTimeFault
  // ("no input to wait for") rather than hang.
  void WaitMessage() override;
  // With events queued (or a task posted), returns at once; otherwise time passes: Clock
  // (and the pacing clock, if any) moves on by Milliseconds, or up to the first input posted for a moment
  // within them (PostAt), which then comes.
  void WaitMessageTimeout(int Milliseconds) override;
  uint64_t Ticks() const override { return Clock; }
  // Shift, Ctrl and Alt count as held from the posting of their key-down event to the posting of their
  // key-up event: the keyboard as it is, ahead of the events handled, as a real keyboard's state is.
  TShiftState Modifiers() const override { return Held; }
  bool PadHeld(TPadButton Button) const override {
    return (HeldPad & (1u << static_cast<unsigned>(Button))) != 0;
  }
  // Records the text in Clipboard.
  bool SetClipboardText(const std::string& Text) override {
    Clipboard = Text;
    return true;
  }
  // Records the text in Errors and the line for standard error in ErrorsSaid; the box counts as up until
  // CloseError.
  void ShowError(const std::string& Text, const std::string& Said) override {
    Errors.push_back(Text);
    ErrorsSaid.push_back(Said);
    ErrorUp = true;
  }
  void CloseError() override { ErrorUp = false; }
  // A key or a mouse button going down waits in the queue.
  bool InputWaiting() const override;
  // Counts the question; true when a close request or an Escape key waits in the queue, which stays as
  // it is.
  bool EndRequested() override;

  // What the window recorded.
  std::string Caption;
  using TWindowBase::ClientHeight;
  using TWindowBase::ClientWidth;
  using TWindowBase::Closed;
  bool FullScreen = false;
  int RepaintCount = 0;
  int WaitCount = 0;     // calls of WaitMessage that found the queue empty
  int EndQuestions = 0;  // calls of EndRequested
  uint64_t Clock = 0;    // milliseconds; moves only in the waits and paced repaints
  std::vector<std::string> Errors;
  std::vector<std::string> ErrorsSaid;  // each error's line for standard error, in order
  bool ErrorUp = false;                 // an error box shown has not been taken down
  std::string Clipboard;                // what was last put on the clipboard

  // Keep a copy of the picture at each repaint in Frames.
  bool KeepFrames = false;
  std::vector<TBitmap> Frames;
  // Called at each repaint with the picture (never with null: a repaint without a picture is only counted).
  std::function<void(const TBitmap& Picture)> OnRepaint;
  // Called when WaitMessage finds the queue empty; WaitCount already counts this wait.
  std::function<void(TMemoryWindow& Window)> OnWait;
  // Paces repaints on Clock to RefreshRate as the player paces its presents, the window's own clock
  // (Ticks) moving on by the time each repaint waited. Without it repaints come at once: tools run at
  // full speed.
  void PaceWith(TClock& Clock, int RefreshRate) {
    Pacer.emplace(Clock, RefreshRate);
    PacerClock = &Clock;
  }

 private:
  // ProcessMessages dispatches the queued events in order (also those posted meanwhile), then the posted
  // tasks, then repaints if the picture changed (time does not pass here).
  void HandleEvents() override;
  void Sleep(int) override {}  // the waits above never sleep
  // The repaint: counted, paced, recorded.
  void Present() override;
  // Run returns once the window is closed or nothing is left to do (nothing queued or posted, Idle idle).
  bool LoopMayEnd() const override { return Queue.empty() && !HasPosted(); }
  void Hold(uint16_t Key, bool Down);
  std::deque<TEvent> Queue;
  std::deque<std::string> Drops;  // the paths of the Drop events queued, in order
  std::optional<TFramePacer> Pacer;
  TClock* PacerClock = nullptr;
  std::multimap<uint64_t, std::function<void(TMemoryWindow&)>> Timed;  // PostAt's, by their moment
  // Moves Clock (and the pacing clock) on to At, then runs what PostAt set for moments up to it.
  void PassTo(uint64_t At);
  std::chrono::nanoseconds PacedRest{0};  // paced time not yet a whole millisecond of Clock
  TShiftState Held;
  uint32_t HeldPad = 0;
};
