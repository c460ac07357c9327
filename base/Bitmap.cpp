// A 32-bit picture in memory.
#include "base/Bitmap.h"

#include <algorithm>
#include <string>

#include "base/Faults.h"

// Holds the pixels in one contiguous buffer, row after row, and hands them out a row at a time.
// SetSize changes the dimensions and the buffer together, Row turns an index into a checked slice
// of that buffer, and ScanLine gives the same slice as bytes. Resampled reads its source and fills
// its result through ScanLine, so both go through the same check.
TBitmap::TBitmap(int Width, int Height) { SetSize(Width, Height); }

void TBitmap::SetSize(int Width, int Height) {
  // Checked before any member changes, so a refused size leaves the bitmap as it was. 32768 x 2048
  // is exactly MaxPixels and passes; 32768 x 2049 does not.
  if (Width < 0 || Height < 0 || Width > MaxSide || Height > MaxSide || int64_t{Width} * Height > MaxPixels) {
    throw TRunTimeFault("Bitmap size " + std::to_string(Width) + " x " + std::to_string(Height) +
                        " is out of range");
  }
  PixelWidth = Width;
  PixelHeight = Height;
  Pixels.assign(static_cast<size_t>(Width) * static_cast<size_t>(Height), TPixel{255, 255, 255, 255});
}

std::span<TPixel> TBitmap::Row(int Row) {
  if (Row < 0 || Row >= PixelHeight) throw TRunTimeFault("Scan line index out of range");
  return {Pixels.data() + static_cast<size_t>(Row) * static_cast<size_t>(PixelWidth),
          static_cast<size_t>(PixelWidth)};
}

std::span<const TPixel> TBitmap::Row(int Row) const {
  if (Row < 0 || Row >= PixelHeight) throw TRunTimeFault("Scan line index out of range");
  return {Pixels.data() + static_cast<size_t>(Row) * static_cast<size_t>(PixelWidth),
          static_cast<size_t>(PixelWidth)};
}

// The bytes of a row are the object representation of its pixels.
uint8_t* TBitmap::ScanLine(int Row) { return reinterpret_cast<uint8_t*>(this->Row(Row).data()); }

const uint8_t* TBitmap::ScanLine(int Row) const {
  return reinterpret_cast<const uint8_t*>(this->Row(Row).data());
}

TBitmap Resampled(const TBitmap& Picture, int Width, int Height) {
  TBitmap Small(Width, Height);
  if (Picture.Empty()) return Small;
  for (int Y = 0; Y < Height; ++Y) {
    // The source rows this row covers, Bottom exclusive. Shrinking 5 rows to 2 gives 0-1 and 2-4.
    // Enlarging 2 to 4 would leave some spans empty, and Count zero, without the max; with it the
    // rows read are 0, 0, 1, 1.
    const int Top = static_cast<int>(int64_t{Y} * Picture.Height() / Height);
    const int Bottom = std::max(Top + 1, static_cast<int>(int64_t{Y + 1} * Picture.Height() / Height));
    for (int X = 0; X < Width; ++X) {
      const int Left = static_cast<int>(int64_t{X} * Picture.Width() / Width);
      const int Right = std::max(Left + 1, static_cast<int>(int64_t{X + 1} * Picture.Width() / Width));
      // Bounds the work in large cells: a span of 16 pixels is read at every second one, 8
      // samples, while a shorter span is read whole.
      const int StepX = std::max(1, (Right - Left) / 8);
      const int StepY = std::max(1, (Bottom - Top) / 8);
      uint64_t Sum[3] = {};
      uint64_t Count = 0;
      for (int Row = Top; Row < Bottom; Row += StepY)
        for (int Column = Left; Column < Right; Column += StepX) {
          const uint8_t* P = Picture.ScanLine(Row) + static_cast<size_t>(Column) * 4;
          for (int C = 0; C < 3; ++C) Sum[C] += P[C];
          ++Count;
        }
      uint8_t* To = Small.ScanLine(Y) + static_cast<size_t>(X) * 4;
      for (int C = 0; C < 3; ++C) To[C] = static_cast<uint8_t>(Sum[C] / Count);
      To[3] = 255;
    }
  }
  return Small;
}
