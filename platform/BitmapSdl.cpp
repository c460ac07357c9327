// Decoding BMP files with SDL's reader, after our own checks, and writing PNG files with libpng.
#include <SDL.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/Faults.h"
#include "platform/BitmapFile.h"

// Bytes pass the size and header checks before SDL sees them, then go through two SDL surfaces
// into the bitmap. Each surface is freed by hand on every path, since BitmapFault throws and
// nothing here releases them automatically.
TBitmap LoadBitmapData(const void* Data, size_t Size, const std::string& Name) {
  if (Size > MaxBitmapFileSize) BitmapFault(Name, "the file is too large");
  CheckBmpHeaders(static_cast<const uint8_t*>(Data), Size, Name);
  // The cast to int cannot overflow: the size limit above is 536870912 bytes, below the int
  // maximum of 2147483647.
  SDL_RWops* Stream = SDL_RWFromConstMem(Data, static_cast<int>(Size));
  if (Stream == nullptr) BitmapFault(Name, SDL_GetError());
  // The 1 makes SDL close Stream, even when loading fails.
  SDL_Surface* Loaded = SDL_LoadBMP_RW(Stream, 1);
  if (Loaded == nullptr) {
    // SDL's reader runs out of bytes inside compressed data, the one layout we cannot measure beforehand.
    const std::string Reason = SDL_GetError();
    if (Reason.find("datastream") != std::string::npos)
      BitmapFault(Name, "the pixel data is truncated or damaged");
    BitmapFault(Name, Reason);
  }
  SDL_Surface* Converted = SDL_ConvertSurfaceFormat(Loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(Loaded);
  if (Converted == nullptr) BitmapFault(Name, SDL_GetError());
  TBitmap Result;
  try {
    Result.SetSize(Converted->w, Converted->h);
  } catch (...) {
    SDL_FreeSurface(Converted);
    throw;
  }
  // ARGB8888 in a little-endian word is the bytes blue, green, red, alpha: our own order.
  for (int Row = 0; Row < Converted->h; ++Row) {
    // Rows are found through the surface's pitch, which may exceed Width * 4.
    const uint8_t* From =
        static_cast<const uint8_t*>(Converted->pixels) + static_cast<size_t>(Row) * Converted->pitch;
    uint8_t* To = Result.ScanLine(Row);
    std::memcpy(To, From, static_cast<size_t>(Converted->w) * 4);
    // For X = 2 this sets byte 11, the pixel's fourth.
    for (int X = 0; X < Converted->w; ++X) To[X * 4 + 3] = 255;
  }
  SDL_FreeSurface(Converted);
  return Result;
}

void SavePng(const TBitmap& Bitmap, const std::string& Path) {
  if (Bitmap.Empty()) throw TRunTimeFault("Cannot write \"" + Path + "\": the picture is empty");
  // Widening the width first keeps the whole product in size_t.
  std::vector<uint8_t> Rgb(static_cast<size_t>(Bitmap.Width()) * Bitmap.Height() * 3);
  uint8_t* To = Rgb.data();
  for (int Row = 0; Row < Bitmap.Height(); ++Row) {
    const uint8_t* From = Bitmap.ScanLine(Row);
    // Four bytes in, three out: blue, green, red, 255 becomes red, green, blue, with no padding
    // between rows.
    for (int X = 0; X < Bitmap.Width(); ++X, From += 4, To += 3) {
      To[0] = From[2];
      To[1] = From[1];
      To[2] = From[0];
    }
  }
  png_image Image;
  // libpng needs the structure zeroed, its opaque pointer above all, before the version is set.
  std::memset(&Image, 0, sizeof Image);
  Image.version = PNG_IMAGE_VERSION;
  Image.width = static_cast<png_uint_32>(Bitmap.Width());
  Image.height = static_cast<png_uint_32>(Bitmap.Height());
  Image.format = PNG_FORMAT_RGB;
  // The second 0 is the row stride, which libpng takes as tightly packed rows, matching Rgb.
  if (!png_image_write_to_file(&Image, Path.c_str(), 0, Rgb.data(), 0, nullptr)) {
    const std::string Reason = Image.message;
    png_image_free(&Image);
    throw TRunTimeFault("Cannot write \"" + Path + "\": " + Reason);
  }
}
