// The part of every window system that does not depend on the system: timer, waits, run loop, state.
#include "platform/WindowBase.h"

#include <algorithm>

void TWindowBase::SetClientSize(int Width, int Height) {
  ClientWidth = std::clamp(Width, 1, MaxClientSide);
  ClientHeight = std::clamp(Height, 1, MaxClientSide);
  Dirty = true;
}

void TWindowBase::StartTimer(int Milliseconds) {
  TimerDueAt = Ticks() + static_cast<uint64_t>(std::max(Milliseconds, 0));
  TimerOn = true;
}

void TWindowBase::ProcessMessages() {
  HandleEvents();
  if (!Closed && Events != nullptr) RunPosted();
  if (!Closed && TimerDue()) {
    TimerOn = false;
    DispatchTimer();
  }
  if (!Closed && Dirty && MayPresent()) {
    Dirty = false;
    Present();
  }
}

void TWindowBase::WaitMessage() {
  if (Closed || EventsPending()) return;
  if (!TimerOn) {
    Sleep(-1);
    return;
  }
  // A sleep of at most a second at a time: the timer is looked at again when it ends.
  const uint64_t Now = Ticks();
  if (Now < TimerDueAt) Sleep(static_cast<int>(std::min<uint64_t>(TimerDueAt - Now, 1000)));
}

void TWindowBase::WaitMessageTimeout(int Milliseconds) {
  if (Closed || EventsPending()) return;
  uint64_t Wait = static_cast<uint64_t>(std::max(Milliseconds, 0));
  if (TimerOn) {
    const uint64_t Now = Ticks();
    Wait = std::min(Wait, TimerDueAt > Now ? TimerDueAt - Now : 0);
  }
  if (Wait > 0) Sleep(static_cast<int>(std::min<uint64_t>(Wait, 1000)));
}

void TWindowBase::Run() {
  Show();
  while (!Closed) {
    ProcessMessages();
    WaitMessage();
  }
}
