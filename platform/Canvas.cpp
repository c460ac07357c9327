// Drawing on a bitmap in plain C++; the font renderer only rasterises the text, which is blended here.
#include "platform/Canvas.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/Cp949.h"
#include "platform/TextRaster.h"

namespace {

// The part of a W x H block placed at (X, Y) that lies inside a Width x Height bitmap, in the block's
// own coordinates. Works in 64 bits so that any script position is safe.
struct TClip {
  int64_t FromX = 0, FromY = 0, ToX = 0, ToY = 0;  // block pixels [FromX, ToX) x [FromY, ToY)
  bool Empty() const { return FromX >= ToX || FromY >= ToY; }
};

TClip ClipBlock(int64_t X, int64_t Y, int64_t W, int64_t H, int64_t Width, int64_t Height) {
  TClip Clip;
  Clip.FromX = std::clamp<int64_t>(-X, 0, W);
  Clip.FromY = std::clamp<int64_t>(-Y, 0, H);
  Clip.ToX = std::clamp<int64_t>(Width - X, 0, W);
  Clip.ToY = std::clamp<int64_t>(Height - Y, 0, H);
  return Clip;
}

// The text as the renderer wants it: UTF-8 without NUL bytes, which would end it early.
std::string RenderText(std::string_view Cp949Text) {
  std::string Utf8 = Cp949ToUtf8(Cp949Text);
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

}  // namespace

void TCanvas::Changed() {
  if (OnChange) OnChange();
}

void TCanvas::Draw(int X, int Y, const TBitmap& Source) {
  const TClip Clip = ClipBlock(X, Y, Source.Width(), Source.Height(), Target.Width(), Target.Height());
  if (!Clip.Empty()) {
    const size_t Bytes = static_cast<size_t>(Clip.ToX - Clip.FromX) * 4;
    for (int64_t Row = Clip.FromY; Row < Clip.ToY; ++Row) {
      std::memmove(Target.ScanLine(static_cast<int>(Y + Row)) + static_cast<size_t>(X + Clip.FromX) * 4,
                   Source.ScanLine(static_cast<int>(Row)) + static_cast<size_t>(Clip.FromX) * 4, Bytes);
    }
  }
  Changed();
}

int TCanvas::TextWidth(std::string_view Cp949Text) {
  if (Cp949Text.empty()) return 0;
  return RendererTextWidth(RenderText(Cp949Text), Font);
}

int TCanvas::TextHeight() { return RendererLineHeight(Font); }

void TCanvas::TextOut(int X, int Y, std::string_view Cp949Text) {
  if (Cp949Text.empty()) return;
  const TTextImage Glyphs = RenderTextLine(RenderText(Cp949Text), Font);
  if (Glyphs.BoxWidth == 0 && Glyphs.Width == 0) return;

  if (BrushStyle == TBrushStyle::Solid) {
    const TClip Box = ClipBlock(X, Y, Glyphs.BoxWidth, Glyphs.BoxHeight, Target.Width(), Target.Height());
    // A picture without pixels (0 wide) has rows but no memory behind them.
    for (int64_t Row = Box.FromY; Box.ToX > Box.FromX && Row < Box.ToY; ++Row) {
      std::memset(Target.ScanLine(static_cast<int>(Y + Row)) + static_cast<size_t>(X + Box.FromX) * 4, 255,
                  static_cast<size_t>(Box.ToX - Box.FromX) * 4);
    }
  }

  // Each text pixel covers the picture by its coverage; the picture's fourth byte is left as it was.
  const uint8_t Color[3] = {Font.Color.B, Font.Color.G, Font.Color.R};
  const TClip Clip = ClipBlock(X, Y, Glyphs.Width, Glyphs.Height, Target.Width(), Target.Height());
  for (int64_t Row = Clip.FromY; Row < Clip.ToY; ++Row) {
    const uint8_t* From = Glyphs.Coverage.data() + static_cast<size_t>(Row) * Glyphs.Width;
    uint8_t* To = Target.ScanLine(static_cast<int>(Y + Row));
    for (int64_t Col = Clip.FromX; Col < Clip.ToX; ++Col) {
      const unsigned Alpha = From[Col];
      if (Alpha == 0) continue;
      uint8_t* D = To + static_cast<size_t>(X + Col) * 4;
      for (int Channel = 0; Channel < 3; ++Channel)
        D[Channel] = static_cast<uint8_t>((Color[Channel] * Alpha + D[Channel] * (255 - Alpha) + 127) / 255);
    }
  }
  Changed();
}

void TCanvas::CopyRect(const TRect& DestRect, const TBitmap& Source, const TRect& SourceRect) {
  const int64_t Width =
      std::min(int64_t{DestRect.Right} - DestRect.Left, int64_t{SourceRect.Right} - SourceRect.Left);
  const int64_t Height =
      std::min(int64_t{DestRect.Bottom} - DestRect.Top, int64_t{SourceRect.Bottom} - SourceRect.Top);
  if (Width > 0 && Height > 0) {
    // Clip the block against the target, then what is left against the source.
    TClip Clip = ClipBlock(DestRect.Left, DestRect.Top, Width, Height, Target.Width(), Target.Height());
    const TClip FromSource =
        ClipBlock(SourceRect.Left, SourceRect.Top, Width, Height, Source.Width(), Source.Height());
    Clip.FromX = std::max(Clip.FromX, FromSource.FromX);
    Clip.FromY = std::max(Clip.FromY, FromSource.FromY);
    Clip.ToX = std::min(Clip.ToX, FromSource.ToX);
    Clip.ToY = std::min(Clip.ToY, FromSource.ToY);
    if (!Clip.Empty()) {
      const size_t Bytes = static_cast<size_t>(Clip.ToX - Clip.FromX) * 4;
      for (int64_t Row = Clip.FromY; Row < Clip.ToY; ++Row) {
        std::memmove(Target.ScanLine(static_cast<int>(DestRect.Top + Row)) +
                         static_cast<size_t>(DestRect.Left + Clip.FromX) * 4,
                     Source.ScanLine(static_cast<int>(SourceRect.Top + Row)) +
                         static_cast<size_t>(SourceRect.Left + Clip.FromX) * 4,
                     Bytes);
      }
    }
  }
  Changed();
}
