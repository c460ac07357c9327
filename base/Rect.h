// A rectangle of picture pixels, shared by the drawing surface, the bitmap and the host's dialog state.
#pragma once

#include <algorithm>
#include <cstdint>

// Right and Bottom are exclusive where a rectangle is filled or copied. A rectangle with Right <= Left or
// Bottom <= Top covers no pixel, whatever its corners.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  bool operator==(const TRect&) const = default;

  // Computed in 64 bits: a script may give any corners.
  int64_t Width() const { return int64_t{Right} - Left; }
  int64_t Height() const { return int64_t{Bottom} - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }

  // The rectangle of the given corners, each pinned to the 32-bit range. Corners derived from a script's
  // numbers may leave that range; anything that far out lies outside every bitmap, so the pinned
  // rectangle covers exactly the same pixels of any bitmap.
  static TRect Pinned(int64_t Left, int64_t Top, int64_t Right, int64_t Bottom) {
    return {Pin(Left), Pin(Top), Pin(Right), Pin(Bottom)};
  }
  static int32_t Pin(int64_t Value) {
    return static_cast<int32_t>(std::clamp<int64_t>(Value, INT32_MIN, INT32_MAX));
  }

  // The pixels both rectangles cover; empty (and then of no particular corners) when they do not meet.
  TRect Intersected(const TRect& Other) const {
    return {std::max(Left, Other.Left), std::max(Top, Other.Top), std::min(Right, Other.Right),
            std::min(Bottom, Other.Bottom)};
  }
};
