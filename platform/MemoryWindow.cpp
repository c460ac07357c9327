// The window system of tools and tests: a queue instead of a display, a record instead of a screen.
#include "platform/MemoryWindow.h"

#include <string>
#include <utility>

#include "base/Faults.h"

// Turns scripted input into window events and repaints into a record, with no display involved.
// The posting methods append to Queue, and HandleEvents drains it in order into the receiver
// Events. Key and pad state changes at posting, so it can run ahead of what has been dispatched.
// Simulated time is Clock: the waits and paced repaints move it, and PassTo then runs the
// callbacks that have come due, which may post further input.
void TMemoryWindow::PostKey(uint16_t Key, TShiftState Shift) {
  Hold(Key, true);
  Queue.push_back({TEvent::TKind::Key, Key, Shift, TMouseButton::Left});
}

void TMemoryWindow::PostKeyUp(uint16_t Key) {
  Hold(Key, false);
  Queue.push_back({TEvent::TKind::KeyUp, Key, {}, TMouseButton::Left});
}

void TMemoryWindow::PostMouse(TMouseButton Button) { Queue.push_back({TEvent::TKind::Mouse, 0, {}, Button}); }

void TMemoryWindow::PostMouseAt(TMouseButton Button, int X, int Y) {
  Queue.push_back({TEvent::TKind::Move, 0, {}, Button, X, Y});
  Queue.push_back({TEvent::TKind::Mouse, 0, {}, Button});
}

void TMemoryWindow::PostWheel(int Steps) { Queue.push_back({TEvent::TKind::Wheel, 0, {}, {}, Steps, 0}); }

void TMemoryWindow::PostClose() { Queue.push_back({TEvent::TKind::Close, 0, {}, TMouseButton::Left}); }

void TMemoryWindow::PostPad(TPadButton Button, bool Down) {
  const uint32_t Bit = 1u << static_cast<unsigned>(Button);
  // Sets or clears only this button's bit: a button of value 3 has mask 8, and the others stay
  // held.
  HeldPad = Down ? HeldPad | Bit : HeldPad & ~Bit;
  Queue.push_back({TEvent::TKind::Pad, 0, {}, {}, static_cast<int>(Button), Down ? 1 : 0});
}

void TMemoryWindow::PostAction(int Index, bool On) {
  Queue.push_back({TEvent::TKind::Action, 0, {}, {}, Index, On ? 1 : 0});
}

void TMemoryWindow::PostDrop(const std::string& Path) {
  // One path per Drop event, in the same order, because HandleEvents takes from both queues in
  // step.
  Drops.push_back(Path);
  Queue.push_back({TEvent::TKind::Drop, 0, {}, TMouseButton::Left});
}

void TMemoryWindow::HandleEvents() {
  while (!Queue.empty()) {
    // Copied and removed before dispatch, so a handler may post more events; this loop handles
    // those too.
    const TEvent Event = Queue.front();
    Queue.pop_front();
    std::string Dropped;
    if (Event.Kind == TEvent::TKind::Drop) {
      // Taken even when no receiver is set; otherwise the next Drop event would get this path.
      Dropped = std::move(Drops.front());
      Drops.pop_front();
    }
    if (Events == nullptr) continue;
    switch (Event.Kind) {
      case TEvent::TKind::Key:
        DispatchKeyDown(Event.Key, Event.Shift, false);
        break;
      case TEvent::TKind::KeyUp:
        DispatchKeyUp(Event.Key);
        break;
      case TEvent::TKind::Wheel:
        Events->MouseWheel(Event.X);
        break;
      case TEvent::TKind::Move:
        Events->MouseMoved(Event.X, Event.Y);
        break;
      case TEvent::TKind::Mouse:
        OtherInputDown();
        Events->MouseDown(Event.Button);
        break;
      case TEvent::TKind::Close:
        Events->CloseRequested();
        break;
      case TEvent::TKind::Pad:
        Events->PadButton(static_cast<TPadButton>(Event.X), Event.Y != 0);
        break;
      case TEvent::TKind::Action:
        Events->ActionRequested(Event.X, Event.Y != 0);
        break;
      case TEvent::TKind::Drop:
        Events->FileDropped(Dropped);
        break;
    }
  }
}

void TMemoryWindow::PostAt(uint64_t At, std::function<void(TMemoryWindow& Window)> Post) {
  Timed.emplace(At, std::move(Post));
}

void TMemoryWindow::PassTo(uint64_t At) {
  // A moment already past never turns Clock back, but its callbacks still run below.
  if (At > Clock) {
    if (PacerClock != nullptr)
      PacerClock->SleepUntil(PacerClock->Now() + std::chrono::milliseconds(At - Clock));
    Clock = At;
  }
  while (!Timed.empty() && Timed.begin()->first <= Clock) {
    // Moved out and erased before the call, so the callback can use PostAt and is not run twice.
    const auto Post = std::move(Timed.begin()->second);
    Timed.erase(Timed.begin());
    Post(*this);
  }
}

void TMemoryWindow::WaitMessage() {
  if (!Queue.empty() || HasPosted()) return;
  if (!Timed.empty()) {
    // Returns even if the callbacks queued nothing; that counts as neither a wait nor a fault.
    PassTo(Timed.begin()->first);
    return;
  }
  ++WaitCount;
  if (OnWait) OnWait(*this);
  if (Queue.empty() && !HasPosted()) throw TRunTimeFault("No input to wait for");
}

void TMemoryWindow::WaitMessageTimeout(int Milliseconds) {
  if (!Queue.empty() || HasPosted()) return;
  const uint64_t Until = Clock + static_cast<uint64_t>(Milliseconds > 0 ? Milliseconds : 0);
  // From Clock 100 with a timeout of 50, input set for 120 ends the wait at 120. Input set for 150
  // runs as well, since PassTo includes its own moment.
  PassTo(!Timed.empty() && Timed.begin()->first < Until ? Timed.begin()->first : Until);
}

bool TMemoryWindow::InputWaiting() const {
  for (const TEvent& Event : Queue)
    if (Event.Kind == TEvent::TKind::Key || Event.Kind == TEvent::TKind::Mouse) return true;
  return false;
}

bool TMemoryWindow::EndRequested() {
  ++EndQuestions;
  for (const TEvent& Event : Queue)
    if (Event.Kind == TEvent::TKind::Close || (Event.Kind == TEvent::TKind::Key && Event.Key == 27))
      return true;
  return false;
}

void TMemoryWindow::Hold(uint16_t Key, bool Down) {
  if (Key == 16) Held.Shift = Down;
  if (Key == 17) Held.Ctrl = Down;
  if (Key == 18) Held.Alt = Down;
}

void TMemoryWindow::Present() {
  if (Pacer) {
    const TClock::TTime Before = PacerClock->Now();
    Pacer->WaitForSlot();
    // The fraction carries over: two waits of 16.6 ms add 16, then 17, to Clock and leave 0.2 ms.
    PacedRest += PacerClock->Now() - Before;
    const auto Whole = std::chrono::duration_cast<std::chrono::milliseconds>(PacedRest);
    Clock += static_cast<uint64_t>(Whole.count());
    PacedRest -= Whole;
    // Clock has already moved, so this only runs the callbacks now due, without another sleep.
    PassTo(Clock);
  }
  ++RepaintCount;
  if (ShownPicture == nullptr) return;
  if (KeepFrames) Frames.push_back(*ShownPicture);
  if (OnRepaint) OnRepaint(*ShownPicture);
}
