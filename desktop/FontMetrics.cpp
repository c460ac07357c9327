// vek-font-metrics: the table of a face's glyph metrics at one size, made with the desktop's font renderer
// for the page, which measures text with it (graphics/TextMetrics.h). The table is checked against the
// renderer's own measure of every character the scripts' code page has and of many mixed lines; a
// difference fails the build rather than letting the page's lines break elsewhere than the desktop's.
// Usage: vek-font-metrics OUT FONT.ttf POINTS
#include <SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/Utf8.h"
#include "graphics/TextMetrics.h"
#include "text/Cp949.h"

namespace {

std::string Utf8Of(char32_t Code) {
  std::string Out;
  AppendUtf8(Code, Out);
  return Out;
}

int RendererWidth(TTF_Font* Font, const std::string& Utf8) {
  int Width = 0;
  int Height = 0;
  if (TTF_SizeUTF8(Font, Utf8.c_str(), &Width, &Height) != 0) return -1;
  return Width;
}

// A glyph's box, its ink reduced to what can widen a line: the pen never goes back (every kerning is less
// than its glyph's advance, which the check confirms), so ink right of the start and left of the advance
// never reaches beyond the line's start or end. Glyphs so reduced are mostly alike (Hangul syllables all
// are), which keeps the table small.
TGlyphBox BoxOf(TTF_Font* Font, char32_t Code) {
  int Left = 0, Right = 0, Top = 0, Bottom = 0, Advance = 0;
  TTF_GlyphMetrics32(Font, Code, &Left, &Right, &Bottom, &Top, &Advance);
  return {Advance, std::min(Left, 0), std::max(Right, Advance)};
}

int Fail(const std::string& Why) {
  std::fprintf(stderr, "vek-font-metrics: %s\n", Why.c_str());
  return 1;
}

}  // namespace

int main(int Count, char** Arguments) {
  if (Count != 4) return Fail("usage: vek-font-metrics OUT FONT.ttf POINTS");
  const std::string Out = Arguments[1];
  const std::string File = Arguments[2];
  const int Points = std::stoi(Arguments[3]);
  if (TTF_Init() != 0) return Fail(std::string("cannot start the font renderer: ") + TTF_GetError());
  // As the desktop opens its faces (desktop/Fonts.cpp): points at 96 dots per inch.
  TTF_Font* Font = TTF_OpenFontDPI(File.c_str(), Points, 96, 96);
  if (Font == nullptr) return Fail("cannot open " + File + ": " + TTF_GetError());
  FT_Library Library = nullptr;
  FT_Face Face = nullptr;
  if (FT_Init_FreeType(&Library) != 0 || FT_New_Face(Library, File.c_str(), 0, &Face) != 0)
    return Fail("cannot read " + File + "'s kerning");

  TTextMetrics Metrics;
  std::vector<char32_t> Have;
  for (char32_t Code = 0xE000; Code < 0x10000; ++Code) {
    if (!TTF_GlyphIsProvided32(Font, Code)) {
      Metrics.Missing = BoxOf(Font, Code);
      break;
    }
  }
  // Characters the face lacks go in the table too, as the missing glyph: the runs of alike characters
  // then go on across them.
  for (char32_t Code = 1; Code < 0x10000; ++Code) {
    if (Code >= 0xD800 && Code <= 0xDFFF) continue;
    if (TTF_GlyphIsProvided32(Font, Code)) {
      // The shaper hides what Unicode says is invisible (the soft hyphen...) though the face has a glyph.
      const TGlyphBox Box = BoxOf(Font, Code);
      Metrics.AddGlyph(Code, Box.Advance != 0 && RendererWidth(Font, Utf8Of(Code)) == 0 ? TGlyphBox{} : Box);
      Have.push_back(Code);
    } else {
      Metrics.AddGlyph(Code, Metrics.Missing);
    }
  }

  // The pairs the face kerns, each measured in 1/64 pixels: 64 of them in a row move the pen by the
  // kerning in whole pixels. (A Hangul syllable between them is kerned with nothing.)
  const std::string Apart = Utf8Of(0xAC00);
  for (const char32_t First : Have) {
    if (First >= 0x3000) break;
    for (const char32_t Second : Have) {
      if (Second >= 0x3000) break;
      FT_Vector Kern{};
      FT_Get_Kerning(Face, FT_Get_Char_Index(Face, First), FT_Get_Char_Index(Face, Second),
                     FT_KERNING_UNSCALED, &Kern);
      if (Kern.x == 0) continue;
      std::string Row;
      for (int I = 0; I < 64; ++I) Row += Utf8Of(First) + Utf8Of(Second) + Apart;
      const int Kerning = RendererWidth(Font, Row) - Metrics.Width(Row);
      if (64 * Metrics.Glyph(First).Advance + Kerning < 0) return Fail("a kerning pair moves the pen back");
      Metrics.Kerning[{First, Second}] = Kerning;
    }
  }

  // The check: every character of the code page alone and among others, then mixed lines.
  std::vector<std::string> Texts;
  for (int Byte = 1; Byte < 128; ++Byte) Texts.push_back(std::string(1, static_cast<char>(Byte)));
  for (int Lead = 0x81; Lead <= 0xFE; ++Lead)
    for (int Trail = 0x41; Trail <= 0xFE; ++Trail)
      if (IsCp949Pair(static_cast<unsigned char>(Lead), static_cast<unsigned char>(Trail)))
        Texts.push_back(Cp949ToUtf8(std::string{static_cast<char>(Lead), static_cast<char>(Trail)}));
  const size_t Singles = Texts.size();
  for (size_t I = 0; I < Singles; ++I) Texts.push_back("H" + Texts[I] + Apart + Texts[I] + "j");
  std::mt19937 Random(30);
  std::vector<char32_t> Common;
  for (const char32_t Code : Have)
    if (Code < 0x250 || (Code >= 0x2000 && Code < 0x2100) || (Code >= 0x3000 && Code < 0x3100))
      Common.push_back(Code);
  for (const auto& Pair : Metrics.Kerning)
    Common.insert(Common.end(), 20, Pair.first.first), Common.insert(Common.end(), 20, Pair.first.second);
  for (int Line = 0; Line < 5000; ++Line) {
    std::string Text;
    const int Length = 1 + static_cast<int>(Random() % 60);
    for (int I = 0; I < Length; ++I) {
      const unsigned Kind = Random() % 3;
      Text += Utf8Of(Kind == 0   ? Have[Random() % Have.size()]
                     : Kind == 1 ? Common[Random() % Common.size()]
                                 : 0xAC00 + Random() % 11172);
    }
    Texts.push_back(Text);
  }
  size_t Differ = 0;
  for (const std::string& Text : Texts) {
    const int Expected = RendererWidth(Font, Text);
    if (Expected >= 0 && Expected != Metrics.Width(Text)) {
      if (Differ++ < 10)
        std::fprintf(stderr, "vek-font-metrics: \"%s\": the renderer gives %d, the table %d\n", Text.c_str(),
                     Expected, Metrics.Width(Text));
    }
  }
  if (Differ != 0)
    return Fail(std::to_string(Differ) + " of " + std::to_string(Texts.size()) + " texts measure otherwise");
  std::ofstream(Out, std::ios::binary) << Metrics.Write();
  FT_Done_Face(Face);
  FT_Done_FreeType(Library);
  TTF_CloseFont(Font);
  TTF_Quit();
  return 0;
}
