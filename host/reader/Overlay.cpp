// The overlay's shared drawing helpers.
#include "host/reader/Overlay.h"

#include <vector>

#include "host/Dialog.h"

// Gives the screens text canvases without a background, clipped fills, and text cut to a width.
TCanvas TextCanvas(TBitmap& Target, TColor Color, int Size, bool Bold) {
  TCanvas Canvas(Target);
  Canvas.Font = {Color, Size, Bold};
  Canvas.BrushStyle = TBrushStyle::Clear;
  return Canvas;
}

void FillArea(TBitmap& Target, int X, int Y, int Width, int Height, TOverlayFill Fill) {
  // The far edges are summed in 64 bits, so a large position plus a size cannot overflow an int.
  TCanvas(Target).Fill(TRect::Pinned(X, Y, int64_t{X} + Width, int64_t{Y} + Height), Fill.Color, Fill.Alpha);
}

std::string Fitted(TCanvas& Canvas, std::string_view Text, int Width) {
  if (Canvas.TextWidth(Text) <= Width) return std::string(Text);
  // Only the first wrapped line is kept; the rest is dropped.
  const std::vector<std::string> Lines =
      WrapDialogText(Text, Width, [&Canvas](std::string_view Part) { return Canvas.TextWidth(Part); });
  return Lines.empty() ? std::string() : Lines.front();
}
