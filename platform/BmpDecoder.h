// A BMP decoder in plain C++, for builds without SDL's reader: the same pixels and faults as the desktop's.
#pragma once

#include <cstddef>
#include <string>

#include "base/Bitmap.h"

// Decodes a BMP file held in memory (1, 4, 8, 16, 24 or 32 bits a pixel, bit fields, RLE, bottom-up or
// top-down, OS/2 and Windows headers) into a 32-bit picture whose fourth byte is 255. Bad data is the
// BitmapFault that LoadBitmapData gives for it; memory is bounded by the checked dimensions.
TBitmap DecodeBmp(const void* Data, size_t Size, const std::string& Name);
