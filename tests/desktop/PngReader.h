// Reading back the PNG files the player and vektool write, for the tests that check them.
#pragma once

#include <png.h>

#include <cstring>
#include <filesystem>

#include "base/Bitmap.h"

// The PNG file at Path as a picture of blue, green, red and the file's opacity (255 where it has none);
// Alpha tells whether the file has an alpha channel. An empty bitmap when it cannot be read.
inline TBitmap ReadPng(const std::filesystem::path& Path, bool* Alpha = nullptr) {
  png_image Image;
  std::memset(&Image, 0, sizeof Image);
  Image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&Image, Path.c_str())) return {};
  if (Alpha != nullptr) *Alpha = (Image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  Image.format = PNG_FORMAT_BGRA;
  TBitmap Picture(static_cast<int>(Image.width), static_cast<int>(Image.height));
  const bool Done = png_image_finish_read(&Image, nullptr, Picture.Bits(), Picture.Stride(), nullptr) != 0;
  png_image_free(&Image);
  return Done ? Picture : TBitmap();
}
