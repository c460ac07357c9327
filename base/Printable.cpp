// Control characters and bytes that are no UTF-8 turned into visible escapes.
#include "base/Printable.h"

#include <cstdint>
#include <cstdio>

namespace {

// The length of the valid UTF-8 character at the start of Text, with its code point; 0 when none begins there
// (a stray continuation byte, a sequence cut short, an overlong form, a surrogate, past U+10FFFF).
size_t DecodeOne(std::string_view Text, char32_t& Code) {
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
  if (Code < Least || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return 0;
  return Length;
}

// The C1 controls and the marks that reorder what follows them on a line (embeddings, overrides, isolates).
bool Hidden(char32_t Code) {
  return (Code >= 0x80 && Code <= 0x9F) || Code == 0x200E || Code == 0x200F ||
         (Code >= 0x202A && Code <= 0x202E) || (Code >= 0x2066 && Code <= 0x2069);
}

}  // namespace

std::string Printable(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  char Escape[8];
  for (size_t I = 0; I < Text.size();) {
    char32_t Code = 0;
    const size_t Length = DecodeOne(Text.substr(I), Code);
    if (Length == 0 || Code < 0x20 || Code == 0x7F) {
      std::snprintf(Escape, sizeof Escape, "\\x%02x", static_cast<unsigned char>(Text[I]));
      Out += Escape;
      ++I;
    } else if (Hidden(Code)) {
      std::snprintf(Escape, sizeof Escape, "\\u%04x", static_cast<unsigned>(Code));
      Out += Escape;
      I += Length;
    } else {
      Out.append(Text.substr(I, Length));
      I += Length;
    }
  }
  return Out;
}
