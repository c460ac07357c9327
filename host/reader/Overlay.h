// What the player's own screens share on the overlay: its colours, text styles and common measures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Bitmap.h"
#include "base/Rect.h"
#include "graphics/Canvas.h"

// A fill of the overlay: a colour and its opacity.
struct TOverlayFill {
  TColor Color;
  uint8_t Alpha = 255;
};

namespace OverlayStyle {
inline constexpr TOverlayFill Panel{{16, 18, 30}, 255};    // behind a whole screen: nothing shows through
inline constexpr TOverlayFill Card{{40, 44, 66}, 235};     // a slot
inline constexpr TOverlayFill Chosen{{84, 96, 150}, 245};  // the slot chosen
inline constexpr TOverlayFill Box{{0, 0, 0}, 190};         // behind the notice and the marker
inline constexpr TOverlayFill Bar{{150, 150, 170}, 220};   // the history's place in the whole
inline constexpr TOverlayFill Empty{{10, 10, 16}, 255};    // a slot without a thumbnail
inline constexpr TColor Title{255, 230, 50};
inline constexpr TColor Text{240, 240, 240};
inline constexpr TColor Name{255, 230, 50};
inline constexpr TColor Dim{170, 170, 185};
inline constexpr TColor Refused{255, 140, 120};
inline constexpr int TitleSize = 12;
inline constexpr int TextSize = 10;
inline constexpr int HintSize = 9;
// The band a screen's title takes at its top.
inline constexpr int TitleHeight = 34;
// The marker of skip or auto-advance at the top right, and the notice bar at the bottom.
inline constexpr int MarkerSize = 9;
inline constexpr int MarkerMargin = 6;
inline constexpr int MarkerPadding = 5;
inline constexpr int MarkerHeight = 18;
inline constexpr int NoticeSize = 10;
inline constexpr int NoticeHeight = 26;
inline constexpr int NoticeMargin = 10;
// The overlay never grows beyond this on a side, whatever size a script gives its display.
inline constexpr int MaxSide = 2048;
}  // namespace OverlayStyle

// A canvas on Target for text in Color at Size points, drawn straight on it (no box behind).
TCanvas TextCanvas(TBitmap& Target, TColor Color, int Size, bool Bold = false);
// Fills X, Y, Width x Height of Target (clipped).
void FillArea(TBitmap& Target, int X, int Y, int Width, int Height, TOverlayFill Fill);
// The text cut to fit Width pixels, on a character's edge.
std::string Fitted(TCanvas& Canvas, std::string_view Text, int Width);

// A layer the comforts draw under their own screens on the overlay.
class TOverlayLayer {
 public:
  virtual ~TOverlayLayer() = default;
  virtual bool Shown() const = 0;
  virtual void DrawOn(TBitmap& Overlay) const = 0;
};
