// Writing CP949 without the C library's encoder gives what the encoder gives, refusals included.
#include <gtest/gtest.h>

#include <string>

#include "base/Utf8.h"
#include "text/Cp949.h"

namespace {

std::string Utf8Of(uint32_t Code) {
  std::string Out;
  AppendUtf8(Code, Out);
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
      "\xF0\x8A\xB0\x80",  // an overlong form of a character CP949 has (U+AC00)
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

// The edges of CP949's layout: which lead and trail bytes form a character.
TEST(Cp949Layout, PairsFollowTheLeadAndTrailRanges) {
  struct TCase {
    unsigned char Lead, Trail;
    bool Valid;
  };
  const TCase Cases[] = {
      {0x80, 0xA1, false}, {0xFF, 0xA1, false},  // no lead bytes
      {0x81, 0x40, false}, {0x81, 0x41, true},  {0x81, 0x5A, true},  {0x81, 0x5B, false}, {0x81, 0x60, false},
      {0x81, 0x61, true},  {0x81, 0x7A, true},  {0x81, 0x7B, false}, {0x81, 0x80, false}, {0x81, 0x81, true},
      {0x81, 0xA0, true},  {0x81, 0xFE, true},  {0x81, 0xFF, false}, {0xA0, 0xFE, true},  {0xA1, 0x41, true},
      {0xA1, 0xA0, true},  {0xC5, 0x41, true},  {0xC5, 0xA0, true},  {0xC6, 0x41, true},  {0xC6, 0x52, true},
      {0xC6, 0x53, false}, {0xC6, 0x61, false}, {0xC6, 0xA0, false}, {0xC6, 0xA1, true},  {0xC7, 0x41, false},
      {0xC7, 0xA0, false}, {0xC7, 0xA1, true},  {0xFE, 0xA1, true},  {0xFE, 0xFE, true},  {0xFE, 0xFF, false},
      {0xB0, 0x0D, false}, {0xB0, 0x0A, false},
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(IsCp949Pair(Case.Lead, Case.Trail), Case.Valid)
        << std::hex << static_cast<int>(Case.Lead) << " " << static_cast<int>(Case.Trail);
}

TEST(Cp949Layout, TextsAreCp949WhenEveryHighByteLeadsAPair) {
  EXPECT_TRUE(IsCp949Text(""));
  EXPECT_TRUE(IsCp949Text("plain\r\n"));
  EXPECT_TRUE(IsCp949Text("\xC7\xCF\xB8\xB0 \xC4\xA1"));  // 하린 치
  EXPECT_FALSE(IsCp949Text("\xC7"));                      // cut at the end
  EXPECT_FALSE(IsCp949Text("\xC7\r\n"));                  // cut by a line break
  EXPECT_FALSE(IsCp949Text("\xEC\x95\x88"));              // UTF-8 Korean
  // Pairs are read from the start: the second byte of a pair is never a lead.
  EXPECT_TRUE(IsCp949Text("\x81\x81\x81\x41"));
  EXPECT_FALSE(IsCp949Text("a\x81"));
}

// Every pair the decoder knows is one in the layout: the layout can only keep more old files as CP949.
TEST(Cp949Layout, EveryDecodedPairIsInTheLayout) {
  int Decoded = 0;
  for (unsigned Lead = 0x80; Lead <= 0xFF; ++Lead)
    for (unsigned Trail = 0x00; Trail <= 0xFF; ++Trail) {
      const char Pair[2] = {static_cast<char>(Lead), static_cast<char>(Trail)};
      const std::string Utf8 = Cp949ToUtf8(std::string_view(Pair, 2));
      if (Utf8.find("\xEF\xBF\xBD") != std::string::npos || Utf8.size() < 2) continue;
      ++Decoded;
      EXPECT_TRUE(IsCp949Pair(static_cast<unsigned char>(Lead), static_cast<unsigned char>(Trail)))
          << std::hex << Lead << " " << Trail;
    }
  EXPECT_GT(Decoded, 11172 + 4888);
}

TEST(Cp949Shown, WhatCp949LacksBecomesAQuestionMarkAndTheRestStays) {
  const struct {
    const char* Utf8;
    const char* Cp949;
  } Cases[] = {
      {"OK", "OK"},
      {"\xED\x99\x95\xEC\x9D\xB8", "\xC8\xAE\xC0\xCE"},  // 확인
      {"\xEA\xB0\x80\xF0\x9F\x98\x80"
       "b",
       "\xB0\xA1?b"},  // 가, an emoji, b
      {"a\x80"
       "b",
       "a?b"},  // a lone continuation byte
      {"\xE0"
       "ab",
       "?ab"},  // a lead cut short before ASCII
      {"", ""},
  };
  for (const auto& Case : Cases) EXPECT_EQ(Utf8ToCp949Shown(Case.Utf8), Case.Cp949) << Case.Utf8;
}
