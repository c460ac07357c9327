// The dialog box's word wrap, kept apart from the window so that any measure of text can drive it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Canvas.h"

// The dialog box's fixed layout and colours, which a translated page keeps too.
namespace DialogLook {
inline constexpr TColor NameColor{255, 230, 50};
inline constexpr TColor LineColor{255, 230, 255};
// The name stands this far left of the text; "clear dialog" restores that margin too.
inline constexpr int NameIndent = 20;
inline constexpr int LineSpacing = 20;
}  // namespace DialogLook

// The width in pixels of a CP949 text; in the player, the picture's TextWidth in the current font.
using TTextMeasure = std::function<int(std::string_view Cp949Text)>;

// After a line break only this many bytes of the rest of the text go on; the end beyond is dropped.
inline constexpr size_t DialogRestLimit = 60000;

// Breaks Cp949Text into the lines that "display dialog" draws. A line ends before the first character
// (one byte, or two from a byte of 128 or more on) that would make Measure of the line so far exceed
// Width, so a line exactly Width wide stays whole and a double-byte character is never split. Blanks are
// ordinary characters. A character too wide for a line of its own (every character when Width is 0 or
// less) still takes one line by itself, so the wrap always ends. Measure sees prefixes of the text that
// remains after the last break, and single characters to predict where a break lies. It must never give
// a text less than it gives any of its prefixes (true of a font's text width): the breaks are searched
// for, so the bytes measured grow with the text's length, not with its square.
std::vector<std::string> WrapDialogText(std::string_view Cp949Text, int64_t Width,
                                        const TTextMeasure& Measure);
