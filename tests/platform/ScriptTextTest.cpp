// The step before loading: which texts are converted, to what, and what it reports.
#include <gtest/gtest.h>

#include <string>

#include "platform/ScriptText.h"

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
    EXPECT_EQ(Report.Changed(), Case.LineFeeds || Case.Utf8);
    EXPECT_EQ(Report.Summary().empty(), !Report.Changed());
    EXPECT_EQ(Report.CanonicalCommand("Main.Vek").empty(), !Report.Changed());
  }
}

TEST(ScriptTextTest, CharactersWithoutCp949FormAreReportedWithTheirFileLine) {
  // Line 3 holds an emoji (U+1F600) and line 4 a lone continuation byte in a file with a byte-order mark.
  std::string Data = Bom + "a\n" + HarinUtf8 + "\nx\xF0\x9F\x98\x80y\n\x80z\n";
  const TScriptTextReport Report = MakeScriptText(Data);
  EXPECT_EQ(Data, "a\r\n" + HarinCp949 + "\r\nx?y\r\n?z\r\n");
  ASSERT_EQ(Report.Unconvertible.size(), 2u);
  EXPECT_EQ(Report.Unconvertible[0].Line, 3);
  EXPECT_EQ(Report.Unconvertible[0].CodePoint, 0x1F600u);
  EXPECT_EQ(Report.Unconvertible[0].Character, "\xF0\x9F\x98\x80");
  EXPECT_EQ(Report.Unconvertible[1].Line, 4);
  EXPECT_EQ(Report.Unconvertible[1].CodePoint, 0u);
  EXPECT_EQ(
      Report.UnconvertibleMessage("Main.Vek"),
      "Main.Vek:3: the character \"\xF0\x9F\x98\x80\" (U+1F600) has no CP949 form (and 1 more character "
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
  EXPECT_EQ(
      Utf8.CanonicalCommand("game/Main.Vek"),
      "iconv -f UTF-8 -t CP949 game/Main.Vek | sed 's/$/\\r/' > game/Main.Vek.new && mv game/Main.Vek.new "
      "game/Main.Vek");
  TScriptTextReport LineFeeds;
  LineFeeds.LineFeeds = true;
  EXPECT_EQ(LineFeeds.CanonicalCommand("my game/it's.Vek"), "sed -i 's/$/\\r/' 'my game/it'\\''s.Vek'");
}

}  // namespace
