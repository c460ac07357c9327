// Writing pictures as PNG files with libpng.
#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/Faults.h"
#include "graphics/BitmapFile.h"

// Repacks the picture's four-byte pixels into a tight three-byte RGB buffer and hands that to
// libpng's simplified writer. The fourth byte is dropped, so the file carries no opacity. An empty
// picture or a failed write ends in a TRunTimeFault that names the path.
void SavePng(const TBitmap& Bitmap, const std::string& Path) {
  if (Bitmap.Empty()) throw TRunTimeFault("Cannot write \"" + Path + "\": the picture is empty");
  std::vector<uint8_t> Rgb(static_cast<size_t>(Bitmap.Width()) * Bitmap.Height() * 3);
  uint8_t* To = Rgb.data();
  for (int Row = 0; Row < Bitmap.Height(); ++Row) {
    const uint8_t* From = Bitmap.ScanLine(Row);
    for (int X = 0; X < Bitmap.Width(); ++X, From += 4, To += 3) {
      // Blue comes first in memory: the bytes 10, 20, 30 are written as 30, 20, 10.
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
  // The row stride of 0 means rows without padding, as Rgb is filled.
  if (!png_image_write_to_file(&Image, Path.c_str(), 0, Rgb.data(), 0, nullptr)) {
    const std::string Reason = Image.message;
    png_image_free(&Image);
    throw TRunTimeFault("Cannot write \"" + Path + "\": " + Reason);
  }
}
