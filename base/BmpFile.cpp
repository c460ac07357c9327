// BMP file bytes written from pictures.
#include "base/BmpFile.h"

namespace {

// Builds a BMP file in memory as a string of bytes. Put appends a number lowest byte first,
// whatever the machine's own order, so the order of the calls in BmpHeader is the layout of the
// headers. EncodeBmp makes the pixel bytes first, because the header in front of them records
// their size.
void Put(std::string& Out, uint32_t Value, int Bytes) {
  for (int I = 0; I < Bytes; ++I) Out.push_back(static_cast<char>((Value >> (8 * I)) & 255));
}

}  // namespace

std::string BmpHeader(int32_t Width, int32_t Height, int Bits, uint32_t Compression, size_t PaletteBytes,
                      size_t PixelBytes) {
  constexpr uint32_t HeadersBytes = 14 + 40;
  constexpr uint32_t PixelsPerMetre = 3780;  // 96 dots an inch
  const uint32_t Offset = HeadersBytes + static_cast<uint32_t>(PaletteBytes);
  std::string Header = "BM";
  Put(Header, Offset + static_cast<uint32_t>(PixelBytes), 4);
  Put(Header, 0, 4);
  Put(Header, Offset, 4);
  Put(Header, 40, 4);
  Put(Header, static_cast<uint32_t>(Width), 4);
  // A negative height keeps its two's complement bits in the cast, so the sign reaches the file.
  Put(Header, static_cast<uint32_t>(Height), 4);
  Put(Header, 1, 2);
  Put(Header, static_cast<uint32_t>(Bits), 2);
  Put(Header, Compression, 4);
  Put(Header, static_cast<uint32_t>(PixelBytes), 4);
  Put(Header, PixelsPerMetre, 4);
  Put(Header, PixelsPerMetre, 4);
  Put(Header, 0, 4);  // colours used: all the depth holds
  Put(Header, 0, 4);  // important colours: all
  return Header;
}

std::string EncodeBmp(const TBitmap& Picture) {
  // Rounds the row up to a multiple of 4: 5 pixels take 15 bytes, (15 + 3) & ~3 is 16, and one
  // zero byte is appended.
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
