// The error box's face: bounding, wrapping and drawing the message with the picture's own font renderer.
#include "desktop/ErrorBoxFace.h"

#include <algorithm>
#include <cstdint>

#include "base/Utf8.h"
#include "base/Words.h"
#include "graphics/Canvas.h"
#include "graphics/TextRaster.h"
#include "platform/Window.h"

namespace {

constexpr char32_t Replacement = 0xFFFD;
constexpr char32_t Ellipsis = 0x2026;

// The characters of UTF-8 text; each byte that begins no valid character (overlong forms and surrogates
// included) stands for one U+FFFD.
std::u32string Decode(std::string_view Text) {
  std::u32string Out;
  Out.reserve(Text.size());
  size_t At = 0;
  while (At < Text.size()) {
    char32_t Code = 0;
    const size_t Length = DecodeUtf8(Text.substr(At), Code);
    Out.push_back(Length > 0 ? Code : Replacement);
    At += Length > 0 ? Length : 1;
  }
  return Out;
}

std::string Encode(std::u32string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  for (const char32_t Code : Text) AppendUtf8(Code, Out);
  return Out;
}

// The box's text style: the picture's face at the size of a window's own text.
TFont BoxFont() { return {{0, 0, 0}, 10, false}; }

// Blends one line of text in the font's colour onto Target, clipped to it.
void DrawLine(TBitmap& Target, int X, int Y, const std::string& Utf8, const TFont& Font) {
  if (Utf8.empty()) return;
  const TTextImage Glyphs = RenderTextLine(Utf8, Font);
  for (int Row = 0; Row < Glyphs.Height; ++Row) {
    if (Y + Row < 0 || Y + Row >= Target.Height()) continue;
    const std::span<TPixel> To = Target.Row(Y + Row);
    for (int Column = 0; Column < Glyphs.Width; ++Column) {
      if (X + Column < 0 || X + Column >= Target.Width()) continue;
      const unsigned Alpha = Glyphs.Coverage[static_cast<size_t>(Row) * Glyphs.Width + Column];
      TPixel& D = To[static_cast<size_t>(X + Column)];
      const auto Blend = [Alpha](uint8_t Text, uint8_t Under) {
        return static_cast<uint8_t>((Text * Alpha + Under * (255 - Alpha) + 127) / 255);
      };
      D.B = Blend(Font.Color.B, D.B);
      D.G = Blend(Font.Color.G, D.G);
      D.R = Blend(Font.Color.R, D.R);
    }
  }
}

}  // namespace

std::string BoundErrorText(std::string_view Utf8) {
  const std::u32string Characters = Decode(Utf8);
  std::u32string Kept;
  Kept.reserve(std::min(Characters.size(), ErrorBoxCharacters * 2));
  for (size_t I = 0; I < Characters.size(); ++I) {
    const char32_t Code = Characters[I];
    if (Code == '\r') {
      // CR LF and a lone CR both break the line once.
      if (I + 1 >= Characters.size() || Characters[I + 1] != '\n') Kept.push_back('\n');
    } else if (Code == '\t') {
      Kept.push_back(' ');
    } else if (Code == '\n' || (Code >= 0x20 && Code != 0x7F && (Code < 0x80 || Code > 0x9F))) {
      Kept.push_back(Code);
    }
  }
  if (Kept.size() > ErrorBoxCharacters) {
    const size_t Head = ErrorBoxCharacters * 2 / 3;
    const size_t Tail = ErrorBoxCharacters - Head - 1;
    Kept = Kept.substr(0, Head) + Ellipsis + Kept.substr(Kept.size() - Tail);
  }
  return Encode(Kept);
}

std::vector<std::string> WrapErrorText(const std::string& Text, int Width, size_t MaxLines,
                                       const std::function<int(const std::string&)>& Measure) {
  std::vector<std::string> Lines;
  const std::u32string Characters = Decode(Text);
  const auto Fits = [&](size_t From, size_t To) {
    return Measure(Encode(std::u32string_view(Characters).substr(From, To - From))) <= Width;
  };
  size_t Paragraph = 0;
  // One line past the bound is enough to know that the text is cut.
  while (Paragraph <= Characters.size() && Lines.size() <= MaxLines) {
    size_t End = Characters.find(U'\n', Paragraph);
    if (End == std::u32string::npos) End = Characters.size();
    size_t Start = Paragraph;
    if (Start == End) Lines.emplace_back();
    while (Start < End && Lines.size() <= MaxLines) {
      // The longest run from Start that fits, found by halving (widths grow with the run); one character
      // at least, however wide.
      size_t Low = Start + 1;
      size_t High = End;
      while (Low < High) {
        const size_t Middle = Low + (High - Low + 1) / 2;
        if (Fits(Start, Middle))
          Low = Middle;
        else
          High = Middle - 1;
      }
      size_t Stop = Low;
      size_t Next = Low;
      if (Stop < End) {
        // Break after the last blank of the run, when the run has one past its first character.
        for (size_t Blank = Stop; Blank > Start; --Blank) {
          if (Characters[Blank] == U' ') {
            Stop = Blank;
            Next = Blank + 1;
            break;
          }
        }
      }
      Lines.push_back(Encode(std::u32string_view(Characters).substr(Start, Stop - Start)));
      Start = Next;
    }
    Paragraph = End + 1;
  }
  if (Lines.size() > MaxLines) {
    Lines.resize(MaxLines);
    Lines.back().clear();
    AppendUtf8(Ellipsis, Lines.back());
  }
  return Lines;
}

TBitmap DrawErrorBox(std::string_view Message, TRect& Button) {
  constexpr int Margin = 16;
  constexpr int ButtonWidth = 88;
  constexpr int ButtonHeight = 26;
  constexpr int MinWidth = 280;
  const TFont Font = BoxFont();
  const auto Measure = [&Font](const std::string& Utf8) {
    return Utf8.empty() ? 0 : RendererTextWidth(Utf8, Font);
  };
  const std::vector<std::string> Lines =
      WrapErrorText(BoundErrorText(Message), ErrorBoxTextWidth, ErrorBoxLines, Measure);
  const int LineHeight = RendererLineHeight(Font);
  int TextWidth = 0;
  for (const std::string& Line : Lines) TextWidth = std::max(TextWidth, Measure(Line));
  const int Width = std::max(MinWidth, std::min(TextWidth, ErrorBoxTextWidth) + 2 * Margin);
  const int TextHeight = static_cast<int>(Lines.size()) * LineHeight;
  const int Height = Margin + TextHeight + Margin + ButtonHeight + 12;

  TBitmap Box(Width, Height);
  TCanvas Canvas(Box);
  Canvas.Fill(Box.Rect(), {ButtonFaceGrey, ButtonFaceGrey, ButtonFaceGrey});
  for (size_t I = 0; I < Lines.size(); ++I)
    DrawLine(Box, Margin, Margin + static_cast<int>(I) * LineHeight, Lines[I], Font);

  Button = {(Width - ButtonWidth) / 2, Height - 12 - ButtonHeight, (Width + ButtonWidth) / 2, Height - 12};
  Canvas.Fill(Button, {112, 112, 112});
  Canvas.Fill({Button.Left + 1, Button.Top + 1, Button.Right - 1, Button.Bottom - 1}, {225, 225, 225});
  const std::string Ok = Tr("OK");
  DrawLine(Box, Button.Left + (ButtonWidth - Measure(Ok)) / 2, Button.Top + (ButtonHeight - LineHeight) / 2,
           Ok, Font);
  return Box;
}
