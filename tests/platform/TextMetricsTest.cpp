// The page's measure of text from a table of glyph metrics: widths as the desktop's renderer gives them,
// and tables that are not what they should be refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Faults.h"
#include "graphics/TextMetrics.h"

namespace {

// A face of a few glyphs: "A" and "V" kern by -1.5 pixels, "j" inks left of its pen, "f" right of its
// advance; the rest are plain boxes.
TTextMetrics Face() {
  TTextMetrics Metrics;
  Metrics.Missing = {9, 0, 9};
  Metrics.AddGlyph(' ', {4, 0, 4});
  Metrics.AddGlyph('A', {10, 0, 10});
  Metrics.AddGlyph('V', {10, 0, 10});
  Metrics.AddGlyph('f', {5, 0, 7});
  Metrics.AddGlyph('j', {4, -2, 4});
  Metrics.AddGlyph(0xAC00, {15, 0, 15});  // 가
  Metrics.AddGlyph(0xAC01, {15, 0, 16});  // 각, whose ink passes its advance
  Metrics.Kerning[{'A', 'V'}] = -96;
  Metrics.Kerning[{'V', 'A'}] = -20;
  return Metrics;
}

TEST(TextMetrics, WidthsAreThoseOfTheRenderersPenAndInk) {
  const TTextMetrics Metrics = Face();
  const struct {
    const char* Text;
    int Width;
  } Cases[] = {
      {"", 0},
      {" ", 4},
      {"AA", 20},
      {"AV", 18},    // the pen at 8.5 pixels, rounded down, and V's 10
      {"AVA", 28},   // 8.5 + 10 - 0.3125 = 18.1875, the last A at 18
      {"AVAV", 36},  // kernings add up in fractions: 26.6875 after the third
      {"f", 7},      // ink past the advance
      {"fA", 15},
      {"jA", 16},            // ink left of the start widens the line: from -2 to 14
      {"Aj", 14},            // but not inside it
      {"\xEA\xB0\x80", 15},  // 가
      {"\xEA\xB0\x81", 16},  // 각
      {"\xEA\xB0\x81\xEA\xB0\x80", 30},
      {"?", 9},  // a character the face lacks: its missing glyph
      {"\xFF"
       "A",
       19},                     // a byte that begins no character counts as one the face lacks
      {"\xEA\xB0", 18},         // so does each byte of a cut character
      {"\xF0\x9F\x98\x80", 9},  // a character beyond the first plane, lacking
  };
  for (const auto& Case : Cases) EXPECT_EQ(Metrics.Width(Case.Text), Case.Width) << Case.Text;
}

TEST(TextMetrics, PensSayWhereEachGlyphGoesInTheBox) {
  const TTextMetrics Metrics = Face();
  std::vector<int> Pens;
  EXPECT_EQ(Metrics.Width("AVA", &Pens), 28);
  EXPECT_EQ(Pens, (std::vector<int>{0, 8, 18}));
  Pens.clear();
  EXPECT_EQ(Metrics.Width("jA", &Pens), 16);
  EXPECT_EQ(Pens, (std::vector<int>{2, 6}));  // the line moved right by the ink left of its start
}

TEST(TextMetrics, TheTextFormKeepsEverything) {
  const TTextMetrics Metrics = Face();
  const TTextMetrics Again = TTextMetrics::Parse(Metrics.Write());
  EXPECT_EQ(Again.Write(), Metrics.Write());
  for (const char* Text : {"AVAV", "fjA", "\xEA\xB0\x81\xEA\xB0\x80 ?"})
    EXPECT_EQ(Again.Width(Text), Metrics.Width(Text));
  // Runs of alike neighbours are one line each.
  TTextMetrics Hangul;
  for (char32_t Code = 0xAC00; Code <= 0xD7A3; ++Code) Hangul.AddGlyph(Code, {15, 0, 15});
  EXPECT_EQ(Hangul.Write(), "vek text metrics 1\nmissing 0 0 0\ng ac00 11172 15 0 15\n");
}

TEST(TextMetrics, AMalformedTableIsRefused) {
  const std::string Good = Face().Write();
  const char* Bad[] = {
      "",
      "vek text metrics 2\n",
      "vek text metrics 1\ng ac00 1 15 0\n",               // a number short
      "vek text metrics 1\ng ac00 1 15 0 15 3\n",          // one too many
      "vek text metrics 1\ng zz 1 15 0 15\n",              // not hexadecimal
      "vek text metrics 1\ng ac00 0 15 0 15\n",            // an empty run
      "vek text metrics 1\ng 10ffff 5 15 0 15\n",          // past the last character
      "vek text metrics 1\ng 41 1 99999 0 15\n",           // a glyph far too large
      "vek text metrics 1\ng 41 2 1 0 1\ng 42 1 1 0 1\n",  // out of order
      "vek text metrics 1\nk 41 56 999999999\n",           // a kerning far too large
      "vek text metrics 1\nsomething else\n",
  };
  for (const char* Text : Bad) EXPECT_THROW(TTextMetrics::Parse(Text), TRunTimeFault) << Text;
  EXPECT_NO_THROW(TTextMetrics::Parse(Good));
}

}  // namespace
