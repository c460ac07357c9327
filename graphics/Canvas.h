// A drawing surface on a bitmap: opaque bitmap copies, rectangle copies and fills, and CP949 text.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "base/Bitmap.h"
#include "base/Rect.h"

struct TColor {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  bool operator==(const TColor&) const = default;
};

// The surface's current font. The face is the one Fonts.h finds; only these three change.
struct TFont {
  TColor Color;  // the window-text colour, black, by default
  int Size = 8;  // points at 96 dots per inch
  bool Bold = false;
};

// Whether text stands on an opaque white box or straight on the picture.
enum class TBrushStyle { Solid, Clear };

class TCanvas {
 public:
  // The canvas draws on Target, which must outlive it and keep its size.
  explicit TCanvas(TBitmap& Target) : Target(Target) {}

  TFont Font;
  TBrushStyle BrushStyle = TBrushStyle::Solid;
  // Called after every draw that may have changed the target (the owner marks it for repainting).
  std::function<void()> OnChange;

  TBitmap& Bitmap() { return Target; }

  // Copies every pixel of Source with its top-left corner at (X, Y), clipped to the target.
  void Draw(int X, int Y, const TBitmap& Source);
  // Draws CP949 text in one line with the top-left corner of its box at (X, Y), clipped to the target;
  // with a solid brush the box (TextWidth x TextHeight) is filled white first. Undecodable bytes show as
  // a replacement character; the empty text draws nothing.
  void TextOut(int X, int Y, std::string_view Cp949Text);
  // The width in pixels of the text's box in the current font.
  int TextWidth(std::string_view Cp949Text);
  // The same for UTF-8 text (the player's own words, a translation's): every character Unicode has.
  void TextOutUtf8(int X, int Y, std::string_view Utf8Text);
  int TextWidthUtf8(std::string_view Utf8Text);
  // The height in pixels of a line's box in the current font.
  int TextHeight();
  // Sets every pixel of Rect (clipped to the target) to Color, its fourth byte to Alpha: opaque by
  // default; an overlay's fourth byte is its opacity.
  void Fill(const TRect& Rect, TColor Color, uint8_t Alpha = 255);
  // Copies the pixels of SourceRect in Source onto DestRect of the target. Both rectangles should have
  // the same size; only pixels inside both bitmaps (and both rectangles) are copied.
  void CopyRect(const TRect& DestRect, const TBitmap& Source, const TRect& SourceRect);

 private:
  void Changed();
  void DrawText(int X, int Y, const std::string& Utf8);
  TBitmap& Target;
};
