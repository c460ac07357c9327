// One UTF-8 character at a time: reading it strictly and writing it.
#pragma once

#include <string>
#include <string_view>

// The length of the valid UTF-8 character at the start of Text, with its code point; 0 when none begins there
// (an empty text, a stray continuation byte, a sequence cut short, an overlong form, a surrogate, past
// U+10FFFF).
size_t DecodeUtf8(std::string_view Text, char32_t& Code);

// Code (at most U+10FFFF) appended to Out in UTF-8.
void AppendUtf8(char32_t Code, std::string& Out);

// Whether the whole of Text is valid UTF-8 (an empty text is).
bool IsValidUtf8(std::string_view Text);
