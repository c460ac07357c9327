// The part of every window system that does not depend on the system: waits, run loop, state.
#include "platform/WindowBase.h"

#include <algorithm>

void TWindowBase::SetClientSize(int Width, int Height) {
  ClientWidth = std::clamp(Width, 1, MaxClientSide);
  ClientHeight = std::clamp(Height, 1, MaxClientSide);
  Dirty = true;
}

void TWindowBase::ProcessMessages() { Turn(false); }

bool TWindowBase::Turn(bool WithIdle) {
  HandleEvents();
  if (!Closed && Events != nullptr) RunPosted();
  // Idle before the repaint: what it starts (the script's run) draws the window's first picture, and
  // the window shows its own colour until then.
  const bool Busy = WithIdle && !Closed && DispatchIdle();
  if (!Closed && Dirty && MayPresent()) {
    Dirty = false;
    Present();
  }
  return Busy;
}

void TWindowBase::WaitMessage() {
  if (Closed || EventsPending()) return;
  Sleep(-1);
}

void TWindowBase::WaitMessageTimeout(int Milliseconds) {
  if (Closed || EventsPending()) return;
  const uint64_t Wait = static_cast<uint64_t>(std::max(Milliseconds, 0));
  if (Wait > 0) Sleep(static_cast<int>(std::min<uint64_t>(Wait, 1000)));
}

void TWindowBase::Run() {
  Show();
  while (!Closed) {
    if (Turn(true) || Closed) continue;
    if (LoopMayEnd()) return;
    WaitMessage();
  }
}
