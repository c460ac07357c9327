// A 32-bit picture in memory: rows from the top, 4 bytes a pixel (blue, green, red, fourth byte).
#pragma once

#include <cstdint>
#include <vector>

class TBitmap {
 public:
  // Largest picture we agree to hold; larger sizes are refused before any allocation.
  static constexpr int MaxSide = 32768;
  static constexpr int64_t MaxPixels = int64_t{1} << 26;

  TBitmap() = default;  // empty, 0 x 0
  TBitmap(int Width, int Height);  // filled white

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Empty() const { return FWidth == 0 || FHeight == 0; }

  // Gives the bitmap a new size, every pixel white; a negative or absurd size is a run-time fault.
  void SetSize(int Width, int Height);
  // Takes the size and the pixels of Source.
  void Assign(const TBitmap& Source) { *this = Source; }

  // The bytes of one row, Width() * 4 of them; a row outside the bitmap is a run-time fault.
  uint8_t* ScanLine(int Row);
  const uint8_t* ScanLine(int Row) const;

  // Whole-buffer access for code that has already checked its bounds.
  uint8_t* Bits() { return FPixels.data(); }
  const uint8_t* Bits() const { return FPixels.data(); }
  int Stride() const { return FWidth * 4; }

  bool operator==(const TBitmap& Other) const = default;

 private:
  int FWidth = 0;
  int FHeight = 0;
  std::vector<uint8_t> FPixels;
};
