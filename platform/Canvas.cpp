// Drawing on a bitmap in plain C++; SDL_ttf only rasterises the text, which is blended here.
#include "platform/Canvas.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "base/Faults.h"
#include "platform/Cp949.h"
#include "platform/Fonts.h"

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
  CopyPixels(Target, Landing(X, Y, Source.Width(), Source.Height(), Target), Source, X, Y);
  Changed();
}

int TCanvas::TextWidth(std::string_view Cp949Text) {
  if (Cp949Text.empty()) return 0;
  const std::string Text = RenderText(Cp949Text);
  int Width = 0;
  int Height = 0;
  if (TTF_SizeUTF8(OpenFont(Font.Size, Font.Bold), Text.c_str(), &Width, &Height) != 0) return 0;
  return Width;
}

int TCanvas::TextHeight() { return TTF_FontHeight(OpenFont(Font.Size, Font.Bold)); }

void TCanvas::TextOut(int X, int Y, std::string_view Cp949Text) {
  if (Cp949Text.empty()) return;
  const std::string Text = RenderText(Cp949Text);
  TTF_Font* Face = OpenFont(Font.Size, Font.Bold);
  int BoxWidth = 0;
  int BoxHeight = 0;
  if (TTF_SizeUTF8(Face, Text.c_str(), &BoxWidth, &BoxHeight) != 0) return;
  BoxHeight = std::max(BoxHeight, TTF_FontHeight(Face));

  if (BrushStyle == TBrushStyle::Solid) {
    const TRect Box = Landing(X, Y, BoxWidth, BoxHeight, Target);
    constexpr TPixel White{255, 255, 255, 255};
    for (int32_t Row = Box.Top; !Box.IsEmpty() && Row < Box.Bottom; ++Row) {
      const std::span<TPixel> Pixels =
          Target.Row(Row).subspan(static_cast<size_t>(Box.Left), static_cast<size_t>(Box.Width()));
      std::fill(Pixels.begin(), Pixels.end(), White);
    }
  }

  const SDL_Color Color{Font.Color.R, Font.Color.G, Font.Color.B, 255};
  SDL_Surface* Glyphs = TTF_RenderUTF8_Blended(Face, Text.c_str(), Color);
  if (Glyphs == nullptr) throw TRunTimeFault(std::string("Cannot draw text: ") + TTF_GetError());
  SDL_Surface* Pixels = Glyphs;
  if (Glyphs->format->format != SDL_PIXELFORMAT_ARGB8888) {
    Pixels = SDL_ConvertSurfaceFormat(Glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(Glyphs);
    if (Pixels == nullptr) throw TRunTimeFault(std::string("Cannot draw text: ") + SDL_GetError());
  }
  if (SDL_MUSTLOCK(Pixels)) SDL_LockSurface(Pixels);
  // Each text pixel covers the picture by its alpha; the picture's fourth byte is left as it was.
  // ARGB8888 words in memory are the bytes blue, green, red and alpha: pixels as the bitmap holds them.
  const TRect Area = Landing(X, Y, Pixels->w, Pixels->h, Target);
  const auto Blend = [](uint8_t Text, uint8_t Picture, unsigned Alpha) {
    return static_cast<uint8_t>((Text * Alpha + Picture * (255 - Alpha) + 127) / 255);
  };
  for (int32_t Row = Area.Top; !Area.IsEmpty() && Row < Area.Bottom; ++Row) {
    const auto* From =
        reinterpret_cast<const TPixel*>(static_cast<const uint8_t*>(Pixels->pixels) +
                                        static_cast<size_t>(Row - Y) * static_cast<size_t>(Pixels->pitch));
    const std::span<TPixel> To = Target.Row(Row);
    for (int32_t Column = Area.Left; Column < Area.Right; ++Column) {
      const TPixel& S = From[Column - X];
      if (S.A == 0) continue;
      TPixel& D = To[static_cast<size_t>(Column)];
      D.B = Blend(S.B, D.B, S.A);
      D.G = Blend(S.G, D.G, S.A);
      D.R = Blend(S.R, D.R, S.A);
    }
  }
  if (SDL_MUSTLOCK(Pixels)) SDL_UnlockSurface(Pixels);
  SDL_FreeSurface(Pixels);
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
