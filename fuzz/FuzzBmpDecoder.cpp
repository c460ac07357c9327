// Fuzz target: any bytes through the page's own BMP decoder; it must decode them or refuse them with a
// fault, in bounded memory.
#include <cstddef>
#include <cstdint>

#include "base/Faults.h"
#include "platform/BmpDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  try {
    const TBitmap Decoded = DecodeBmp(Data, Size, "fuzz");
    // Touch the last byte of every row so a wrong size shows as an overrun.
    volatile uint32_t Sum = 0;
    for (int Row = 0; Row < Decoded.Height(); ++Row)
      Sum = Sum + Decoded.ScanLine(Row)[Decoded.Width() * 4 - 1];
  } catch (const TRunTimeFault&) {
  }
  return 0;
}
