// Reading BMP files: the checks the decoder relies on, and the file read in one piece.
#include "graphics/BitmapFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "base/Faults.h"
#include "base/LittleEndian.h"
#include "graphics/ReadWatch.h"

namespace {

// The most pixels a bitmap file may decode to: 16 megapixels (4096 x 4096, 64 MB at 32 bits), over fifty
// times the 640 x 480 picture, room for any backdrop or sprite sheet. Compressed files describe far more
// than they hold, and "draw bitmap" decodes its file on every draw, so the bound is what keeps a few bytes
// from costing hundreds of megabytes and seconds each time.
constexpr int64_t MaxFilePixels = int64_t{1} << 24;

uint32_t Read16(const uint8_t* P) { return static_cast<uint32_t>(ReadLittle(P, 2)); }
uint32_t Read32(const uint8_t* P) { return static_cast<uint32_t>(ReadLittle(P, 4)); }

}  // namespace

void BitmapFault(const std::string& Name, const std::string& Reason) {
  throw TRunTimeFault("Cannot load bitmap \"" + Name + "\": " + Reason);
}

void CheckBmpHeaders(const uint8_t* Data, size_t Size, const std::string& Name) {
  if (Size == 0) BitmapFault(Name, "the file is empty");
  if (Size < 2 || Data[0] != 'B' || Data[1] != 'M') BitmapFault(Name, "not a BMP file (no \"BM\" signature)");
  if (Size < 18) BitmapFault(Name, "the file header is truncated");
  const uint32_t PixelOffset = Read32(Data + 10);
  const uint32_t HeaderSize = Read32(Data + 14);
  int64_t Width = 0;
  int64_t Height = 0;
  uint32_t Bits = 0;
  uint32_t Compression = 0;
  uint32_t ColorsUsed = 0;
  if (HeaderSize == 12) {
    if (Size < 14 + 12) BitmapFault(Name, "the bitmap header is truncated");
    Width = Read16(Data + 18);
    Height = static_cast<int16_t>(Read16(Data + 20));
    Bits = Read16(Data + 24);
  } else if (HeaderSize >= 16 && HeaderSize <= 124) {
    if (Size < 14 + static_cast<size_t>(HeaderSize) || Size < 14 + 20)
      BitmapFault(Name, "the bitmap header is truncated");
    Width = static_cast<int32_t>(Read32(Data + 18));
    Height = static_cast<int32_t>(Read32(Data + 22));
    Bits = Read16(Data + 28);
    Compression = HeaderSize >= 20 ? Read32(Data + 30) : 0;
    ColorsUsed = HeaderSize >= 36 ? Read32(Data + 46) : 0;
  } else {
    BitmapFault(Name, "unknown bitmap header size " + std::to_string(HeaderSize));
  }
  const int64_t Rows = Height < 0 ? -Height : Height;
  if (Width <= 0 || Rows == 0)
    BitmapFault(Name, "invalid size " + std::to_string(Width) + " x " + std::to_string(Height));
  if (Width > TBitmap::MaxSide || Rows > TBitmap::MaxSide || Width * Rows > MaxFilePixels)
    BitmapFault(Name, "size " + std::to_string(Width) + " x " + std::to_string(Rows) +
                          " is too large (a bitmap may have at most 16 megapixels, e.g. 4096 x 4096)");
  if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 16 && Bits != 24 && Bits != 32)
    BitmapFault(Name, "unsupported " + std::to_string(Bits) + " bits per pixel");
  const bool Rle = Compression == 1 || Compression == 2;
  if (Compression == 1 && Bits != 8) BitmapFault(Name, "RLE8 compression needs 8 bits per pixel");
  if (Compression == 2 && Bits != 4) BitmapFault(Name, "RLE4 compression needs 4 bits per pixel");
  if (Compression == 3 && Bits != 16 && Bits != 32)
    BitmapFault(Name, "bit fields need 16 or 32 bits per pixel");
  if (Compression > 3) BitmapFault(Name, "unsupported compression " + std::to_string(Compression));
  if (Height < 0 && Rle) BitmapFault(Name, "a top-down bitmap cannot be compressed");
  if (Bits <= 8 && ColorsUsed > (1u << Bits)) BitmapFault(Name, "too many palette colours");

  // Where the pixels begin: the header's offset, or right after the headers and the palette.
  uint64_t Start = PixelOffset;
  if (Start == 0) {
    const uint64_t Entry = HeaderSize == 12 ? 3 : 4;
    const uint64_t Colors = Bits <= 8 ? (ColorsUsed ? ColorsUsed : (1u << Bits)) : 0;
    Start = 14 + uint64_t{HeaderSize} + (Compression == 3 && HeaderSize == 40 ? 12 : 0) + Colors * Entry;
  }
  if (Start >= Size) BitmapFault(Name, "the pixel data is missing");
  if (!Rle) {
    const uint64_t RowBytes = ((static_cast<uint64_t>(Width) * Bits + 31) / 32) * 4;
    if (Start + RowBytes * static_cast<uint64_t>(Rows) > Size)
      BitmapFault(Name, "the pixel data is truncated");
  }
}

TBitmap LoadBitmapFile(const std::string& Path) {
  if (TReadWatch* Watch = CurrentReadWatch()) Watch->FileRead(Path);
  std::error_code Error;
  const auto Status = std::filesystem::status(Path, Error);
  if (!std::filesystem::exists(Status)) BitmapFault(Path, "the file does not exist");
  if (std::filesystem::is_directory(Status)) BitmapFault(Path, "it is a folder");
  const uintmax_t FileSize = std::filesystem::file_size(Path, Error);
  if (Error) BitmapFault(Path, Error.message());
  if (FileSize > MaxBitmapFileSize) BitmapFault(Path, "the file is too large");
  // Through stdio: a file stream would bring the locales' machinery into the page's player.
  std::FILE* File = std::fopen(Path.c_str(), "rb");
  if (!File) BitmapFault(Path, std::strerror(errno));
  std::vector<char> Data(static_cast<size_t>(FileSize));
  const bool Whole = std::fread(Data.data(), 1, Data.size(), File) == Data.size();
  std::fclose(File);
  if (!Whole) BitmapFault(Path, "the file cannot be read");
  return LoadBitmapData(Data.data(), Data.size(), Path);
}
