// The font renderer behind the drawing surface: one line of UTF-8 text as coverage, which TCanvas blends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/Canvas.h"

// One line of text drawn by the renderer: its box (what a solid brush fills, what measuring gives) and
// its glyphs as coverage values (0 none, 255 full), Width x Height of them, rows from the top, placed at
// the box's top-left corner.
struct TTextImage {
  int BoxWidth = 0;
  int BoxHeight = 0;
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Coverage;
};

// Each build has one renderer: SDL_ttf on the desktop, the browser's canvas in the page. Text is UTF-8
// without NUL bytes; Font's size is in points at 96 dots per inch and its colour is not used.
int RendererTextWidth(const std::string& Utf8, const TFont& Font);
int RendererLineHeight(const TFont& Font);
TTextImage RenderTextLine(const std::string& Utf8, const TFont& Font);
