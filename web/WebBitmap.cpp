// Bitmaps in the page: the BMP decoder compiled in, since the desktop's reader is not there.
#include "base/Faults.h"
#include "platform/BitmapFile.h"
#include "platform/BmpDecoder.h"

TBitmap LoadBitmapData(const void* Data, size_t Size, const std::string& Name) {
  return DecodeBmp(Data, Size, Name);
}

// The page takes screenshots itself (its own key and button), from the canvas.
void SavePng(const TBitmap&, const std::string& Path) {
  throw TRunTimeFault("Cannot write \"" + Path + "\": the page saves screenshots itself");
}
