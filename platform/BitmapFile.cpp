// Reading Windows BMP files through SDL's reader, after our own sanity checks, and writing PNG with libpng.
#include "platform/BitmapFile.h"

#include <SDL.h>
#include <png.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/Faults.h"

namespace {

// Files beyond this size are not bitmaps a presentation would use; refusing them keeps memory bounded.
constexpr uintmax_t MaxFileSize = uintmax_t{512} << 20;

// The most pixels a bitmap file may decode to: 16 megapixels (4096 x 4096, 64 MB at 32 bits), over fifty
// times the 640 x 480 picture, room for any backdrop or sprite sheet. Compressed files describe far more
// than they hold, and "draw bitmap" decodes its file on every draw, so the bound is what keeps a few bytes
// from costing hundreds of megabytes and seconds each time.
constexpr int64_t MaxFilePixels = int64_t{1} << 24;

[[noreturn]] void Fail(const std::string& Name, const std::string& Reason) {
  throw TRunTimeFault("Cannot load bitmap \"" + Name + "\": " + Reason);
}

uint32_t Read16(const uint8_t* P) { return P[0] | (P[1] << 8); }
uint32_t Read32(const uint8_t* P) {
  return P[0] | (P[1] << 8) | (P[2] << 16) | (static_cast<uint32_t>(P[3]) << 24);
}

// Checks what SDL's reader would trust blindly: the headers, the dimensions (before anything is allocated
// for them) and, where the layout fixes it, that the pixel data is all there.
void CheckHeaders(const uint8_t* Data, size_t Size, const std::string& Name) {
  if (Size == 0) Fail(Name, "the file is empty");
  if (Size < 2 || Data[0] != 'B' || Data[1] != 'M') Fail(Name, "not a BMP file (no \"BM\" signature)");
  if (Size < 18) Fail(Name, "the file header is truncated");
  const uint32_t PixelOffset = Read32(Data + 10);
  const uint32_t HeaderSize = Read32(Data + 14);
  int64_t Width = 0;
  int64_t Height = 0;
  uint32_t Bits = 0;
  uint32_t Compression = 0;
  uint32_t ColorsUsed = 0;
  if (HeaderSize == 12) {
    if (Size < 14 + 12) Fail(Name, "the bitmap header is truncated");
    Width = Read16(Data + 18);
    Height = static_cast<int16_t>(Read16(Data + 20));
    Bits = Read16(Data + 24);
  } else if (HeaderSize >= 16 && HeaderSize <= 124) {
    if (Size < 14 + static_cast<size_t>(HeaderSize) || Size < 14 + 20)
      Fail(Name, "the bitmap header is truncated");
    Width = static_cast<int32_t>(Read32(Data + 18));
    Height = static_cast<int32_t>(Read32(Data + 22));
    Bits = Read16(Data + 28);
    Compression = HeaderSize >= 20 ? Read32(Data + 30) : 0;
    ColorsUsed = HeaderSize >= 36 ? Read32(Data + 46) : 0;
  } else {
    Fail(Name, "unknown bitmap header size " + std::to_string(HeaderSize));
  }
  const int64_t Rows = Height < 0 ? -Height : Height;
  if (Width <= 0 || Rows == 0)
    Fail(Name, "invalid size " + std::to_string(Width) + " x " + std::to_string(Height));
  if (Width > TBitmap::MaxSide || Rows > TBitmap::MaxSide || Width * Rows > MaxFilePixels)
    Fail(Name, "size " + std::to_string(Width) + " x " + std::to_string(Rows) +
                   " is too large (a bitmap may have at most 16 megapixels, e.g. 4096 x 4096)");
  if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 16 && Bits != 24 && Bits != 32)
    Fail(Name, "unsupported " + std::to_string(Bits) + " bits per pixel");
  const bool Rle = Compression == 1 || Compression == 2;
  if (Compression == 1 && Bits != 8) Fail(Name, "RLE8 compression needs 8 bits per pixel");
  if (Compression == 2 && Bits != 4) Fail(Name, "RLE4 compression needs 4 bits per pixel");
  if (Compression == 3 && Bits != 16 && Bits != 32) Fail(Name, "bit fields need 16 or 32 bits per pixel");
  if (Compression > 3) Fail(Name, "unsupported compression " + std::to_string(Compression));
  if (Height < 0 && Rle) Fail(Name, "a top-down bitmap cannot be compressed");
  if (Bits <= 8 && ColorsUsed > (1u << Bits)) Fail(Name, "too many palette colours");

  // Where the pixels begin: the header's offset, or right after the headers and the palette.
  uint64_t Start = PixelOffset;
  if (Start == 0) {
    const uint64_t Entry = HeaderSize == 12 ? 3 : 4;
    const uint64_t Colors = Bits <= 8 ? (ColorsUsed ? ColorsUsed : (1u << Bits)) : 0;
    Start = 14 + uint64_t{HeaderSize} + (Compression == 3 && HeaderSize == 40 ? 12 : 0) + Colors * Entry;
  }
  if (Start >= Size) Fail(Name, "the pixel data is missing");
  if (!Rle) {
    const uint64_t RowBytes = ((static_cast<uint64_t>(Width) * Bits + 31) / 32) * 4;
    if (Start + RowBytes * static_cast<uint64_t>(Rows) > Size) Fail(Name, "the pixel data is truncated");
  }
}

}  // namespace

TBitmap LoadBitmapData(const void* Data, size_t Size, const std::string& Name) {
  if (Size > MaxFileSize) Fail(Name, "the file is too large");
  CheckHeaders(static_cast<const uint8_t*>(Data), Size, Name);
  SDL_RWops* Stream = SDL_RWFromConstMem(Data, static_cast<int>(Size));
  if (Stream == nullptr) Fail(Name, SDL_GetError());
  SDL_Surface* Loaded = SDL_LoadBMP_RW(Stream, 1);
  if (Loaded == nullptr) {
    // SDL's reader runs out of bytes inside compressed data, the one layout we cannot measure beforehand.
    const std::string Reason = SDL_GetError();
    if (Reason.find("datastream") != std::string::npos) Fail(Name, "the pixel data is truncated or damaged");
    Fail(Name, Reason);
  }
  SDL_Surface* Converted = SDL_ConvertSurfaceFormat(Loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(Loaded);
  if (Converted == nullptr) Fail(Name, SDL_GetError());
  TBitmap Result;
  try {
    Result.SetSize(Converted->w, Converted->h);
  } catch (...) {
    SDL_FreeSurface(Converted);
    throw;
  }
  // ARGB8888 in a little-endian word is the bytes blue, green, red, alpha: our own order.
  for (int Row = 0; Row < Converted->h; ++Row) {
    const uint8_t* From =
        static_cast<const uint8_t*>(Converted->pixels) + static_cast<size_t>(Row) * Converted->pitch;
    uint8_t* To = Result.ScanLine(Row);
    std::memcpy(To, From, static_cast<size_t>(Converted->w) * 4);
    for (int X = 0; X < Converted->w; ++X) To[X * 4 + 3] = 255;
  }
  SDL_FreeSurface(Converted);
  return Result;
}

TBitmap LoadBitmapFile(const std::string& Path) {
  std::error_code Error;
  const auto Status = std::filesystem::status(Path, Error);
  if (!std::filesystem::exists(Status)) Fail(Path, "the file does not exist");
  if (std::filesystem::is_directory(Status)) Fail(Path, "it is a folder");
  const uintmax_t FileSize = std::filesystem::file_size(Path, Error);
  if (Error) Fail(Path, Error.message());
  if (FileSize > MaxFileSize) Fail(Path, "the file is too large");
  std::ifstream File(Path, std::ios::binary);
  if (!File) Fail(Path, std::strerror(errno));
  std::vector<char> Data(static_cast<size_t>(FileSize));
  if (!File.read(Data.data(), static_cast<std::streamsize>(Data.size())))
    Fail(Path, "the file cannot be read");
  return LoadBitmapData(Data.data(), Data.size(), Path);
}

void SavePng(const TBitmap& Bitmap, const std::string& Path) {
  if (Bitmap.Empty()) throw TRunTimeFault("Cannot write \"" + Path + "\": the picture is empty");
  std::vector<uint8_t> Rgb(static_cast<size_t>(Bitmap.Width()) * Bitmap.Height() * 3);
  uint8_t* To = Rgb.data();
  for (int Row = 0; Row < Bitmap.Height(); ++Row) {
    const uint8_t* From = Bitmap.ScanLine(Row);
    for (int X = 0; X < Bitmap.Width(); ++X, From += 4, To += 3) {
      To[0] = From[2];
      To[1] = From[1];
      To[2] = From[0];
    }
  }
  png_image Image;
  std::memset(&Image, 0, sizeof Image);
  Image.version = PNG_IMAGE_VERSION;
  Image.width = static_cast<png_uint_32>(Bitmap.Width());
  Image.height = static_cast<png_uint_32>(Bitmap.Height());
  Image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&Image, Path.c_str(), 0, Rgb.data(), 0, nullptr)) {
    const std::string Reason = Image.message;
    png_image_free(&Image);
    throw TRunTimeFault("Cannot write \"" + Path + "\": " + Reason);
  }
}
