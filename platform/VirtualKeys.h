// The Windows virtual-key codes the player itself acts on; every other code only goes to the script.
#pragma once

#include <cstdint>

namespace VirtualKey {

// These have the type of the Key that KeyDown and KeyUp receive, so they compare with it directly;
// 0 stays free because TWindowSystem uses it for no lone key.
inline constexpr uint16_t Enter = 13;
inline constexpr uint16_t Shift = 16;
inline constexpr uint16_t Ctrl = 17;
// Window.cpp tests for a lone Alt against its own KeyAlt, also 18, so the two values must stay
// equal.
inline constexpr uint16_t Alt = 18;
inline constexpr uint16_t Escape = 27;
inline constexpr uint16_t Space = 32;
inline constexpr uint16_t PageUp = 33;
inline constexpr uint16_t PageDown = 34;
inline constexpr uint16_t End = 35;
inline constexpr uint16_t Home = 36;
inline constexpr uint16_t Left = 37;
inline constexpr uint16_t Up = 38;
inline constexpr uint16_t Right = 39;
inline constexpr uint16_t Down = 40;
inline constexpr uint16_t Delete = 46;
// Function key n is 111 + n, so F5 is 116.
inline constexpr uint16_t F1 = 112;
inline constexpr uint16_t F2 = 113;
inline constexpr uint16_t F3 = 114;
inline constexpr uint16_t F4 = 115;
inline constexpr uint16_t F5 = 116;
inline constexpr uint16_t F6 = 117;
inline constexpr uint16_t F7 = 118;
inline constexpr uint16_t F8 = 119;
inline constexpr uint16_t F9 = 120;
// 121, which would be F10, has no constant here, so the run steps from 120 to 122.
inline constexpr uint16_t F11 = 122;
inline constexpr uint16_t F12 = 123;

}  // namespace VirtualKey
