// The player's SDL window system, its error box and the mapping of SDL's keys to the window's key codes.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Window.h"

// The window system of the player: an SDL window. Failure to open the display is a TRunTimeFault.
std::unique_ptr<TWindowSystem> CreateSdlWindowSystem();

// The player's error box runs as a process of its own: the player started with this first argument and
// the text as the second, which shows the box and exits with code 0 once it is dismissed (1 when it could
// not show it).
inline constexpr char ErrorBoxArgument[] = "--error-box";
[[noreturn]] void ShowErrorBoxAndExit(const char* Text);

// The code of a key that has no Windows virtual-key code (Undo, Find, Again, Power, the keypad's letters...):
// 255, the code Windows itself gives such keys. Every key that goes down counts, so none may be 0.
inline constexpr uint16_t KeyWithoutCode = 255;

// The Windows virtual-key code of an SDL key (keycode first, the physical scancode for keys whose
// keycode has no code); KeyWithoutCode for keys without one. Never 0.
uint16_t VirtualKeyOf(int SdlKeycode, int SdlScancode);
