// Drawing on a bitmap in plain C++; the font renderer only rasterises the text, which is blended here.
#include "graphics/Canvas.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "graphics/ReadWatch.h"
#include "graphics/TextRaster.h"
#include "text/Cp949.h"

namespace {

// Where a W x H block placed at (X, Y) lands on Target: the part of it inside the target, in the target's
// coordinates. Every copy and fill starts here.
TRect Landing(int64_t X, int64_t Y, int64_t W, int64_t H, const TBitmap& Target) {
  return TRect::Pinned(X, Y, X + W, Y + H).Intersected(Target.Rect());
}

// Copies the pixels of Area (in Target's coordinates) from Source, whose pixel (0, 0) lands on (X, Y).
void CopyPixels(TBitmap& Target, const TRect& Area, const TBitmap& Source, int64_t X, int64_t Y) {
  if (Area.IsEmpty()) return;
  const auto Count = static_cast<size_t>(Area.Width());
  for (int32_t Row = Area.Top; Row < Area.Bottom; ++Row) {
    const TPixel* From = Source.Row(static_cast<int>(Row - Y)).data() + (Area.Left - X);
    std::memmove(Target.Row(Row).data() + Area.Left, From, Count * sizeof(TPixel));
  }
}

// UTF-8 as the renderer wants it: without NUL bytes, which would end it early.
std::string RenderUtf8(std::string_view Utf8) {
  std::string Out;
  Out.reserve(Utf8.size());
  for (char C : Utf8) {
    if (C == '\0')
      Out.append("\xEF\xBF\xBD");
    else
      Out.push_back(C);
  }
  return Out;
}

std::string RenderText(std::string_view Cp949Text) { return RenderUtf8(Cp949ToUtf8(Cp949Text)); }

}  // namespace

void TCanvas::Changed() {
  if (OnChange) OnChange();
}

void TCanvas::Fill(const TRect& Rect, TColor Color, uint8_t Alpha) {
  const TRect Area = Rect.Intersected(Target.Rect());
  if (Area.IsEmpty()) return;
  const TPixel Pixel{Color.B, Color.G, Color.R, Alpha};
  for (int Row = Area.Top; Row < Area.Bottom; ++Row) {
    const std::span<TPixel> Line = Target.Row(Row);
    std::fill(Line.begin() + Area.Left, Line.begin() + Area.Right, Pixel);
  }
  Changed();
}

void TCanvas::Draw(int X, int Y, const TBitmap& Source) {
  CopyPixels(Target, Landing(X, Y, Source.Width(), Source.Height(), Target), Source, X, Y);
  Changed();
}

int TCanvas::TextWidth(std::string_view Cp949Text) {
  if (Cp949Text.empty()) return 0;
  return RendererTextWidth(RenderText(Cp949Text), Font);
}

int TCanvas::TextHeight() { return RendererLineHeight(Font); }

int TCanvas::TextWidthUtf8(std::string_view Utf8Text) {
  if (Utf8Text.empty()) return 0;
  return RendererTextWidth(RenderUtf8(Utf8Text), Font);
}

void TCanvas::TextOut(int X, int Y, std::string_view Cp949Text) {
  if (Cp949Text.empty()) return;
  DrawText(X, Y, RenderText(Cp949Text));
}

void TCanvas::TextOutUtf8(int X, int Y, std::string_view Utf8Text) {
  if (Utf8Text.empty()) return;
  DrawText(X, Y, RenderUtf8(Utf8Text));
}

void TCanvas::DrawText(int X, int Y, const std::string& Utf8) {
  if (TReadWatch* Watch = CurrentReadWatch()) Watch->TextDrawn(Utf8, Font.Bold);
  const TTextImage Glyphs = RenderTextLine(Utf8, Font);
  if (Glyphs.BoxWidth == 0 && Glyphs.Width == 0) return;

  if (BrushStyle == TBrushStyle::Solid) {
    const TRect Box = Landing(X, Y, Glyphs.BoxWidth, Glyphs.BoxHeight, Target);
    constexpr TPixel White{255, 255, 255, 255};
    for (int32_t Row = Box.Top; !Box.IsEmpty() && Row < Box.Bottom; ++Row) {
      const std::span<TPixel> Pixels =
          Target.Row(Row).subspan(static_cast<size_t>(Box.Left), static_cast<size_t>(Box.Width()));
      std::fill(Pixels.begin(), Pixels.end(), White);
    }
  }

  // Each text pixel covers the picture by its coverage in the font's colour; the picture's fourth byte is
  // left as it was.
  const TRect Area = Landing(X, Y, Glyphs.Width, Glyphs.Height, Target);
  const auto Blend = [](uint8_t Text, uint8_t Picture, unsigned Alpha) {
    return static_cast<uint8_t>((Text * Alpha + Picture * (255 - Alpha) + 127) / 255);
  };
  for (int32_t Row = Area.Top; !Area.IsEmpty() && Row < Area.Bottom; ++Row) {
    const uint8_t* From =
        Glyphs.Coverage.data() + static_cast<size_t>(Row - Y) * static_cast<size_t>(Glyphs.Width);
    const std::span<TPixel> To = Target.Row(Row);
    for (int32_t Column = Area.Left; Column < Area.Right; ++Column) {
      const unsigned Alpha = From[Column - X];
      if (Alpha == 0) continue;
      TPixel& D = To[static_cast<size_t>(Column)];
      D.B = Blend(Font.Color.B, D.B, Alpha);
      D.G = Blend(Font.Color.G, D.G, Alpha);
      D.R = Blend(Font.Color.R, D.R, Alpha);
    }
  }
  Changed();
}

void TCanvas::CopyRect(const TRect& DestRect, const TBitmap& Source, const TRect& SourceRect) {
  const int64_t Width = std::min(DestRect.Width(), SourceRect.Width());
  const int64_t Height = std::min(DestRect.Height(), SourceRect.Height());
  if (Width > 0 && Height > 0) {
    // The block clipped against the target, then against where the source's pixels land.
    const int64_t X = int64_t{DestRect.Left} - SourceRect.Left;
    const int64_t Y = int64_t{DestRect.Top} - SourceRect.Top;
    const TRect FromSource =
        TRect::Pinned(SourceRect.Left, SourceRect.Top, SourceRect.Left + Width, SourceRect.Top + Height)
            .Intersected(Source.Rect());
    const TRect Area = Landing(DestRect.Left, DestRect.Top, Width, Height, Target)
                           .Intersected(TRect::Pinned(FromSource.Left + X, FromSource.Top + Y,
                                                      FromSource.Right + X, FromSource.Bottom + Y));
    if (!FromSource.IsEmpty()) CopyPixels(Target, Area, Source, X, Y);
  }
  Changed();
}
