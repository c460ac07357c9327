// A 32-bit picture in memory.
#include "platform/Bitmap.h"

#include <string>

#include "platform/RunTime.h"

// Holds the pixels in one block that SetSize checks, sizes and fills, and ScanLine hands out by
// row; a new size can move the block, so row pointers taken before it must be dropped.
TBitmap::TBitmap(int Width, int Height) { SetSize(Width, Height); }

void TBitmap::SetSize(int Width, int Height) {
  // Both sides can pass while the area fails: 32768 x 2048 just fits, 32768 x 2049 does not.
  // Throwing before the fields change keeps the old picture.
  if (Width < 0 || Height < 0 || Width > MaxSide || Height > MaxSide ||
      int64_t{Width} * Height > MaxPixels) {
    throw TRunTimeFault("Bitmap size " + std::to_string(Width) + " x " + std::to_string(Height) +
                        " is out of range");
  }
  FWidth = Width;
  FHeight = Height;
  FPixels.assign(static_cast<size_t>(Width) * static_cast<size_t>(Height) * 4, 255);
}

uint8_t* TBitmap::ScanLine(int Row) {
  if (Row < 0 || Row >= FHeight) throw TRunTimeFault("Scan line index out of range");
  return FPixels.data() + static_cast<size_t>(Row) * Stride();
}

const uint8_t* TBitmap::ScanLine(int Row) const {
  if (Row < 0 || Row >= FHeight) throw TRunTimeFault("Scan line index out of range");
  return FPixels.data() + static_cast<size_t>(Row) * Stride();
}
