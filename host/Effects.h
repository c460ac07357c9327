// The pixel arithmetic of the fades and of shading, free of any window so that tests and benchmarks see it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/Bitmap.h"

// Frames of a fade: frame 0 is the background itself, frame FadeFrames is white.
inline constexpr int FadeFrames = 16;

// A picture byte darkened through a mask byte: a black mask byte keeps 255/256 of it, a white one 32/256.
constexpr uint8_t ShadeByte(uint8_t Mask, uint8_t Picture) {
  return static_cast<uint8_t>(((255 - ((7 * Mask) >> 3)) * Picture) >> 8);
}

// A background byte in fade frame Frame (0 to FadeFrames): Source + ((255 - Source) x Frame) div 16.
constexpr uint8_t FadeByte(uint8_t Source, int Frame) {
  return static_cast<uint8_t>(Source + ((255 - Source) * Frame) / FadeFrames);
}

// Shades Bytes bytes of a picture row in place, each through the byte of Mask at the same offset.
void ShadeRow(uint8_t* Picture, const uint8_t* Mask, size_t Bytes);

// Writes to Out the fade of Bytes bytes of Source for Frame (clamped to 0 to FadeFrames). Out and Source
// must not overlap.
void FadeRow(uint8_t* Out, const uint8_t* Source, size_t Bytes, int Frame);

// Fills all of Out with frame Frame of Background, pixel (c, r) from pixel (c, r). Pixels that Background
// does not cover (it may be smaller than Out, or empty) fade from opaque black: 0, 0, 0 and 255.
void FadeFrame(TBitmap& Out, const TBitmap& Background, int Frame);

// Shades Picture through Mask with the mask's top-left corner at (X, Y). Rows stop at AreaHeight (the image
// area's height) and at the picture's bottom; columns outside the picture are skipped. A mask with a row
// above the picture (Y below 0) is the bitmap's "Scan line index out of range" fault, raised before any
// pixel changes.
void ShadeBitmapAt(TBitmap& Picture, const TBitmap& Mask, int32_t X, int32_t Y, int AreaHeight);
