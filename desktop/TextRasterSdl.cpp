// The desktop's font renderer: SDL_ttf on the face Fonts.h finds.
#include <SDL_ttf.h>

#include <algorithm>

#include "base/Faults.h"
#include "desktop/Fonts.h"
#include "graphics/TextRaster.h"

// Measures and draws single lines of text, handing back the alpha of the glyphs and no colour.
// Measuring and drawing both take their face from OpenFont by size and boldness, so a measured
// width belongs to the face that is drawn. Text that cannot be measured gives width 0 or an empty
// image, while a failed drawing is a TRunTimeFault.
int RendererTextWidth(const std::string& Utf8, const TFont& Font) {
  int Width = 0;
  int Height = 0;
  if (TTF_SizeUTF8(OpenFont(Font.Size, Font.Bold), Utf8.c_str(), &Width, &Height) != 0) return 0;
  return Width;
}

int RendererLineHeight(const TFont& Font) { return TTF_FontHeight(OpenFont(Font.Size, Font.Bold)); }

TTextImage RenderTextLine(const std::string& Utf8, const TFont& Font) {
  TTextImage Image;
  TTF_Font* Face = OpenFont(Font.Size, Font.Bold);
  if (TTF_SizeUTF8(Face, Utf8.c_str(), &Image.BoxWidth, &Image.BoxHeight) != 0) return {};
  Image.BoxHeight = std::max(Image.BoxHeight, TTF_FontHeight(Face));
  // Blended glyphs carry the colour in every pixel and the coverage in alpha; white keeps it simple.
  SDL_Surface* Glyphs = TTF_RenderUTF8_Blended(Face, Utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (Glyphs == nullptr) throw TRunTimeFault(std::string("Cannot draw text: ") + TTF_GetError());
  SDL_Surface* Pixels = Glyphs;
  if (Glyphs->format->format != SDL_PIXELFORMAT_ARGB8888) {
    // The conversion makes a second surface, so the first is freed before the check and a throw
    // leaks neither.
    Pixels = SDL_ConvertSurfaceFormat(Glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(Glyphs);
    if (Pixels == nullptr) throw TRunTimeFault(std::string("Cannot draw text: ") + SDL_GetError());
  }
  if (SDL_MUSTLOCK(Pixels)) SDL_LockSurface(Pixels);
  Image.Width = Pixels->w;
  Image.Height = Pixels->h;
  Image.Coverage.resize(static_cast<size_t>(Image.Width) * Image.Height);
  for (int Row = 0; Row < Image.Height; ++Row) {
    // Rows lie pitch bytes apart, which may be more than Width * 4. In little-endian memory an
    // ARGB8888 pixel is B, G, R, A, so the alpha of column 2 is byte 11.
    const uint8_t* From =
        static_cast<const uint8_t*>(Pixels->pixels) + static_cast<size_t>(Row) * Pixels->pitch;
    for (int Col = 0; Col < Image.Width; ++Col)
      Image.Coverage[static_cast<size_t>(Row) * Image.Width + Col] = From[Col * 4 + 3];
  }
  if (SDL_MUSTLOCK(Pixels)) SDL_UnlockSurface(Pixels);
  SDL_FreeSurface(Pixels);
  return Image;
}
