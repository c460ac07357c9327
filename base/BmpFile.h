// BMP file bytes written from pictures: the demo's bitmaps and the pictures the tests hand the loader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Bitmap.h"

// The file and information headers (54 bytes) for Width x Height pixels of Bits each; a negative Height
// stores the rows from the top. PaletteBytes of palette or bit masks and PixelBytes of pixel data follow.
std::string BmpHeader(int32_t Width, int32_t Height, int Bits, uint32_t Compression, size_t PaletteBytes,
                      size_t PixelBytes);

// Picture as a plain 24-bit file: rows from the bottom, each padded to 4 bytes; the fourth bytes are dropped.
std::string EncodeBmp(const TBitmap& Picture);
