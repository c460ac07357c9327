// A rectangle of picture pixels, shared by the drawing surface and the host's dialog state.
#pragma once

#include <cstdint>

// Right and Bottom are exclusive where a rectangle is filled or copied.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};
