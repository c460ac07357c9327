// A 32-bit picture in memory: rows from the top, 4 bytes a pixel (blue, green, red, fourth byte).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/Rect.h"

// One pixel as the rows hold it.
struct TPixel {
  uint8_t B = 0;
  uint8_t G = 0;
  uint8_t R = 0;
  uint8_t A = 0;  // the fourth byte: kept, never blended
  bool operator==(const TPixel&) const = default;
};
static_assert(sizeof(TPixel) == 4, "a row is an array of pixels with no padding");

class TBitmap {
 public:
  // Largest picture we agree to hold; larger sizes are refused before any allocation.
  static constexpr int MaxSide = 32768;
  static constexpr int64_t MaxPixels = int64_t{1} << 26;
  static constexpr int BytesPerPixel = sizeof(TPixel);

  TBitmap() = default;             // empty, 0 x 0
  TBitmap(int Width, int Height);  // filled white

  int Width() const { return PixelWidth; }
  int Height() const { return PixelHeight; }
  bool Empty() const { return PixelWidth == 0 || PixelHeight == 0; }
  // The pixels the bitmap covers, from (0, 0): where every copy to or from it is clipped.
  TRect Rect() const { return {0, 0, PixelWidth, PixelHeight}; }

  // Gives the bitmap a new size, every pixel white; a negative or absurd size is a run-time fault.
  void SetSize(int Width, int Height);
  // Takes the size and the pixels of Source.
  void Assign(const TBitmap& Source) { *this = Source; }

  // The bytes of one row, Width() * BytesPerPixel of them; a row outside the bitmap is a run-time fault.
  uint8_t* ScanLine(int Row);
  const uint8_t* ScanLine(int Row) const;
  // The pixels of one row; a row outside the bitmap is a run-time fault, as for ScanLine.
  std::span<TPixel> Row(int Row);
  std::span<const TPixel> Row(int Row) const;

  // Whole-buffer access for code that has already checked its bounds.
  uint8_t* Bits() { return reinterpret_cast<uint8_t*>(Pixels.data()); }
  const uint8_t* Bits() const { return reinterpret_cast<const uint8_t*>(Pixels.data()); }
  int Stride() const { return PixelWidth * BytesPerPixel; }

  bool operator==(const TBitmap& Other) const = default;

 private:
  int PixelWidth = 0;
  int PixelHeight = 0;
  std::vector<TPixel> Pixels;
};

// Picture resampled to Width x Height (both at least 1): each pixel the average of those it covers,
// sampled on a grid of at most 8 x 8 a cell for large pictures, or repeated when the picture is smaller;
// opaque. An empty picture gives the size in black.
TBitmap Resampled(const TBitmap& Picture, int Width, int Height);
