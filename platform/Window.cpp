// What every window system shares: the idle run's fault handling, the lone Alt and the tasks posted from
// other threads.
#include "platform/Window.h"

#include <exception>
#include <utility>

bool TWindowSystem::DispatchIdle() {
  if (Events == nullptr) return false;
  // A fault ends the run Idle started; the window lives on. TProcessExit is no std::exception and goes on
  // up to whoever runs the loop.
  try {
    return Events->Idle();
  } catch (const std::exception& Fault) {
    ShowFault(Fault);
    return false;
  }
}

namespace {

constexpr uint16_t KeyAlt = 18;

}  // namespace

void TWindowSystem::DispatchKeyDown(uint16_t Key, TShiftState Shift, bool Repeat) {
  // A repeat is no new press; a repeat of another key tells that it is held beside.
  if (!Repeat) {
    LoneKey = Key;
    LoneSince = Ticks();
  } else if (Key != LoneKey) {
    LoneKey = 0;
  }
  if (Key == KeyAlt) {
    if (!Repeat) AltAlone = true;
    return;
  }
  AltAlone = false;
  if (Events != nullptr) Events->KeyDown(Key, Shift);
}

void TWindowSystem::DispatchKeyUp(uint16_t Key) {
  if (Key == LoneKey) LoneKey = 0;
  if (Key == KeyAlt && AltAlone) {
    AltAlone = false;
    if (Events != nullptr) Events->KeyDown(KeyAlt, {.Alt = true});
  }
  if (Events != nullptr) Events->KeyUp(Key);
}

std::optional<uint64_t> TWindowSystem::HeldAloneSince(uint16_t Key) const {
  if (Key == 0 || Key != LoneKey || InputWaiting()) return std::nullopt;
  return LoneSince;
}

void TWindowSystem::Post(std::function<void()> Task) {
  {
    const std::lock_guard Guard(PostedLock);
    Posted.push_back(std::move(Task));
  }
  Wake();
}

bool TWindowSystem::HasPosted() const {
  const std::lock_guard Guard(PostedLock);
  return !Posted.empty();
}

void TWindowSystem::RunPosted() {
  // One at a time, the lock released while a task runs: a task may post, and may throw past the rest,
  // which then wait for the next ProcessMessages.
  for (;;) {
    std::function<void()> Task;
    {
      const std::lock_guard Guard(PostedLock);
      if (Posted.empty()) return;
      Task = std::move(Posted.front());
      Posted.pop_front();
    }
    Task();
  }
}
