// The scaling of the window: where the client area lands and how the picture is enlarged; plain arithmetic,
// checked without a display.
#include "graphics/Scaling.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Displays built for a whole multiple of 96 DPI often report a little less (188 for 192).
constexpr double DpiTolerance = 1.05;

// A / B rounded to the nearest integer, for positive operands.
int64_t RoundedQuotient(int64_t A, int64_t B) { return (A + B / 2) / B; }

}  // namespace

TFit FitClientArea(int ClientWidth, int ClientHeight, int OutputWidth, int OutputHeight) {
  if (ClientWidth < 1 || ClientHeight < 1 || OutputWidth < 1 || OutputHeight < 1) return {};
  TFit Fit;
  Fit.Factor = std::min(OutputWidth / ClientWidth, OutputHeight / ClientHeight);
  if (Fit.Factor >= 1) {
    Fit.Width = ClientWidth * Fit.Factor;
    Fit.Height = ClientHeight * Fit.Factor;
  } else if (int64_t{OutputWidth} * ClientHeight <= int64_t{OutputHeight} * ClientWidth) {
    // The width limits: the output's full width, the height in proportion.
    Fit.Width = OutputWidth;
    Fit.Height = static_cast<int>(
        std::max<int64_t>(1, RoundedQuotient(int64_t{ClientHeight} * OutputWidth, ClientWidth)));
  } else {
    Fit.Height = OutputHeight;
    Fit.Width = static_cast<int>(
        std::max<int64_t>(1, RoundedQuotient(int64_t{ClientWidth} * OutputHeight, ClientHeight)));
  }
  Fit.Left = (OutputWidth - Fit.Width) / 2;
  Fit.Top = (OutputHeight - Fit.Height) / 2;
  return Fit;
}

int DensityFactor(double Dpi, bool PlatformScales, int ClientWidth, int ClientHeight, int UsableWidth,
                  int UsableHeight) {
  if (PlatformScales || !(Dpi > 0) || ClientWidth < 1 || ClientHeight < 1) return 1;
  // Bounded before the conversion: a display reporting nonsense must not overflow an int.
  int Factor = static_cast<int>(std::min(Dpi * DpiTolerance / 96.0, 64.0));
  Factor = std::min({Factor, UsableWidth / ClientWidth, UsableHeight / ClientHeight});
  return std::max(Factor, 1);
}

void EnlargeWhole(const uint8_t* Source, int SourceStride, int Width, int Height, int Factor, uint8_t* To,
                  int Pitch) {
  if (Width < 1 || Height < 1 || Factor < 1) return;
  const size_t LineBytes = static_cast<size_t>(Width) * static_cast<size_t>(Factor) * 4;
  for (int Row = 0; Row < Height; ++Row) {
    const uint8_t* From = Source + static_cast<ptrdiff_t>(Row) * SourceStride;
    uint8_t* Line = To + static_cast<ptrdiff_t>(Row) * Factor * Pitch;
    uint8_t* Out = Line;
    for (int Column = 0; Column < Width; ++Column, From += 4) {
      const uint8_t Pixel[4] = {From[0], From[1], From[2], 255};
      for (int Copy = 0; Copy < Factor; ++Copy, Out += 4) std::memcpy(Out, Pixel, 4);
    }
    // The other rows of the block repeat the first.
    for (int Copy = 1; Copy < Factor; ++Copy)
      std::memcpy(Line + static_cast<ptrdiff_t>(Copy) * Pitch, Line, LineBytes);
  }
}
