// A 32-bit picture in memory.
#include "base/Bitmap.h"

#include <string>

#include "base/Faults.h"

TBitmap::TBitmap(int Width, int Height) { SetSize(Width, Height); }

void TBitmap::SetSize(int Width, int Height) {
  if (Width < 0 || Height < 0 || Width > MaxSide || Height > MaxSide || int64_t{Width} * Height > MaxPixels) {
    throw TRunTimeFault("Bitmap size " + std::to_string(Width) + " x " + std::to_string(Height) +
                        " is out of range");
  }
  FWidth = Width;
  FHeight = Height;
  FPixels.assign(static_cast<size_t>(Width) * static_cast<size_t>(Height), TPixel{255, 255, 255, 255});
}

std::span<TPixel> TBitmap::Row(int Row) {
  if (Row < 0 || Row >= FHeight) throw TRunTimeFault("Scan line index out of range");
  return {FPixels.data() + static_cast<size_t>(Row) * static_cast<size_t>(FWidth),
          static_cast<size_t>(FWidth)};
}

std::span<const TPixel> TBitmap::Row(int Row) const {
  if (Row < 0 || Row >= FHeight) throw TRunTimeFault("Scan line index out of range");
  return {FPixels.data() + static_cast<size_t>(Row) * static_cast<size_t>(FWidth),
          static_cast<size_t>(FWidth)};
}

// The bytes of a row are the object representation of its pixels.
uint8_t* TBitmap::ScanLine(int Row) { return reinterpret_cast<uint8_t*>(this->Row(Row).data()); }

const uint8_t* TBitmap::ScanLine(int Row) const {
  return reinterpret_cast<const uint8_t*>(this->Row(Row).data());
}
