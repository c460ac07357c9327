// Builds small BMP files in memory for the tests: every pixel depth, top-down rows, RLE and bit fields.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "base/Bitmap.h"

namespace bmptest {

// Colours whose components survive 5-bit storage exactly, so every depth can show them unchanged.
struct TRgb {
  uint8_t R, G, B;
};
inline const TRgb Palette[4] = {{0, 0, 255}, {255, 0, 255}, {0, 255, 0}, {255, 255, 255}};

enum class TEncoding { Plain, Rle, BitFields };

struct TBmpSpec {
  int Bits = 24;
  bool TopDown = false;
  TEncoding Encoding = TEncoding::Plain;
};

// The test picture: Width x Height pixels whose palette index follows a diagonal pattern, limited to the
// colours the depth can hold (two for 1 bit).
inline int IndexAt(int X, int Y, int Bits) { return (X + 2 * Y) % (Bits == 1 ? 2 : 4); }

// The picture LoadBitmapFile should give for the test pattern.
inline TBitmap ExpectedPicture(int Width, int Height, int Bits) {
  TBitmap Picture(Width, Height);
  for (int Y = 0; Y < Height; ++Y) {
    for (int X = 0; X < Width; ++X) {
      const TRgb C = Palette[IndexAt(X, Y, Bits)];
      uint8_t* P = Picture.ScanLine(Y) + X * 4;
      P[0] = C.B;
      P[1] = C.G;
      P[2] = C.R;
      P[3] = 255;
    }
  }
  return Picture;
}

inline void Put16(std::string& Out, uint32_t V) {
  Out.push_back(static_cast<char>(V & 255));
  Out.push_back(static_cast<char>((V >> 8) & 255));
}
inline void Put32(std::string& Out, uint32_t V) {
  Put16(Out, V & 0xFFFF);
  Put16(Out, V >> 16);
}

// One row of pixel data in the file's layout (uncompressed, padded to 4 bytes, or RLE-encoded).
inline std::string EncodeRow(int Width, int Y, const TBmpSpec& Spec) {
  std::string Row;
  if (Spec.Encoding == TEncoding::Rle) {
    // Runs of equal indices as (count, index) pairs; RLE4 repeats the index in both nibbles.
    for (int X = 0; X < Width;) {
      int Run = 1;
      while (X + Run < Width && Run < 255 && IndexAt(X + Run, Y, Spec.Bits) == IndexAt(X, Y, Spec.Bits))
        ++Run;
      const int Index = IndexAt(X, Y, Spec.Bits);
      Row.push_back(static_cast<char>(Run));
      Row.push_back(static_cast<char>(Spec.Bits == 4 ? (Index << 4) | Index : Index));
      X += Run;
    }
    Row.append("\0\0", 2);  // end of line
    return Row;
  }
  uint32_t Accumulator = 0;
  int Filled = 0;
  for (int X = 0; X < Width; ++X) {
    const int Index = IndexAt(X, Y, Spec.Bits);
    const TRgb C = Palette[Index];
    switch (Spec.Bits) {
      case 1:
      case 4:
      case 8:
        Accumulator = (Accumulator << Spec.Bits) | static_cast<uint32_t>(Index);
        Filled += Spec.Bits;
        if (Filled == 8) {
          Row.push_back(static_cast<char>(Accumulator));
          Accumulator = 0;
          Filled = 0;
        }
        break;
      case 16:
        Put16(Row, ((C.R >> 3) << 10) | ((C.G >> 3) << 5) | (C.B >> 3));
        break;
      case 24:
        Row += {static_cast<char>(C.B), static_cast<char>(C.G), static_cast<char>(C.R)};
        break;
      case 32:
        if (Spec.Encoding == TEncoding::BitFields)  // red in the low byte: masks 0xFF, 0xFF00, 0xFF0000
          Put32(Row, C.R | (C.G << 8) | (C.B << 16));
        else
          Put32(Row, C.B | (C.G << 8) | (C.R << 16));
        break;
    }
  }
  if (Filled > 0) Row.push_back(static_cast<char>(Accumulator << (8 - Filled)));
  while (Row.size() % 4 != 0) Row.push_back('\0');
  return Row;
}

inline std::string MakeBmp(int Width, int Height, const TBmpSpec& Spec) {
  std::string Pixels;
  for (int I = 0; I < Height; ++I) Pixels += EncodeRow(Width, Spec.TopDown ? I : Height - 1 - I, Spec);
  if (Spec.Encoding == TEncoding::Rle) Pixels.append("\0\1", 2);  // end of bitmap

  std::string Extra;  // palette or bit masks
  const int Colors = Spec.Bits <= 8 ? (1 << Spec.Bits) : 0;
  for (int I = 0; I < Colors; ++I) {
    const TRgb C = Palette[I % 4];
    Extra += {static_cast<char>(C.B), static_cast<char>(C.G), static_cast<char>(C.R), '\0'};
  }
  if (Spec.Encoding == TEncoding::BitFields) {
    Put32(Extra, 0x000000FF);
    Put32(Extra, 0x0000FF00);
    Put32(Extra, 0x00FF0000);
  }
  uint32_t Compression = 0;
  if (Spec.Encoding == TEncoding::Rle) Compression = Spec.Bits == 8 ? 1 : 2;
  if (Spec.Encoding == TEncoding::BitFields) Compression = 3;

  std::string File = "BM";
  const uint32_t Offset = 14 + 40 + static_cast<uint32_t>(Extra.size());
  Put32(File, Offset + static_cast<uint32_t>(Pixels.size()));
  Put32(File, 0);
  Put32(File, Offset);
  Put32(File, 40);
  Put32(File, static_cast<uint32_t>(Width));
  Put32(File, static_cast<uint32_t>(Spec.TopDown ? -Height : Height));
  Put16(File, 1);
  Put16(File, static_cast<uint32_t>(Spec.Bits));
  Put32(File, Compression);
  Put32(File, static_cast<uint32_t>(Pixels.size()));
  Put32(File, 2835);
  Put32(File, 2835);
  Put32(File, 0);
  Put32(File, 0);
  return File + Extra + Pixels;
}

// A plain 24-bit file of the given picture (fourth bytes dropped).
inline std::string MakeBmp(const TBitmap& Picture) {
  std::string Pixels;
  for (int Y = Picture.Height() - 1; Y >= 0; --Y) {
    const uint8_t* P = Picture.ScanLine(Y);
    std::string Row;
    for (int X = 0; X < Picture.Width(); ++X) Row.append(reinterpret_cast<const char*>(P + X * 4), 3);
    while (Row.size() % 4 != 0) Row.push_back('\0');
    Pixels += Row;
  }
  std::string File = "BM";
  Put32(File, 54 + static_cast<uint32_t>(Pixels.size()));
  Put32(File, 0);
  Put32(File, 54);
  Put32(File, 40);
  Put32(File, static_cast<uint32_t>(Picture.Width()));
  Put32(File, static_cast<uint32_t>(Picture.Height()));
  Put16(File, 1);
  Put16(File, 24);
  for (int I = 0; I < 6; ++I) Put32(File, 0);
  return File + Pixels;
}

}  // namespace bmptest

// Readable failures: the size and the first pixel that differs.
inline void PrintTo(const TBitmap& Bitmap, std::ostream* Out) {
  *Out << Bitmap.Width() << " x " << Bitmap.Height() << " [";
  for (int I = 0; I < Bitmap.Width() * Bitmap.Height() && I < 8; ++I) {
    const uint8_t* P = Bitmap.Bits() + I * 4;
    *Out << (I ? " " : "") << int(P[0]) << "," << int(P[1]) << "," << int(P[2]) << "," << int(P[3]);
  }
  *Out << (Bitmap.Width() * Bitmap.Height() > 8 ? " ...]" : "]");
}
