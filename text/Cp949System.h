// The system's CP949 converter, one per build: the C library's iconv (Cp949Iconv.cpp) for the player and
// the tools, the browser's decoder (web/WebCp949.cpp) in the page. Cp949.cpp holds the rules around them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The UTF-8 of the double-byte code Lead Trail, or empty when the code is no character.
std::string DecodeCp949Pair(unsigned char Lead, unsigned char Trail);

// UTF-8 to CP949 by the system's encoder: whether the whole text converted, or nothing when the system
// cannot write CP949 (then a table gathered from the decoder serves).
std::optional<bool> EncodeCp949(std::string_view Text, std::string& Out);
