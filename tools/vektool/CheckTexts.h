// `vektool check`: the findings about quotes and brackets left open, and variables written where a text goes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/vektool/CheckRules.h"

class TVEK;

// Whether a value text holds a "[" or "]" that the engine's bracket search leaves standing: such a value
// runs none of its brackets from there on, and the bracket finding says why.
bool HasStrayBracket(std::string_view ValueText);

// The findings for the loaded Engine, whose file text as the loader read it is FileText: quotes and brackets
// left open or closing nothing (with the column, in characters from 1, of the quote or bracket), and a
// declared variable's bare name as the text of a command that shows texts.
std::vector<TFinding> CheckTexts(const TVEK& Engine, std::string_view FileText);

// What a clean run's summary line counts: the file's lines, the labels the script writes (not those of
// counted loops), and the distinct bitmap files that commands name (letter case and "\" aside).
struct TScriptCounts {
  int32_t Lines = 0;
  int32_t Labels = 0;
  int32_t Bitmaps = 0;
};
TScriptCounts CountScript(const TVEK& Engine, std::string_view FileText);
