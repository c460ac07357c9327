// The error box's face: the message made safe and bounded, wrapped, and drawn as the picture draws text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "desktop/ErrorBoxFace.h"
#include "graphics/Canvas.h"
#include "platform/Window.h"

namespace {

// Checks how an error message becomes a drawn box. BoundErrorText and WrapErrorText are tested as
// plain string functions: one cleans and shortens UTF-8 text, the other breaks it into lines with
// a measuring function the caller passes in, so fixed widths stand in for a font. DrawErrorBox is
// compared pixel by pixel with what TCanvas draws, then given oversized messages to check its
// limits.
const std::string Dots = "\xE2\x80\xA6";  // "…"

// Characters of UTF-8 text (each lead byte begins one).
size_t CharacterCount(const std::string& Utf8) {
  size_t Count = 0;
  // Continuation bytes look like 10xxxxxx and add nothing, so EB 8B AC counts as one.
  for (const char C : Utf8) Count += (static_cast<uint8_t>(C) & 0xC0) != 0x80;
  return Count;
}

// Ten pixels a character, whatever it is.
int TenEach(const std::string& Utf8) { return static_cast<int>(CharacterCount(Utf8)) * 10; }

}  // namespace

TEST(ErrorBoxFace, TheMessageIsMadeValidAndItsControlCharactersHarmless) {
  struct TCase {
    const char* Name;
    std::string Message;
    std::string Shown;
  };
  // An undecodable sequence gives one U+FFFD per byte: the cut EB 8B gives two, the surrogate ED
  // A0 80 three. Literals are split after \xFF and \x85 because the hex escape would take the next
  // letter as a digit. The length 13 keeps the NUL from ending the message.
  const TCase Cases[] = {
      {"Korean stays", "\xEB\x8B\xAC\xEB\x8B\x98.Bmp", "\xEB\x8B\xAC\xEB\x8B\x98.Bmp"},
      {"a byte that begins no character",
       "a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"a cut character", "a\xEB\x8B", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"an overlong form", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"line breaks of every kind", "a\r\nb\rc\nd", "a\nb\nc\nd"},
      {"a tab is a blank", "a\tb", "a b"},
      {"other controls go",
       std::string("a\0b\x1B[31mc\x7F\xC2\x85"
                   "d",
                   13),
       "ab[31mcd"},
  };
  for (const TCase& Case : Cases) EXPECT_EQ(BoundErrorText(Case.Message), Case.Shown) << Case.Name;
}

TEST(ErrorBoxFace, ALongMessageKeepsItsBeginningAndItsEnd) {
  // 20,000 characters, and a fault naming a 3,785-character folder path.
  std::string Long = "Main.Vek:3: ";
  while (Long.size() < 19990) Long += "\xEB\x8B\xAC";
  // The loop above measures bytes: 12 + 6,660 x 3 = 19,992, so these eight make 20,000 bytes in
  // 6,680 characters.
  Long += " the end";
  std::string Path = "Main.Vek:7: Cannot open \"";
  // The 25 is the length of the text before the path.
  for (int I = 0; Path.size() < 3785 + 25; ++I) Path += "/folder" + std::to_string(I);
  Path += "/Sky.Bmp\": File name too long";
  for (const std::string& Message : {Long, Path}) {
    const std::string Shown = BoundErrorText(Message);
    EXPECT_EQ(CharacterCount(Shown), ErrorBoxCharacters);
    EXPECT_EQ(Shown.substr(0, 12), Message.substr(0, 12));
    // In Long the last 20 bytes are four whole three-byte characters and " the end", so the
    // comparison starts on a character boundary.
    EXPECT_TRUE(Shown.ends_with(Message.substr(Message.size() - 20)));
    EXPECT_NE(Shown.find(Dots), std::string::npos);
  }
  // A message exactly at the limit must come back uncut, without an ellipsis.
  const std::string Short(ErrorBoxCharacters, 'x');
  EXPECT_EQ(BoundErrorText(Short), Short);
}

TEST(ErrorBoxFace, LinesBreakAfterBlanksElseBetweenCharactersAndStopAtTheirBound) {
  struct TCase {
    const char* Name;
    std::string Text;
    size_t MaxLines;
    std::vector<std::string> Lines;
  };
  const std::string Han = "\xED\x95\x9C";  // one character ten pixels wide, three bytes long
  // The width of 80 below holds eight characters. "aaa bbb " fills it exactly, and the blank at
  // the break is dropped from both lines.
  const TCase Cases[] = {
      {"fits", "a b cde", 10, {"a b cde"}},
      {"after the last blank that fits", "aaa bbb ccc ddd", 10, {"aaa bbb", "ccc ddd"}},
      {"a blank right at the edge", "aaaaaaa bbb", 10, {"aaaaaaa", "bbb"}},
      {"a word longer than a line", "abcdefghijklmnop", 10, {"abcdefgh", "ijklmnop"}},
      {"multi-byte characters are never split",
       Han + Han + Han + Han + Han + Han + Han + Han + Han,
       10,
       {Han + Han + Han + Han + Han + Han + Han + Han, Han}},
      {"line breaks and empty lines stay", "one\n\ntwo\n", 10, {"one", "", "two", ""}},
      {"past the bound the last line is the ellipsis", "a\nb\nc\nd\ne", 3, {"a", "b", Dots}},
      {"exactly the bound", "a\nb\nc", 3, {"a", "b", "c"}},
      {"nothing", "", 3, {""}},
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(WrapErrorText(Case.Text, 80, Case.MaxLines, TenEach), Case.Lines) << Case.Name;
}

TEST(ErrorBoxFace, TheBoxDrawsKoreanAsThePictureDoesAndStaysBoundedForAnyMessage) {
  TRect Button;
  const std::string Moon = "\xEB\x8B\xAC\xEB\x8B\x98";  // "달님" in UTF-8
  const TBitmap Box = DrawErrorBox(Moon, Button);
  // The same words drawn by the picture's own canvas, in the box's style, on the box's colour.
  TBitmap Expected(Box.Width(), Box.Height());
  for (int Y = 0; Y < Expected.Height(); ++Y)
    std::memset(Expected.ScanLine(Y), ButtonFaceGrey, static_cast<size_t>(Expected.Stride()));
  TCanvas Canvas(Expected);
  Canvas.Font = {{0, 0, 0}, 10, false};
  Canvas.BrushStyle = TBrushStyle::Clear;
  // TextOut takes CP949 while DrawErrorBox takes UTF-8, so equal pixels also prove the conversion.
  Canvas.TextOut(16, 16, "\xB4\xDE\xB4\xD4");  // "달님" in CP949
  const int TextRows = Canvas.TextHeight();
  int Inked = 0;
  for (int Y = 16; Y < 16 + TextRows; ++Y)
    for (int X = 0; X < Box.Width(); ++X) {
      const uint8_t* Shown = Box.ScanLine(Y) + X * 4;
      const uint8_t* Drawn = Expected.ScanLine(Y) + X * 4;
      // Only blue, green and red are compared; the memset above put grey into the fourth byte too.
      ASSERT_EQ(std::memcmp(Shown, Drawn, 3), 0) << "at " << X << "," << Y;
      Inked += Shown[0] < 100;
    }
  // Without this, two pictures with no text at all would match.
  EXPECT_GT(Inked, 20);
  // The button sits inside the box, below the text.
  EXPECT_GE(Button.Top, 16 + TextRows);
  // A rectangle equals its intersection with the box only if it lies wholly inside.
  EXPECT_TRUE(Button.Intersected(Box.Rect()) == Button);

  std::string Huge;
  // Words of six characters, so Huge tests wrapping while Lines tests the line limit.
  for (int I = 0; I < 20000; ++I) Huge += I % 7 == 6 ? " " : "\xEB\x8B\xAC";
  std::string Lines;
  for (int I = 0; I < 500; ++I) Lines += "line\n";
  for (const std::string& Message : {Huge, Lines}) {
    const TBitmap Big = DrawErrorBox(Message, Button);
    EXPECT_LE(Big.Width(), ErrorBoxTextWidth + 32);
    // Canvas still has the ten-point font, so TextHeight gives the height of one line in the box.
    EXPECT_LE(Big.Height(), static_cast<int>(ErrorBoxLines) * Canvas.TextHeight() + 100);
  }
}
