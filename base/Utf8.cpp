// Strict UTF-8 reading and writing of single characters.
#include "base/Utf8.h"

// Converts between UTF-8 bytes and code points, one character a call. The decoder takes the length
// and the least code allowed from the lead byte, adds six bits for each byte that follows and
// checks the range last. The validity test runs that decoder to the end of the text.
size_t DecodeUtf8(std::string_view Text, char32_t& Code) {
  if (Text.empty()) return 0;
  const auto Byte = [&Text](size_t I) { return static_cast<unsigned char>(Text[I]); };
  const unsigned char Lead = Byte(0);
  size_t Length = 0;
  char32_t Least = 0;
  if (Lead < 0x80) {
    Code = Lead;
    return 1;
  }
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2, Code = Lead & 0x1F, Least = 0x80;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3, Code = Lead & 0x0F, Least = 0x800;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4, Code = Lead & 0x07, Least = 0x10000;
  } else {
    return 0;
  }
  if (Text.size() < Length) return 0;
  for (size_t I = 1; I < Length; ++I) {
    if ((Byte(I) & 0xC0) != 0x80) return 0;
    Code = (Code << 6) | (Byte(I) & 0x3F);
  }
  // E0 80 80 decodes to 0, below the 0x800 a three-byte form must reach; ED A0 80 gives the
  // surrogate 0xD800; F4 90 80 80 gives 0x110000, past the end.
  if (Code < Least || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return 0;
  return Length;
}

bool IsValidUtf8(std::string_view Text) {
  char32_t Code = 0;
  for (size_t Length = 0; !Text.empty(); Text.remove_prefix(Length))
    if ((Length = DecodeUtf8(Text, Code)) == 0) return false;
  return true;
}

// U+20AC takes the three-byte branch and comes out as E2 82 AC.
void AppendUtf8(char32_t Code, std::string& Out) {
  if (Code < 0x80) {
    Out.push_back(static_cast<char>(Code));
  } else if (Code < 0x800) {
    Out.push_back(static_cast<char>(0xC0 | (Code >> 6)));
    Out.push_back(static_cast<char>(0x80 | (Code & 0x3F)));
  } else if (Code < 0x10000) {
    Out.push_back(static_cast<char>(0xE0 | (Code >> 12)));
    Out.push_back(static_cast<char>(0x80 | ((Code >> 6) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | (Code & 0x3F)));
  } else {
    Out.push_back(static_cast<char>(0xF0 | (Code >> 18)));
    Out.push_back(static_cast<char>(0x80 | ((Code >> 12) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | ((Code >> 6) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | (Code & 0x3F)));
  }
}
