// Fuzz target: any bytes as a BMP file; the reader (the player's and the page's) must load them or refuse
// them with a fault, in bounded memory.
#include <cstddef>
#include <cstdint>

#include "base/Faults.h"
#include "graphics/BitmapFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  try {
    const TBitmap Loaded = LoadBitmapData(Data, Size, "fuzz");
    // Touch the whole picture so a wrong size shows as an overrun.
    volatile uint32_t Sum = 0;
    for (int Row = 0; Row < Loaded.Height(); ++Row) Sum = Sum + Loaded.ScanLine(Row)[Loaded.Width() * 4 - 1];
  } catch (const TRunTimeFault&) {
  }
  return 0;
}
