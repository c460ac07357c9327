// F12's screenshots: the picture as a PNG file in the game's folder, under a name never used before.
#pragma once

#include <ctime>
#include <filesystem>

#include "base/Bitmap.h"

// Writes Picture as "vek-YYYYMMDD-HHMMSS.png" (Time in local time) in Folder, or, when that name is
// taken, as "vek-YYYYMMDD-HHMMSS-2.png", "-3" and so on; an existing file is never overwritten. Returns
// the path written. Failure (an empty picture, a folder that cannot be written) is a TRunTimeFault
// naming the file, and leaves no file behind.
std::filesystem::path SaveScreenshot(const TBitmap& Picture, const std::filesystem::path& Folder,
                                     std::time_t Time);
