// The step before loading: which texts are converted, to what, and what it reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/ScriptText.h"

namespace {

struct TTextCase {
  const char* Name;
  std::string In;
  std::string Out;
  bool LineFeeds;
  bool Utf8;
  bool ByteOrderMark;
};

// Hangul in both forms: "하린" is C7 CF B8 B0 in CP949 and ED 95 98 EB A6 B0 in UTF-8.
const std::string HarinCp949 = "\xC7\xCF\xB8\xB0";
const std::string HarinUtf8 = "\xED\x95\x98\xEB\xA6\xB0";
const std::string Bom = "\xEF\xBB\xBF";

TEST(ScriptTextTest, ConvertsOnlyLineFeedAndUtf8Texts) {
  const TTextCase Cases[] = {
      // Every text a script that ran before could be stays exactly as it is.
      {"cp949 with CR LF", "a\r\n" + HarinCp949 + "\r\n", "a\r\n" + HarinCp949 + "\r\n", false, false, false},
      {"CR only", "a\rb\r", "a\rb\r", false, false, false},
      {"a CR anywhere keeps lone LFs", "a\nb\r\nc\n", "a\nb\r\nc\n", false, false, false},
      {"one line without a break", "print(1, 2, \"x\")", "print(1, 2, \"x\")", false, false, false},
      {"empty", "", "", false, false, false},
      {"cp949 that is no UTF-8", HarinCp949 + "\r\n", HarinCp949 + "\r\n", false, false, false},
      // Line feeds alone become CR LF.
      {"LF only", "a\nb\n", "a\r\nb\r\n", true, false, false},
      {"LF only, no last break", "a\n\nb", "a\r\n\r\nb", true, false, false},
      {"cp949 with LF", HarinCp949 + "\n", HarinCp949 + "\r\n", true, false, false},
      // UTF-8 holding a byte of 128 or more, or starting with a byte-order mark, becomes CP949.
      {"UTF-8 with CR LF", "x(\"" + HarinUtf8 + "\")\r\n", "x(\"" + HarinCp949 + "\")\r\n", false, true,
       false},
      {"UTF-8 with LF", HarinUtf8 + "\n", HarinCp949 + "\r\n", true, true, false},
      {"byte-order mark, ASCII", Bom + "a\r\n", "a\r\n", false, true, true},
      {"byte-order mark, LF", Bom + HarinUtf8 + "\nb\n", HarinCp949 + "\r\nb\r\n", true, true, true},
      {"ASCII is left alone", "plain\r\n", "plain\r\n", false, false, false},
      // Real UTF-8 Korean is no CP949: "안녕" is EC 95 88 EB 85 95, and EC 95 is no CP949 pair.
      {"UTF-8 Korean", "\xEC\x95\x88\xEB\x85\x95\r\n", "\xBE\xC8\xB3\xE7\r\n", false, true, false},
      // A byte-order mark makes UTF-8 of bytes that are CP949 too: C2 B0 is U+00B0, A1 C6 in CP949.
      {"byte-order mark before CP949-like bytes", Bom + "\xC2\xB0\r\n", "\xA1\xC6\r\n", false, true, true},
  };
  for (const TTextCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    std::string Data = Case.In;
    const TScriptTextReport Report = MakeScriptText(Data);
    EXPECT_EQ(Data, Case.Out);
    EXPECT_EQ(Report.LineFeeds, Case.LineFeeds);
    EXPECT_EQ(Report.Utf8, Case.Utf8);
    EXPECT_EQ(Report.ByteOrderMark, Case.ByteOrderMark);
    EXPECT_TRUE(Report.Unconvertible.empty());
    EXPECT_FALSE(Report.Ambiguous);
    EXPECT_EQ(Report.Changed(), Case.LineFeeds || Case.Utf8);
    EXPECT_EQ(Report.Summary().empty(), !Report.Changed());
    EXPECT_EQ(Report.CanonicalCommand("Main.Vek").empty(), !Report.Changed());
  }
}

// CP949 text whose bytes are valid UTF-8 as well is read as CP949, as the player always read it: each of
// these syllables is a two-byte UTF-8 character (치 C4 A1 is U+0121, 째 C2 B0 is U+00B0, ...).
TEST(ScriptTextTest, Cp949ThatIsAlsoUtf8StaysCp949) {
  struct TCase {
    const char* Name;
    std::string Cp949;
  };
  const TCase Cases[] = {
      {"\xEC\xB9\x98", "\xC4\xA1"},  // 치
      {"\xEC\xB9\xB4", "\xC4\xAB"},  // 카
      {"\xED\x83\x80", "\xC5\xB8"},  // 타
      {"\xED\x98\xB8", "\xC8\xA3"},  // 호
      {"\xED\x99\x94", "\xC8\xAD"},  // 화
      {"\xED\x9A\x8C", "\xC8\xB8"},  // 회
      {"\xED\x81\xAC", "\xC5\xA9"},  // 크
      {"\xED\x82\xA4", "\xC5\xB0"},  // 키
      {"\xEC\xB2\xAD", "\xC3\xBB"},  // 청
      {"\xEC\xB1\x85", "\xC3\xA5"},  // 책
      {"\xEC\xA7\xB8", "\xC2\xB0"},  // 째
      {"\xEC\xA7\xB9", "\xC2\xB1"},  // 짹
      {"\xEC\xB9\xA8", "\xC4\xA7"},  // 침
      {"\xEC\xBA\x90", "\xC4\xB3"},  // 캐
      {"\xEC\xBB\xA4", "\xC4\xBF"},  // 커
      {"\xEC\xB2\xAB", "\xC3\xB9"},  // 첫
      // What the player once misread: "째짹 침캐 커", "첫째", "치킨".
      {"print", "print(10, 10, \"\xC2\xB0\xC2\xB1 \xC4\xA7\xC4\xB3 \xC4\xBF\")"},
      {"add name", "add name(\"\xC3\xB9\xC2\xB0\")"},
      {"chicken", "debug string(\"\xC4\xA1\xC5\xB2\")"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    for (const std::string Break : {"\r\n", "\n"}) {
      std::string Data = "a\r\n" + Case.Cp949 + "\r\n";
      if (Break == "\n") std::erase(Data, '\r');
      const std::string Before = Data;
      const TScriptTextReport Report = MakeScriptText(Data);
      EXPECT_FALSE(Report.Utf8);
      EXPECT_TRUE(Report.Ambiguous);
      EXPECT_EQ(Report.LineFeeds, Break == "\n");
      EXPECT_TRUE(Report.Unconvertible.empty());
      // The bytes stay as they are; line feeds alone still become CR LF.
      EXPECT_EQ(Data, "a\r\n" + Case.Cp949 + "\r\n");
      // No command may rewrite such a file: it could be either.
      EXPECT_EQ(Report.CanonicalCommand("Main.Vek"), "");
    }
  }
}

TEST(ScriptTextTest, OnlyTextsWithBytesOfBothFormsAreAmbiguous) {
  const std::string Cases[] = {"plain ASCII\r\n", HarinCp949 + "\r\n", "", "\xC4\xA1\x80\r\n"};
  for (const std::string& Case : Cases) {
    std::string Data = Case;
    EXPECT_FALSE(MakeScriptText(Data).Ambiguous) << Case;
  }
}

// A line feed that follows no carriage return, in a file with CR LF breaks, stays a byte of its line (the
// old reading); the lines holding one are reported, each once, by their file line.
TEST(ScriptTextTest, LoneLineFeedsAreKeptAndTheirLinesReported) {
  struct TCase {
    const char* Name;
    std::string In;
    std::vector<int32_t> Lines;
  };
  const TCase Cases[] = {
      {"the issue's script", "variable x, y\r\nx = 5\ny = 7\n", {2}},
      {"two in one line", "a\nb\nc\r\nd\r\n", {1}},
      {"in several lines", "a\nb\r\nc\r\nd\ne\r\nf\n", {1, 3, 4}},
      {"after a CR CR", "a\r\r\n\nb\r", {3}},
      {"the first byte", "\na\r\n", {1}},
      {"CR LF only", "a\r\nb\r\n", {}},
      {"CR only", "a\rb\r", {}},
      {"LF only becomes CR LF", "a\nb\n", {}},
      {"none behind the end-of-input byte", "a\r\nb\x1A\nc\r\n", {}},
      {"UTF-8 keeps its lines", "\xEC\x95\x88\r\n\xEC\x95\x88\n\xEC\x95\x88\r\n", {2}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    std::string Data = Case.In;
    const TScriptTextReport Report = MakeScriptText(Data);
    EXPECT_EQ(Report.LoneLineFeedLines, Case.Lines);
    if (!Report.Changed()) {
      EXPECT_EQ(Data, Case.In);
    }
  }
  std::string Data = "a\r\nb\nc\r\nd\ne\nf\r\n";
  EXPECT_EQ(MakeScriptText(Data).LoneLineFeedMessage(),
            "a line feed without a carriage return is read as part of the line, which takes in "
            "the text after it (and 1 more line with one)");
}

// A file of nothing but bad bytes costs no more than its size: the first few are kept, the rest counted.
TEST(ScriptTextTest, UnconvertibleCharactersAreCountedAndTheFirstFewKept) {
  const size_t Size = 5u << 20;
  std::string Data = Bom + std::string(Size, '\xFF');
  const TScriptTextReport Report = MakeScriptText(Data);
  EXPECT_TRUE(Report.Utf8);
  EXPECT_EQ(Report.UnconvertibleCount, Size);
  EXPECT_EQ(Report.Unconvertible.size(), MaxUnconvertibleKept);
  EXPECT_EQ(Data, std::string(Size, '?'));
  EXPECT_EQ(Report.UnconvertibleMessage(),
            "the byte \\xFF is not UTF-8 (and " + std::to_string(Size - 1) + " more characters after it)");
}

TEST(ScriptTextTest, CharactersWithoutCp949FormAreReportedWithTheirFileLine) {
  // Line 3 holds an emoji (U+1F600) and line 4 a lone continuation byte in a file with a byte-order mark.
  std::string Data = Bom + "a\n" + HarinUtf8 + "\nx\xF0\x9F\x98\x80y\n\x80z\n";
  const TScriptTextReport Report = MakeScriptText(Data);
  EXPECT_EQ(Data, "a\r\n" + HarinCp949 + "\r\nx?y\r\n?z\r\n");
  ASSERT_EQ(Report.Unconvertible.size(), 2u);
  EXPECT_EQ(Report.UnconvertibleCount, 2u);
  EXPECT_EQ(Report.Unconvertible[0].Line, 3);
  EXPECT_EQ(Report.Unconvertible[0].CodePoint, 0x1F600u);
  EXPECT_EQ(Report.Unconvertible[0].Character, "\xF0\x9F\x98\x80");
  EXPECT_EQ(Report.Unconvertible[1].Line, 4);
  EXPECT_EQ(Report.Unconvertible[1].CodePoint, 0u);
  EXPECT_EQ(Report.UnconvertibleMessage(),
            "the character \"\xF0\x9F\x98\x80\" (U+1F600) has no CP949 form (and 1 more character "
            "after it)");
}

TEST(ScriptTextTest, InvalidUtf8IsNoUtf8) {
  // Overlong forms, surrogates and cut sequences make a text CP949 (or anything else), not UTF-8.
  for (const std::string Text :
       {"\xC0\xAF", "\xED\xA0\x80", "\xE0\x80\xAF", "\xED\x95", "\xF4\x90\x80\x80"}) {
    std::string Data = Text + "\r\n";
    EXPECT_FALSE(MakeScriptText(Data).Utf8);
    EXPECT_EQ(Data, Text + "\r\n");
  }
}

TEST(ScriptTextTest, CanonicalCommandQuotesNamesTheShellWouldSplit) {
  TScriptTextReport Utf8;
  Utf8.LineFeeds = Utf8.Utf8 = true;
  EXPECT_EQ(Utf8.CanonicalCommand("game/Main.Vek"), "vektool fix-encoding game/Main.Vek");
  TScriptTextReport LineFeeds;
  LineFeeds.LineFeeds = true;
  EXPECT_EQ(LineFeeds.CanonicalCommand("my game/it's.Vek"), "vektool fix-encoding 'my game/it'\\''s.Vek'");
}

// A command is offered only where the conversion keeps every character: none for a file holding one
// that CP949 lacks (the conversion would write "?" for it), none for one read as it is.
TEST(ScriptTextTest, NoCommandIsOfferedWhereTheConversionWouldLoseText) {
  const struct {
    const char* Name;
    std::string Bytes;
    bool Offered;
  } Cases[] = {
      {"UTF-8 that converts", "print(1, 1, \"\xEA\xB0\x80\")\r\n", true},
      {"UTF-8 with a character CP949 lacks", "a\n\xE2\x98\x94\nb\n", false},
      {"a byte-order mark and a bad byte", Bom + "a\xFF\r\n", false},
      {"CP949 with CR LF", "a\r\n", false},
      {"CP949 that is valid UTF-8 too, with line feeds", "add name(\"\xC3\xB9\xC2\xB0\")\n", false},
  };
  for (const auto& Case : Cases) {
    std::string Data = Case.Bytes;
    EXPECT_EQ(MakeScriptText(Data).CanonicalCommand("Main.Vek").empty(), !Case.Offered) << Case.Name;
  }
}

}  // namespace
