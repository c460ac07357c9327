// BMP file bytes written from pictures.
#include "base/BmpFile.h"

#include "base/LittleEndian.h"

// Lays out BMP files in memory. BmpHeader packs the two headers field by field in the order the
// format fixes, so no call can change places, and adds up the pixel offset and the file size from
// the byte counts it is given. EncodeBmp builds the pixel bytes first because the header needs
// their length.
std::string BmpHeader(int32_t Width, int32_t Height, int Bits, uint32_t Compression, size_t PaletteBytes,
                      size_t PixelBytes) {
  constexpr uint32_t HeadersBytes = 14 + 40;
  constexpr uint32_t PixelsPerMetre = 3780;  // 96 dots an inch
  const uint32_t Offset = HeadersBytes + static_cast<uint32_t>(PaletteBytes);
  std::string Header = "BM";
  PutLittle(Header, Offset + static_cast<uint32_t>(PixelBytes), 4);
  PutLittle(Header, 0, 4);
  PutLittle(Header, Offset, 4);
  PutLittle(Header, 40, 4);
  PutLittle(Header, static_cast<uint32_t>(Width), 4);
  PutLittle(Header, static_cast<uint32_t>(Height), 4);
  PutLittle(Header, 1, 2);
  PutLittle(Header, static_cast<uint32_t>(Bits), 2);
  PutLittle(Header, Compression, 4);
  PutLittle(Header, static_cast<uint32_t>(PixelBytes), 4);
  PutLittle(Header, PixelsPerMetre, 4);
  PutLittle(Header, PixelsPerMetre, 4);
  PutLittle(Header, 0, 4);  // colours used: all the depth holds
  PutLittle(Header, 0, 4);  // important colours: all
  return Header;
}

std::string EncodeBmp(const TBitmap& Picture) {
  // Three bytes a pixel, rounded up to a multiple of 4: a width of 5 gives 15 bytes, stored as 16
  // with one zero byte ending the row.
  const size_t RowBytes = (static_cast<size_t>(Picture.Width()) * 3 + 3) & ~size_t{3};
  std::string Pixels;
  Pixels.reserve(RowBytes * static_cast<size_t>(Picture.Height()));
  for (int Y = Picture.Height() - 1; Y >= 0; --Y) {
    for (const TPixel& P : Picture.Row(Y))
      Pixels += {static_cast<char>(P.B), static_cast<char>(P.G), static_cast<char>(P.R)};
    Pixels.append(RowBytes - static_cast<size_t>(Picture.Width()) * 3, '\0');
  }
  return BmpHeader(Picture.Width(), Picture.Height(), 24, 0, 0, Pixels.size()) + Pixels;
}
