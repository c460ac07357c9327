// The error box's face: the message made safe and short, wrapped in the player's font, drawn on a bitmap.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Bitmap.h"
#include "base/Rect.h"

// The most characters of a message the box shows. A longer message keeps its beginning (where a fault
// names its file line) and its end (the reason), with "…" between; standard error has it whole.
inline constexpr size_t ErrorBoxCharacters = 1200;
// The most lines the box shows; past them its last line is "…".
inline constexpr size_t ErrorBoxLines = 24;
// The width, in pixels, that the text is wrapped to.
inline constexpr int ErrorBoxTextWidth = 520;

// The message as the box shows it: valid UTF-8 (a byte that begins no character becomes U+FFFD), line
// breaks kept, a tab a blank, other control characters dropped, and cut to ErrorBoxCharacters as said.
std::string BoundErrorText(std::string_view Utf8);

// Breaks Text (as BoundErrorText gives it) into lines at most Width pixels wide by Measure: at its line
// breaks, after the last blank that fits, and between two characters where no blank does. Past MaxLines
// lines the last one is "…".
std::vector<std::string> WrapErrorText(const std::string& Text, int Width, size_t MaxLines,
                                       const std::function<int(const std::string&)>& Measure);

// The whole box at its natural size: the message (bounded and wrapped as above) in black on the window's
// colour, an "OK" button below it. Button receives the button's place. A missing font is a TRunTimeFault.
TBitmap DrawErrorBox(std::string_view Message, TRect& Button);
