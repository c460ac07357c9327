// Tests of definitions: the whole-word replacement, word bytes, and definitions and macros while loading.
#include <string>

#include "engine/Messages.h"
#include "tests/engine/EngineFixture.h"

namespace {

// Checks definitions from the single byte up to a loaded script: which bytes belong to a word, how
// ReplaceWord changes one line, and what #define and #macro lines leave behind after loading. The
// word test decides where a name may be replaced, so the later results rest on it. Replacement
// works in place on a TShortString, which holds at most 255 bytes. The loading tests read the
// outcome back from the line and label tables and from the reported errors.
TEST(TWordBytes, PunctuationAndSpaceSeparateEverythingElseIsPartOfAWord) {
  for (int Byte = 0; Byte < 256; ++Byte) {
    const bool Separator = (Byte >= 32 && Byte <= 47) || (Byte >= 58 && Byte <= 64) ||
                           (Byte >= 91 && Byte <= 96) || (Byte >= 123 && Byte <= 126);
    const std::string Text(1, static_cast<char>(Byte));
    EXPECT_EQ(TVEK::IsWordChar(Text, 1), !Separator) << Byte;
  }
  EXPECT_FALSE(TVEK::IsWordChar("_", 1));  // the underscore separates
  // Positions count from 1, so this asks about the second byte of a two-byte Korean character.
  EXPECT_TRUE(TVEK::IsWordChar("a\xB0\xA1", 3));
  // A position before the start or past the end is no word byte, so a name at either edge of a
  // line can still be a whole word.
  EXPECT_FALSE(TVEK::IsWordChar("abc", 0));
  EXPECT_FALSE(TVEK::IsWordChar("abc", 4));
  EXPECT_FALSE(TVEK::IsWordChar("abc", -7));
  EXPECT_FALSE(TVEK::IsWordChar("", 1));
}

struct TReplaceCase {
  std::string Text, Name, Value, Expected;
};

class TReplaceWordTest : public TEngineTest {
 protected:
  // The text goes through a TShortString because ReplaceWord changes its first argument in place
  // and keeps to that type's length.
  std::string Replace(std::string_view Text, std::string_view Name, std::string_view Value) {
    TShortString Short;
    Short.Assign(Text);
    Engine->ReplaceWord(Short, Name, Value);
    return Short.Str();
  }
};

TEST_F(TReplaceWordTest, ReplacesWholeWordsOnly) {
  const TReplaceCase Cases[] = {
      {"count = LIMIT", "LIMIT", "3", "count = 3"},
      {"if less equal(count,LIMIT)", "LIMIT", "3", "if less equal(count,3)"},
      {"LIMITS = LIMIT_MAX", "LIMIT", "3", "LIMITS = 3_MAX"},
      {"LIMIT = 4", "LIMIT", "3", "3 = 4"},
      {"print(GREETING)", "GREETING", "hello there", "print(hello there)"},
      {"AA", "A", "5", "AA"},
      {"A A", "A", "5", "5 5"},
      {"AAA", "AA", "5", "AAA"},
      {"print(\"A\")", "A", "5", "print(\"5\")"},
      {"{A}[A]`A~", "A", "5", "{5}[5]`5~"},
      {"DEBUG x", "DEBUG", "", " x"},
      {"x = A", "", "5", "x = A"},
      {"A-A", "A", "AA", "AA-AA"},  // a replacement is never searched again
      {"A-A", "A", "BA", "BA-BA"},  // neighbours are the original bytes, not replacement text
      {"\xB0\xA1"
       "A A\xB0\xA1",
       "A", "5",
       "\xB0\xA1"
       "A A\xB0\xA1"},                         // Korean bytes are word bytes
      {"\tA A\x7F", "A", "5", "\tA A\x7F"},    // so are control bytes and 127
      {"a.b = a.b.c", "a.b", "z", "z = z.c"},  // a name may hold punctuation
      {"no match here", "LIMIT", "3", "no match here"},
  };
  for (const TReplaceCase& Case : Cases)
    EXPECT_EQ(Replace(Case.Text, Case.Name, Case.Value), Case.Expected) << Case.Text << " / " << Case.Name;
}

TEST_F(TReplaceWordTest, GrowingLineIsCutWithoutSplittingACharacter) {
  const std::string Text = std::string(250, 'x') + " A";
  // 250 letters and the blank take 251 bytes, which leaves room for 4 of the 10 new ones.
  EXPECT_EQ(Replace(Text, "A", "yyyyyyyyyy"), std::string(250, 'x') + " yyyy");

  // The character that would straddle byte 255 is left out whole.
  const std::string Korean = std::string(253, 'y') + "\xB0\xA1\xB0\xA1";
  // 253 bytes and one two-byte character fill the line to exactly 255, so the second character is
  // dropped. With 254 in front even the first would need byte 256, and the line ends at 254.
  const std::string Cut = Replace("A", "A", Korean);
  EXPECT_EQ(Cut, std::string(253, 'y') + "\xB0\xA1");
  EXPECT_EQ(Cut.size(), 255u);
  EXPECT_EQ(Replace("A", "A", std::string(254, 'y') + "\xB0\xA1").size(), 254u);

  // A replacement far longer than a line is no problem either.
  EXPECT_EQ(Replace("A B", "A", std::string(100000, 'z')), std::string(255, 'z'));
}

TEST_F(TEngineTest, DefinitionsApplyToEveryStoredLineAfterLoading) {
  // The first line uses LIMIT before it is defined and is still replaced. The last line is
  // indented, so it is stored as an ordinary line instead of being read as a definition, and its
  // own LIMIT becomes 3.
  Load({"count = LIMIT", "#define LIMIT 3", "#define GREETING   hello there  ", "if less equal(count,LIMIT)",
        "print(GREETING)", "LIMITS = LIMIT_MAX", "#define DEBUG", "DEBUG x", "   #define LIMIT 9"});
  EXPECT_EQ(LineTable(),
            (std::vector<std::string>{"0|count = 3", "0|if less equal(count,3)", "0|print(hello there)",
                                      "0|LIMITS = 3_MAX", "0| x", "1|#define 3 9"}));
  EXPECT_TRUE(Errors.empty());
}

TEST_F(TEngineTest, LaterDefinitionsReplaceWhatEarlierOnesBringIn) {
  // Definitions are applied one after the other in file order, each once. Here A becomes B and the
  // next one turns B into 5; in the other order B has already had its turn when A brings it in, so
  // it stays.
  Load({"#define A B", "#define B 5", "x = A"});
  EXPECT_EQ(LineTable(), std::vector<std::string>{"0|x = 5"});
  Load({"#define B 5", "#define A B", "x = A"});
  EXPECT_EQ(LineTable(), std::vector<std::string>{"0|x = B"});
}

TEST_F(TEngineTest, DefinitionsReachLoopLinesButNeverLabels) {
  // The loop is stored as plain lines that jump back to a generated label. The underscore
  // separates words, so JUMP is found inside the label's name in the goto line, while the label
  // table keeps FOR_JUMP_2.
  Load({"#define MAX 3", "#define JUMP X", "for i = 1 to MAX", "   mark(i)"});
  EXPECT_EQ(LineTable(), (std::vector<std::string>{"0|i = 1", "0|if less equal(i,3)", "1|mark(i)",
                                                   "1|i = i + 1", "1|goto(\"FOR_X_2\")"}));
  EXPECT_EQ(LabelTable(), std::vector<std::string>{"FOR_JUMP_2:|1"});
}

TEST_F(TEngineTest, DefinitionsOutsideTheReadPartOfTheFileAreNotRecorded) {
  // A is defined inside braces and B before "Scription Ready", so neither is recorded and "x = A +
  // B" stays as written.
  Load({"{", "#define A 1", "}", "Script File Begin", "#define B 2", "Scription Ready", "x = A + B",
        "Scription End"});
  EXPECT_EQ(LineTable(), (std::vector<std::string>{"0|Script File Begin", "0|x = A + B", "0|Scription End"}));
}

TEST_F(TEngineTest, TooManyDefinitionsAndMacrosAreReportedAndIgnored) {
  std::string Bytes;
  Bytes += "#define \r\n";  // an empty name counts against the limit and changes nothing
  // With the empty one this makes 101 definitions, so N101 is the one past the limit of 100 and
  // stays in the text. The 101 macros likewise go over by one, and each excess is reported once.
  for (int I = 2; I <= 101; ++I) Bytes += "#define N" + std::to_string(I) + " " + std::to_string(I) + "\r\n";
  for (int I = 1; I <= 101; ++I) Bytes += "#macro M" + std::to_string(I) + " body\r\n";
  Bytes += "x = N2 + N100 + N101 + M1\r\n";
  LoadBytes(Bytes);
  EXPECT_EQ(LineTable(), std::vector<std::string>{"0|x = 2 + 100 + N101 + M1"});
  EXPECT_EQ(Errors, (std::vector<TError>{{MsgTooManyDefines, ""}, {MsgTooManyMacros, ""}}));
}

}  // namespace
