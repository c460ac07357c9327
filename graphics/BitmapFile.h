// Reading Windows BMP files into bitmaps and writing bitmaps as PNG files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Bitmap.h"

// Loads a BMP file (1, 4, 8, 16, 24 or 32 bits a pixel, bit fields, RLE, bottom-up or top-down) as a
// 32-bit picture whose fourth byte is 255. A missing, unreadable, truncated or malformed file, and one
// whose size would need absurd memory, is a TRunTimeFault whose text names the file and the reason.
TBitmap LoadBitmapFile(const std::string& Path);

// The same from bytes already in memory (BmpDecoder.cpp, the one reader of the player and the page); Name
// only labels the error texts. Memory is bounded by the checked dimensions.
TBitmap LoadBitmapData(const void* Data, size_t Size, const std::string& Name);

// Files beyond this size are not bitmaps a presentation would use; refusing them keeps memory bounded.
inline constexpr size_t MaxBitmapFileSize = size_t{512} << 20;

// Throws the TRunTimeFault of a bitmap that cannot be loaded: "Cannot load bitmap "Name": Reason".
[[noreturn]] void BitmapFault(const std::string& Name, const std::string& Reason);

// Checks what the decoder would otherwise trust blindly: the headers, the dimensions (before anything is
// allocated for them) and, where the layout fixes it, that the pixel data is all there. A failure is the
// BitmapFault that LoadBitmapData gives.
void CheckBmpHeaders(const uint8_t* Data, size_t Size, const std::string& Name);

// Writes the picture as an 8-bit RGB PNG file (the fourth byte is dropped); failure is a TRunTimeFault.
// (PngFile.cpp on the desktop; the page has none.)
void SavePng(const TBitmap& Bitmap, const std::string& Path);
