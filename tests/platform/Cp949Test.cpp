// Writing CP949 without the C library's encoder gives what the encoder gives, refusals included.
#include <gtest/gtest.h>

#include <string>

#include "platform/Cp949.h"

namespace {

std::string Utf8Of(uint32_t Code) {
  std::string Out;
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
  return Out;
}

}  // namespace

TEST(Cp949Table, EncodesAsTheCLibraryDoes) {
  // Every character of the Basic Multilingual Plane one by one: Hangul syllables and jamo, hanja,
  // symbols, and the many CP949 lacks.
  int Encoded = 0;
  for (uint32_t Code = 1; Code < 0x10000; ++Code) {
    if (Code >= 0xD800 && Code <= 0xDFFF) continue;
    const std::string Text = Utf8Of(Code);
    std::string ByLibrary;
    std::string ByTable;
    const bool Library = Utf8ToCp949(Text, ByLibrary);
    ASSERT_EQ(Utf8ToCp949ByTable(Text, ByTable), Library) << "U+" << std::hex << Code;
    if (Library) {
      ASSERT_EQ(ByTable, ByLibrary) << "U+" << std::hex << Code;
      ++Encoded;
    }
  }
  EXPECT_GT(Encoded, 11172 + 4888);  // at least the syllables and the hanja
}

TEST(Cp949Table, RefusesWhatIsNoUtf8OrNoCp949) {
  const char* Cases[] = {
      "\xC0\xAF",          // an overlong form
      "\xEA\xB0",          // cut short
      "\x80",              // a continuation byte on its own
      "\xF0\x9F\x98\x80",  // an emoji
      "abc\xFF",
  };
  for (const char* Case : Cases) {
    std::string Out;
    EXPECT_FALSE(Utf8ToCp949ByTable(Case, Out)) << Case;
  }
  std::string Out;
  ASSERT_TRUE(Utf8ToCp949ByTable("A \xED\x95\x98\xEB\x8A\x98 z", Out));
  EXPECT_EQ(Out, "A \xC7\xCF\xB4\xC3 z");
}
