// Pictures in the page: no PNG writer, since the page takes screenshots itself.
#include "base/Faults.h"
#include "graphics/BitmapFile.h"

// The page takes screenshots itself (its own key and button), from the canvas.
void SavePng(const TBitmap&, const std::string& Path) {
  throw TRunTimeFault("Cannot write \"" + Path + "\": the page saves screenshots itself");
}
