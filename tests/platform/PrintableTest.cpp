// Outside text printed on a terminal: every control character and every byte that is no UTF-8 shown as an
// escape, every valid character of any script kept as it is.
#include <gtest/gtest.h>

#include <string>

#include "base/Printable.h"

TEST(Printable, EscapesControlsAndBrokenBytesAndKeepsText) {
  using namespace std::string_literals;
  struct TCase {
    const char* What;
    std::string Text;
    const char* Shown;
  };
  const TCase Cases[] = {
      {"plain", "slot-1.vsav", "slot-1.vsav"},
      {"Korean", "저장/첫째 장.vsaves", "저장/첫째 장.vsaves"},
      {"a title change", "\x1b]0;owned\x07name", "\\x1b]0;owned\\x07name"},
      {"colours", "\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {"a NUL", "before\0after"s, "before\\x00after"},
      {"CR and LF", "a\rb\nc\td", "a\\x0db\\x0ac\\x09d"},
      {"DEL", "a\x7f", "a\\x7f"},
      {"C1 controls",
       "\xc2\x9b"
       "31m\xc2\x85",
       "\\u009b31m\\u0085"},
      {"direction marks", "txt.\xe2\x80\xaegpj", "txt.\\u202egpj"},
      {"a stray byte", "\xff\xfe", "\\xff\\xfe"},
      {"CP949 bytes", "\xc3\xb9\xc2\xb0", "ù°"},  // valid UTF-8 as well: kept
      {"CP949 not UTF-8", "\xc7\xd1", "\\xc7\\xd1"},
      {"cut short", "\xed\x95", "\\xed\\x95"},
      {"overlong", "\xc0\xaf\xe0\x80\xaf", "\\xc0\\xaf\\xe0\\x80\\xaf"},
      {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"four bytes", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      {"empty", "", ""},
  };
  for (const TCase& Case : Cases) EXPECT_EQ(Printable(Case.Text), Case.Shown) << Case.What;
}
