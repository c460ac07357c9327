// The scaling geometry of the window: plain arithmetic, so that it can be checked without a display.
#include "platform/Scaling.h"

#include <algorithm>
#include <cstdint>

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
