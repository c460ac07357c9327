// Reading Windows BMP files into bitmaps and writing bitmaps as PNG files.
#pragma once

#include <string>

#include "base/Bitmap.h"

// Loads a BMP file (1, 4, 8, 16, 24 or 32 bits a pixel, bit fields, RLE, bottom-up or top-down) as a
// 32-bit picture whose fourth byte is 255. A missing, unreadable, truncated or malformed file, and one
// whose size would need absurd memory, is a TRunTimeFault whose text names the file and the reason.
TBitmap LoadBitmapFile(const std::string& Path);

// The same from bytes already in memory; Name only labels the error texts.
TBitmap LoadBitmapData(const void* Data, size_t Size, const std::string& Name);

// Writes the picture as an 8-bit RGB PNG file (the fourth byte is dropped); failure is a TRunTimeFault.
void SavePng(const TBitmap& Bitmap, const std::string& Path);
