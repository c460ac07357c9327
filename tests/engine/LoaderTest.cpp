// Tests of the script loader: line breaks, line kinds, levels, labels, declarations, sections and limits.
#include <string>
#include <vector>

#include "engine/Messages.h"
#include "engine/VEKUnit.h"
#include "tests/CaseName.h"
#include "tests/engine/EngineFixture.h"

namespace {

// Pins down what loading a script leaves in the engine: stored lines with their levels, labels,
// variables, section entry lines, reported errors and the source positions kept in Facts. A test
// writes its script through Load or LoadBytes, which pass it to LoadScript, and then compares the
// tables, read back as text rows by the helpers here. The engine's tables count from 1, while the
// rows and the lists in Facts that are vectors of declarations or outside lines count from 0.
// Errors arrive through the observer that the fixture sets, so a test expecting a quiet load
// checks that Errors is empty.
class LoaderTest : public TEngineTest {
 protected:
  // The stored lines as "level|text", one per entry.
  std::vector<std::string> Stored() const {
    std::vector<std::string> Result;
    for (int I = 1; I <= Engine->LineCount; ++I)
      Result.push_back(std::to_string(Engine->Lines[I].Level) + "|" + Engine->Lines[I].Text.Str());
    return Result;
  }

  std::vector<std::string> StoredLabels() const {
    // The line comes first here, the other way round from the fixture's LabelTable.
    std::vector<std::string> Result;
    for (int I = 1; I <= Engine->LabelCount; ++I)
      Result.push_back(std::to_string(Engine->Labels[I].Line) + "|" + Engine->Labels[I].Name);
    return Result;
  }

  std::vector<std::string> Declared() const {
    std::vector<std::string> Result;
    // Every slot is visited and unnamed ones are skipped, so the result shows the order of the
    // names but would not show a gap between them.
    for (int I = 1; I <= MaxVariables; ++I)
      if (!Engine->Variables[I].Name.empty()) Result.push_back(Engine->Variables[I].Name);
    return Result;
  }
};

using TLines = std::vector<std::string>;

// One script with each kind of line. A label records how many lines were stored before it, so its
// first statement is the next one: "again:" gets 1 and "sub show" gets 6. An event marker is not
// stored and records the number the next stored line will get, which is 10 for the time event
// after nine stored lines. "count = 5" and "count = 9" vanish because they stand after the
// script's begin but outside a person section.
TEST_F(LoaderTest, WalkThroughScript) {
  Load({"/ walk-through script",
        "{",
        "notes for the author",
        "}",
        "variable count, total",
        "Normal Event Begin",
        "count = 0",
        "again:",
        "count = count + 1",
        "if less equal(count,3)",
        "   total = total + count",
        "      // running sum",
        "    goto(\"again\")",
        "halt script",
        "sub show",
        "press any key",
        "return",
        "Script File Begin",
        "count = 5",
        "Time Event Begin",
        "Scription Ready",
        "press any key",
        "Scription End",
        "count = 9"});
  EXPECT_EQ(Stored(),
            (TLines{"0|count = 0", "0|count = count + 1", "0|if less equal(count,3)",
                    "1|total = total + count", "1|goto(\"again\")", "0|halt script", "0|press any key",
                    "0|return", "0|Script File Begin", "0|press any key", "0|Scription End"}));
  EXPECT_EQ(StoredLabels(), (TLines{"1|again:", "6|sub show"}));
  EXPECT_EQ(Declared(), (TLines{"count", "total"}));
  EXPECT_EQ(Engine->Variables[1].Value, 0);
  EXPECT_EQ(Engine->NormalEventLine, 1);
  EXPECT_EQ(Engine->TimeEventLine, 10);
  EXPECT_EQ(Engine->ScriptReadyLine, 0);
  EXPECT_EQ(Engine->ScriptBeginLine, 10);
  EXPECT_EQ(Engine->PersonCount, 1);
  EXPECT_EQ(Engine->PersonLines[1], 10);
  EXPECT_EQ(Engine->CurrentLine, 0);
  EXPECT_FALSE(Engine->Halted);
  EXPECT_TRUE(Errors.empty());

  // Where each entry came from in the file, for the tools.
  const std::vector<int32_t> Sources{7, 9, 10, 11, 13, 14, 16, 17, 18, 22, 23};
  for (int I = 1; I <= Engine->LineCount; ++I) EXPECT_EQ(Engine->Facts.SourceLines[I], Sources[I - 1]) << I;
  EXPECT_EQ(Engine->Facts.LabelSourceLines[1], 8);
  EXPECT_EQ(Engine->Facts.LabelSourceLines[2], 15);
  EXPECT_EQ(Engine->Facts.ReadingLine, 0);
}

// Labels are written as "line|name". Left out, they default to none, so such a case also proves
// that no label was recorded.
struct TLoadCase {
  const char* What;
  std::string Bytes;
  TLines Lines;  // "level|text"
  TLines Labels = {};
};

class LoadCaseTest : public LoaderTest, public ::testing::WithParamInterface<TLoadCase> {};

TEST_P(LoadCaseTest, StoresTheExpectedLines) {
  LoadBytes(GetParam().Bytes);
  EXPECT_EQ(Stored(), GetParam().Lines) << GetParam().What;
  EXPECT_EQ(StoredLabels(), GetParam().Labels) << GetParam().What;
  EXPECT_TRUE(Errors.empty()) << GetParam().What;
}

// A carriage return ends a line and takes one directly following line feed with it; any other line
// feed is ordinary text. So "a\r\n\nb" gives "a" and then a line that begins with a line feed.
// Byte 26 stops the reading even within a line, and what stood before it on that line is still
// stored.
INSTANTIATE_TEST_SUITE_P(
    LineBreaks, LoadCaseTest,
    ::testing::Values(TLoadCase{"crlf", "a\r\nb\r\n", {"0|a", "0|b"}},
                      TLoadCase{"cr alone", "a\rb\r", {"0|a", "0|b"}},
                      TLoadCase{"last line without a break", "a\r\nb", {"0|a", "0|b"}},
                      TLoadCase{"line feeds alone make one line", "a\nb\nc\n", {"0|a\nb\nc\n"}},
                      TLoadCase{"a line feed before a carriage return is text", "a\n\rb", {"0|a\n", "0|b"}},
                      TLoadCase{"a second line feed is text", "a\r\n\nb\r\n", {"0|a", "0|\nb"}},
                      TLoadCase{"empty lines take no number", "\r\n\r\na\r\n\r\nb", {"0|a", "0|b"}},
                      TLoadCase{"byte 26 ends the input", "a\r\nb\x1A\r\nc\r\n", {"0|a", "0|b"}},
                      TLoadCase{"byte 26 first",
                                "\x1A"
                                "a\r\n",
                                {}},
                      TLoadCase{"empty file", "", {}}),
    TNameBy<&TLoadCase::What>());

// The level is the number of leading blanks divided by three, rounded down: 5 blanks give 1 and 6
// give 2. A single slash opens a comment only in the first column, while an indented comment needs
// two. Markers, definitions, declarations and braces also count only unindented, and a marker or a
// colon label followed by a blank is a plain statement, since trailing blanks are removed only for
// storing. A block comment ends at a line that starts with a closing brace, and that whole line is
// dropped.
INSTANTIATE_TEST_SUITE_P(
    LineKinds, LoadCaseTest,
    ::testing::Values(
        TLoadCase{"levels",
                  "a\r\n b\r\n  c\r\n   d\r\n     e\r\n      f\r\n",
                  {"0|a", "0|b", "0|c", "1|d", "1|e", "2|f"}},
        TLoadCase{"trailing blanks go, tabs stay", "\ta \t  \r\n", {"0|\ta \t"}},
        TLoadCase{"blanks only", "      \r\na\r\n", {"0|a"}},
        TLoadCase{"comments", "/\r\n/x\r\n   /x\r\n   //x\r\n  //\r\n   /\r\n", {"1|/x", "1|/"}},
        TLoadCase{"indented brace is a statement", "   {\r\n   }\r\n", {"1|{", "1|}"}},
        TLoadCase{"one-line block comment lasts until a closing line",
                  "{ note }\r\na\r\nb:\r\n}x\r\nc\r\n",
                  {"0|c"}},
        TLoadCase{"closing brace outside a comment is dropped", "}\r\na\r\n", {"0|a"}},
        TLoadCase{"empty and slash lines inside a comment", "{\r\n\r\n/\r\n}\r\na\r\n", {"0|a"}},
        TLoadCase{"marker with a trailing blank", "Normal Event Begin \r\n", {"0|Normal Event Begin"}},
        TLoadCase{"indented marker", "   Script File Ready\r\n", {"1|Script File Ready"}},
        TLoadCase{"indented definition and declaration",
                  "   #define X 1\r\n   variable a\r\n",
                  {"1|#define X 1", "1|variable a"}},
        TLoadCase{"label with a trailing blank is a statement", "start: \r\n", {"0|start:"}},
        TLoadCase{
            "indented label keeps its blanks", "a\r\n   start:\r\nb\r\n", {"0|a", "0|b"}, {"1|   start:"}},
        TLoadCase{"label kinds",
                  "sub x\r\nsubx\r\nSub y\r\n:\r\nsub :\r\n",
                  {"0|subx", "0|Sub y"},
                  {"0|sub x", "2|:", "2|sub :"}},
        TLoadCase{"statement that looks like a for", "forever()\r\n", {"0|forever()"}},
        TLoadCase{"definition and macro lines are not stored",
                  "#define A 1\r\n#macro M\r\n#defineX\r\n",
                  {"0|#defineX"}}),
    TNameBy<&TLoadCase::What>());

// Empty names between commas are skipped and blanks around a name are removed. A repeated name is
// not merged: the second "a" takes a slot of its own.
TEST_F(LoaderTest, VariableDeclarations) {
  Load({"variable a,,b", "variable c, ", "variable  d ,e,", "variable a", "variable"});
  EXPECT_EQ(Declared(), (TLines{"a", "b", "c", "d", "e", "a"}));
  EXPECT_EQ(Engine->LineCount, 1);  // "variable" without its blank is a statement
}

// The 60 names run from v0 to v59, so the last of the 50 slots holds v49. Unlike full line, label
// and person tables, a full variable table raises no error.
TEST_F(LoaderTest, MoreThanFiftyVariablesAreIgnoredSilently) {
  std::string List = "variable v0";
  for (int I = 1; I < 60; ++I) List += ",v" + std::to_string(I);
  Load({List});
  EXPECT_EQ(Engine->Variables[MaxVariables].Name, "v49");
  EXPECT_TRUE(Errors.empty());

  // The tools learn which names found the table full.
  ASSERT_EQ(Engine->Facts.VariableDeclarations.size(), 60u);
  // This list counts from 0 and includes the refused names. Entry is the slot a name was given, or
  // 0 if it got none.
  EXPECT_EQ(Engine->Facts.VariableDeclarations[49].Entry, MaxVariables);
  EXPECT_EQ(Engine->Facts.VariableDeclarations[50].Name, "v50");
  EXPECT_EQ(Engine->Facts.VariableDeclarations[50].Entry, 0);
  EXPECT_EQ(Engine->Facts.VariableDeclarations[59].SourceLine, 1);
}

TEST_F(LoaderTest, LabelOnTheFirstLineRecordsLineZero) {
  Load({"top:", "a"});
  EXPECT_EQ(StoredLabels(), TLines{"0|top:"});
}

TEST_F(LoaderTest, ScriptBeginFollowedByAPersonSection) {
  Load({"a", "Script File Begin", "Scription Ready", "b", "Scription End", "dropped", "Scription Ready", "c",
        "Script File Ready"});
  EXPECT_EQ(Stored(), (TLines{"0|a", "0|Script File Begin", "0|b", "0|Scription End", "0|c"}));
  EXPECT_EQ(Engine->ScriptBeginLine, 3);
  EXPECT_EQ(Engine->PersonCount, 2);
  EXPECT_EQ(Engine->PersonLines[1], 3);
  EXPECT_EQ(Engine->PersonLines[2], 5);
  EXPECT_EQ(Engine->ScriptReadyLine, 6);
}

TEST_F(LoaderTest, OutsideSectionsAfterTheBeginOnlyMarkersCount) {
  Load({"Script File Begin", "variable late", "late:", "#define x 1", "Normal Event Begin", "dropped",
        "Scription Ready", "kept", "Scription End",
        // Comments are recognised before sections, so a section start inside one does not count.
        "{", "Scription Ready", "}", "gone"});
  EXPECT_TRUE(Declared().empty());
  EXPECT_TRUE(StoredLabels().empty());
  // The event marker is still honoured here and records the next line number, but it opens no
  // section, so the line after it is lost.
  EXPECT_EQ(Engine->NormalEventLine, 2);
  EXPECT_EQ(Engine->PersonCount, 1);
  EXPECT_EQ(Stored(), (TLines{"0|Script File Begin", "0|kept", "0|Scription End"}));
  EXPECT_EQ(Engine->Facts.OutsideSectionLines, (std::vector<int32_t>{2, 3, 4, 6, 13}));
}

// Loading does not reset these fields, so a script without the markers keeps the entry lines of
// whatever was loaded before.
TEST_F(LoaderTest, EntryFieldsKeepTheirValuesWithoutMarkers) {
  Engine->NormalEventLine = 5;
  Engine->ScriptBeginLine = 6;
  Load({"a"});
  EXPECT_EQ(Engine->NormalEventLine, 5);
  EXPECT_EQ(Engine->ScriptBeginLine, 6);
}

// Everything up to and including the exact closing line is skipped; the one with a trailing blank
// does not match. Source lines still count from the top of the file, header included.
TEST_F(LoaderTest, DescriptionHeaderIsPassedOver) {
  Engine->HasDescription = true;
  Load({"a", "Description End ", "b", "Description End", "c"});
  EXPECT_EQ(Stored(), TLines{"0|c"});
  EXPECT_EQ(Engine->Facts.SourceLines[1], 5);
  // Without a closing line the whole script passes as description and nothing is stored.
  Load({"a", "b"});
  EXPECT_EQ(Engine->LineCount, 0);
}

TEST_F(LoaderTest, AMissingFileClearsTheTablesAndNothingElse) {
  Load({"variable a", "x:", "Scription Ready", "b"});
  Engine->ResetScript();
  // These two values differ from what a successful load leaves, 0 and false, so the checks below
  // would notice if the failed load had reset them.
  Engine->CurrentLine = 1;
  Engine->Halted = true;
  const std::string Before = Engine->ScriptFileName;
  Engine->LoadScript((Folder / "missing.Vek").string());
  EXPECT_EQ(Engine->LineCount, 0);
  EXPECT_EQ(Engine->LabelCount, 0);
  EXPECT_EQ(Engine->PersonCount, 0);
  EXPECT_TRUE(Declared().empty());
  EXPECT_EQ(Engine->ScriptFileName, Before);
  EXPECT_EQ(Engine->CurrentLine, 1);
  EXPECT_TRUE(Engine->Halted);
  EXPECT_TRUE(Errors.empty());
}

// A folder exists but is no script, and it must be treated like a missing file: its name is not
// taken over.
TEST_F(LoaderTest, ADirectoryCannotBeOpened) {
  Engine->LoadScript(Folder.string());
  EXPECT_TRUE(Engine->ScriptFileName.empty());
  EXPECT_EQ(Engine->LineCount, 0);
}

// The counterpart of the missing file: zero bytes are a successful load, so the name is taken and
// the run state is reset, although the tables look the same.
TEST_F(LoaderTest, AnEmptyFileIsAValidScript) {
  Engine->Halted = true;
  Engine->CurrentLine = 4;
  LoadBytes("");
  EXPECT_EQ(Engine->ScriptFileName, (Folder / "Main.Vek").string());
  EXPECT_EQ(Engine->LineCount, 0);
  EXPECT_EQ(Engine->CurrentLine, 0);
  EXPECT_FALSE(Engine->Halted);
}

TEST_F(LoaderTest, LongTextsAreCutOnACharacterBoundary) {
  const std::string Long = std::string(254, 'a') + "\xC7\xD1" + "tail:";
  Load({"   " + Long});
  ASSERT_EQ(Engine->LineCount, 0) << "the label test sees the whole line";
  EXPECT_EQ(Engine->Labels[1].Name, "   " + Long);
  // The semicolon keeps the line from ending in a colon, so it is stored as a statement. Its
  // indentation is removed before the cut: otherwise the three blanks would use up part of the 255
  // bytes and leave 252 letters instead of 254.
  Load({"   " + Long + ";"});
  ASSERT_EQ(Engine->LineCount, 1);
  EXPECT_EQ(Engine->Lines[1].Text.View(), std::string(254, 'a'));
}

// The two surplus lines are refused with one error each, but reading goes on: the label and the
// variable after them are still recorded. The label gets 10000 because refused lines do not raise
// the count.
TEST_F(LoaderTest, TheLineTableHoldsTenThousandLines) {
  std::string Bytes;
  for (int I = 1; I <= MaxLines + 2; ++I) Bytes += "l" + std::to_string(I) + "\r\n";
  Bytes += "late:\r\nvariable v\r\n";
  LoadBytes(Bytes);
  EXPECT_EQ(Engine->LineCount, MaxLines);
  EXPECT_EQ(Engine->Lines[MaxLines].Text.View(), "l10000");
  const std::pair<std::string, std::string> Full{std::string(MsgTooManyLines) + "10000", ""};
  EXPECT_EQ(Errors, (std::vector<std::pair<std::string, std::string>>{Full, Full}));
  EXPECT_EQ(StoredLabels(), TLines{"10000|late:"});
  EXPECT_EQ(Declared(), TLines{"v"});
}

// Each refused label is reported separately, with its own name in the detail, and the hundred
// already kept stay as they are.
TEST_F(LoaderTest, TheLabelTableKeepsOneHundredAndReportsTheRest) {
  std::string Bytes;
  for (int I = 1; I <= MaxLabels + 2; ++I) Bytes += "L" + std::to_string(I) + ":\r\n";
  LoadBytes(Bytes);
  EXPECT_EQ(Engine->LabelCount, MaxLabels);
  EXPECT_EQ(Engine->Labels[MaxLabels].Name, "L100:");
  ASSERT_EQ(Errors.size(), 2u);
  EXPECT_EQ(Errors[0], (std::pair<std::string, std::string>{MsgTooManyLabels, "MAX_LABEL = 100 L101:"}));
  EXPECT_EQ(Errors[1].second, "MAX_LABEL = 100 L102:");
}

TEST_F(LoaderTest, PersonSectionsBeyondOneHundredAreReportedAndStillRead) {
  std::vector<int32_t> ReportedAt;
  // This replaces the fixture's observer, so it has to fill Errors itself. It also notes which
  // file line was being read, a value that is set during loading and back at 0 afterwards.
  Engine->ErrorObserver = [&](const std::string& Message, const std::string& Detail) {
    Errors.emplace_back(Message, Detail);
    ReportedAt.push_back(Engine->Facts.ReadingLine);
  };
  std::string Bytes = "Script File Begin\r\n";
  for (int I = 1; I <= MaxPersons + 2; ++I) Bytes += "Scription Ready\r\np" + std::to_string(I) + "\r\n";
  LoadBytes(Bytes);
  EXPECT_EQ(Engine->PersonCount, MaxPersons);
  EXPECT_EQ(Engine->PersonLines[MaxPersons], 101);
  EXPECT_EQ(Engine->LineCount, 1 + MaxPersons + 2);  // the sections beyond the table are read all the same
  const std::pair<std::string, std::string> TooMany{MsgTooManyPersons, MsgMaxPersonDetail};
  EXPECT_EQ(Errors, (std::vector<std::pair<std::string, std::string>>{TooMany, TooMany}));
  EXPECT_EQ(ReportedAt, (std::vector<int32_t>{202, 204}));
  EXPECT_EQ(Engine->Facts.ReadingLine, 0);
}

TEST_F(LoaderTest, AReloadReplacesEveryTable) {
  // The first script puts something in every table checked below, including the outside line "y",
  // so that anything left over from it would show after the second load.
  Load({"variable a", "x:", "Script File Begin", "y", "Scription Ready", "b", "c"});
  Load({"d"});
  EXPECT_EQ(Stored(), TLines{"0|d"});
  EXPECT_EQ(Engine->LabelCount, 0);
  EXPECT_EQ(Engine->PersonCount, 0);
  EXPECT_TRUE(Declared().empty());
  EXPECT_TRUE(Engine->Facts.VariableDeclarations.empty());
  EXPECT_TRUE(Engine->Facts.OutsideSectionLines.empty());
}

}  // namespace
