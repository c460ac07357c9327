// What every window system shares: the timer's fault handling and the lone Alt.
#include "platform/Window.h"

#include <exception>

void TWindowSystem::DispatchTimer() {
  if (Events == nullptr) return;
  // A fault ends the run the tick started; the window lives on. TProcessExit is no std::exception and
  // goes on up to whoever runs the loop.
  try {
    Events->TimerTick();
  } catch (const std::exception& Fault) {
    ShowError(Fault.what());
  }
}

namespace {

constexpr uint16_t KeyAlt = 18;

}  // namespace

void TWindowSystem::DispatchKeyDown(uint16_t Key, TShiftState Shift, bool Repeat) {
  if (Key == KeyAlt) {
    if (!Repeat) AltAlone = true;
    return;
  }
  AltAlone = false;
  if (Events != nullptr) Events->KeyDown(Key, Shift);
}

void TWindowSystem::DispatchKeyUp(uint16_t Key) {
  if (Key != KeyAlt || !AltAlone) return;
  AltAlone = false;
  if (Events != nullptr) Events->KeyDown(KeyAlt, {.Alt = true});
}
