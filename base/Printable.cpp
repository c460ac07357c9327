// Control characters and bytes that are no UTF-8 turned into visible escapes.
#include "base/Printable.h"

#include <cstdint>
#include <cstdio>

#include "base/Utf8.h"

namespace {

// The C1 controls and the marks that reorder what follows them on a line (embeddings, overrides, isolates).
bool Hidden(char32_t Code) {
  return (Code >= 0x80 && Code <= 0x9F) || Code == 0x200E || Code == 0x200F ||
         (Code >= 0x202A && Code <= 0x202E) || (Code >= 0x2066 && Code <= 0x2069);
}

}  // namespace

std::string Printable(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  char Escape[16];
  for (size_t I = 0; I < Text.size();) {
    char32_t Code = 0;
    const size_t Length = DecodeUtf8(Text.substr(I), Code);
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
