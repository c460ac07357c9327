// Text widths from a table of one face's glyph metrics at one size, measured as the desktop's font renderer
// measures: the page measures with the same table, so that its dialog lines break where the desktop's do.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One glyph as the renderer places it: the pen moves by Advance pixels; its ink spans Left to Right (pixels
// from the pen's position, rounded outward as the renderer rounds its bitmap).
struct TGlyphBox {
  int Advance = 0;
  int Left = 0;
  int Right = 0;
  bool operator==(const TGlyphBox&) const = default;
};

class TTextMetrics {
 public:
  // The table's text (what Write gives). A malformed table is a TRunTimeFault.
  static TTextMetrics Parse(std::string_view Text);
  std::string Write() const;

  // The width of one line of UTF-8 text (bytes that do not form a character count as U+FFFD): the pen runs
  // over the glyphs in 1/64 pixels, each pair's kerning added to its first glyph's advance; the width
  // spans from the leftmost ink (or the start) to the farthest of the rightmost ink and the pen's end,
  // each position rounded down to a pixel. Pens, when given, receives where each character's glyph is
  // placed, in pixels from the left of the line's box (the renderer moves a line whose ink begins left of
  // its start to the right by as much).
  int Width(std::string_view Utf8, std::vector<int>* Pens = nullptr) const;

  // Adds the glyph of Character, which comes after every character added before.
  void AddGlyph(char32_t Character, TGlyphBox Box);
  const TGlyphBox& Glyph(char32_t Character) const;

  TGlyphBox Missing;                                     // the face's glyph for a character it lacks
  std::map<std::pair<char32_t, char32_t>, int> Kerning;  // in 1/64 pixels; pairs without an entry have none

 private:
  // The characters the face has, as runs of consecutive characters with the same glyph box, in order.
  struct TRun {
    char32_t First = 0;
    char32_t Count = 0;
    TGlyphBox Box;
  };
  std::vector<TRun> Runs;
};
