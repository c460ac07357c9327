// HTML text from outside text.
#include "base/Escape.h"

// Works byte by byte and appends everything else unchanged, so a text that already holds &amp;
// comes out as &amp;amp;.
void AppendHtmlText(std::string& Out, std::string_view Text) {
  for (const char C : Text) {
    switch (C) {
      case '&':
        Out += "&amp;";
        break;
      case '<':
        Out += "&lt;";
        break;
      case '>':
        Out += "&gt;";
        break;
      case '"':
        Out += "&quot;";
        break;
      default:
        Out += C;
    }
  }
}
