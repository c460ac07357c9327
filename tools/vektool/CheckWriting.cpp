// `vektool check`: the findings about how a script is written: its text form, layout, quoting and dialog.
#include "tools/vektool/CheckWriting.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "base/Bitmap.h"
#include "engine/Syntax.h"
#include "engine/VEKUnit.h"
#include "graphics/Canvas.h"
#include "host/Dialog.h"

namespace {

// The line spacing of "display dialog": the text's K-th line stands K spacings below the area's top.
constexpr int DialogLineSpacing = 20;

// Position of the first "//" outside double quotes, npos when there is none.
size_t CommentStart(std::string_view Text) {
  // The scan goes byte by byte without stepping over two-byte characters, since the second byte of
  // a CP949 character is never a quote, "/" or "+".
  bool InQuote = false;
  // The test on I + 1 keeps the look at the next byte inside the text, and an empty text runs no
  // round. For `wait(1) // x` the result is 8.
  for (size_t I = 0; I + 1 < Text.size(); ++I) {
    if (Text[I] == '"') InQuote = !InQuote;
    if (!InQuote && Text[I] == '/' && Text[I + 1] == '/') return I;
  }
  return std::string_view::npos;
}

// Whether Word stands in Text[From, From + Length) as a whole word, as definitions replace words.
bool HoldsWord(std::string_view Text, size_t From, size_t Length, std::string_view Word) {
  const std::string_view Part = Text.substr(From, Length);
  for (size_t At = Part.find(Word); !Word.empty() && At != std::string_view::npos;
       At = Part.find(Word, At + 1)) {
    const auto Before = static_cast<int>(From + At);  // 1-based position of the byte before
    if (!TVEK::IsWordChar(Text, Before) &&
        !TVEK::IsWordChar(Text, static_cast<int>(Before + Word.size() + 1)))
      return true;
  }
  return false;
}

// Where the player's computing of the comment that starts at Text[Comment] ends, as part of a value in
// which each "/" divides: the line's end on a counted loop's line and in the value of an assignment to a
// declared name, the argument's end inside the argument list of a statement's or an "if" line's call.
// 0 when the comment is no part of a value.
size_t ComputedCommentEnd(const TVEK& Engine, std::string_view Text, size_t Comment) {
  std::string_view Statement = Trim(Text);
  const auto Offset = [&Text](std::string_view Part) {
    return static_cast<size_t>(Part.data() - Text.data());
  };
  if (Statement.starts_with("for ")) return Text.size();
  if (const size_t Equal = Statement.find('=');
      Equal != std::string_view::npos && Offset(Statement) + Equal < Comment) {
    int32_t Unused = 0;
    if (Engine.FindVariable(SplitAssignment(Statement, Equal).Name, Unused)) return Text.size();
  }
  std::string_view Condition;
  bool Negated = false;
  if (KindOfLine(Statement, Condition, Negated) == TLineKind::If) Statement = Condition;
  TCallText Call;
  if (!SplitCall(Statement, Call)) return 0;
  const size_t Start = Offset(Call.Arguments);
  const size_t End = Start + Call.Arguments.size();
  if (Comment < Start || Comment >= End) return 0;
  TArgumentSplit Split;
  for (size_t I = Start; I < End; ++I)
    if (Split.Ends(Text[I]) && I > Comment) return I;
  return End;
}

// Whether the computed comment Text[Comment, End) divides by zero for certain: its words are names the
// player reads as 0, unless one holds a digit or is a declared variable or a definition, which may give
// another value.
bool CommentIsZero(const TVEK& Engine, std::string_view Text, size_t Comment, size_t End) {
  const std::string_view Words = Text.substr(Comment, End - Comment);
  if (Words.find_first_of("0123456789") != std::string_view::npos) return false;
  for (int I = 1; I <= MaxVariables; ++I)
    if (HoldsWord(Text, Comment, End - Comment, Engine.Variables[I].Name)) return false;
  for (const TDefineUse& Define : Engine.Facts.DefineUses)
    if (HoldsWord(Text, Comment, End - Comment, Define.Name)) return false;
  return true;
}

// True when a "+" outside quotes has a quoted text right before or after it (blanks between count not).
bool JoinsQuotedText(std::string_view Text) {
  bool InQuote = false;
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '"') InQuote = !InQuote;
    if (InQuote || Text[I] != '+') continue;
    // Outside quotes, a quote found to the left closes a text and one found to the right opens a
    // text, so either side settles it: in `"a" + b` the left side does. With "+" as the first byte
    // there is nothing to its left, and I > 0 in the test below discards what this search returns.
    const size_t Before = Text.find_last_not_of(' ', I == 0 ? std::string_view::npos : I - 1);
    const size_t After = Text.find_first_not_of(' ', I + 1);
    if ((I > 0 && Before != std::string_view::npos && Text[Before] == '"') ||
        (After != std::string_view::npos && Text[After] == '"'))
      return true;
  }
  return false;
}

// The quoted parts of Text, as (start, length) of their insides.
std::vector<std::pair<size_t, size_t>> QuotedParts(std::string_view Text) {
  std::vector<std::pair<size_t, size_t>> Parts;
  // Quotes are taken in pairs from the left, so a last quote without a partner gives no part. For
  // `a("b", "cd")` the parts are (3, 1) and (8, 2).
  for (size_t Open = Text.find('"'); Open != std::string_view::npos;) {
    const size_t Close = Text.find('"', Open + 1);
    if (Close == std::string_view::npos) break;
    Parts.emplace_back(Open + 1, Close - Open - 1);
    Open = Text.find('"', Close + 1);
  }
  return Parts;
}

class TWritingChecker {
 public:
  TWritingChecker(const TVEK& Engine, std::string_view FileText) : Engine(Engine) {
    TLineReader Reader(FileText);
    std::string_view Line;
    while (Reader.Next(Line)) FileLines.push_back(Line);
  }

  void CheckText(const TScriptTextReport& Text, const std::string& FileName);
  void CheckLayout();
  void CheckDialogPages();
  std::vector<TFinding> Findings;

 private:
  void Add(int32_t Line, std::string_view Kind, const TSaid& Message, const TSaid& Hint) {
    Findings.push_back(MakeFinding(Line, Kind, Message, Hint));
  }
  void CheckDefinesInText(int32_t Line, std::string_view Text);

  const TVEK& Engine;
  std::vector<std::string_view> FileLines;  // as the loader read them
};

void TWritingChecker::CheckText(const TScriptTextReport& Text, const std::string& FileName) {
  if (Text.Changed()) {
    const std::string Command = Text.CanonicalCommand(FileName);
    // No command while a character has no CP949 form: the conversion would lose it.
    Add(1, "text-converted", "the file was " + Text.Summary(),
        !Command.empty() ? Said("to make it so: {1}", {Command})
        : !Text.Unconvertible.empty()
            ? Said(
                  "write otherwise the characters CP949 lacks (the errors below) first; then check gives the "
                  "command that rewrites the file")
            : Said("save it with CR LF line breaks in your editor"));
  }
  // No command here: converting such a file would rewrite an old script's text for good.
  if (Text.Ambiguous)
    Add(1, "text-ambiguous",
        Said("the file's bytes are valid CP949 and valid UTF-8 alike: the player reads it as CP949, as it "
             "always "
             "has"),
        Said("if it was saved as UTF-8, save it again as UTF-8 with a byte-order mark (BOM)"));
  for (const int32_t Line : Text.LoneLineFeedLines)
    Add(Line, "lone-line-feed",
        Said("a line feed without a carriage return is read as part of this line, which takes in the text "
             "after it"),
        Said("end every line with CR LF, as the file's other lines end"));
  for (size_t I = 0; I < Text.Unconvertible.size(); ++I)
    Add(Text.Unconvertible[I].Line, "unconvertible-character", Text.UnconvertibleListed(I),
        Text.Unconvertible[I].CodePoint == 0
            ? Said("the player stops with an error box: save the file again as UTF-8 or CP949")
            : Said("the player stops with an error box: write it otherwise (CP949 has every Hangul "
                   "syllable)"));
}

// The lines as the loader reads them: comments, block comments and lines dropped outside person sections
// are left out; each other line is checked for its indentation, comments and quoted texts.
void TWritingChecker::CheckLayout() {
  const std::set<int32_t> Dropped(Engine.Facts.OutsideSectionLines.begin(),
                                  Engine.Facts.OutsideSectionLines.end());
  bool InComment = false;
  for (size_t I = 0; I < FileLines.size(); ++I) {
    const std::string_view Line = FileLines[I];
    const auto Number = static_cast<int32_t>(I + 1);
    if (Line.empty() || Line.front() == '/') continue;
    if (Line.front() == '{' || Line.front() == '}') {
      InComment = Line.front() == '{';
      continue;
    }
    if (InComment || Dropped.contains(Number)) continue;
    const size_t Indent = std::min(Line.find_first_not_of(" \t"), Line.size());
    const std::string_view Text = Line.substr(Indent);
    if (Text.empty() || Text.starts_with("//")) continue;
    const std::string_view Leading = Line.substr(0, Indent);
    if (Leading.find('\t') != std::string_view::npos) {
      Add(Number, "tab-indent",
          Said("a tab in the indentation: the player counts blanks only, and reads the tab as part of the "
               "line"),
          Said("indent with three blanks a level"));
    } else if (Indent % 3 != 0) {
      Add(Number, "odd-indent",
          Indent == 1
              ? Said("indentation of 1 blank is not a multiple of three: the player reads it as level 0")
              : Said("indentation of {1} blanks is not a multiple of three: the player reads it as level {2}",
                     {std::to_string(Indent), std::to_string(Indent / 3)}),
          Said("indent with three blanks a level"));
    }
    if (const size_t Comment = CommentStart(Text); Comment != std::string_view::npos) {
      const size_t End = ComputedCommentEnd(Engine, Text, Comment);
      const bool Computed = End > 0;
      const bool Zero = Computed && CommentIsZero(Engine, Text, Comment, End);
      Add(Number, "comment-after-statement",
          !Computed
              ? Said("a comment after a statement is part of the statement: comments stand on their own line")
          : Zero
              ? Said("a comment after a statement is part of the statement: the player computes it in a "
                     "value, \"//\" dividing by its words, which are 0: the run ends there with \"Division "
                     "by zero\"")
              : Said("a comment after a statement is part of the statement: the player computes it in a "
                     "value, \"//\" dividing by its words"),
          Said("move the comment to a line of its own that starts with \"/\""));
      Findings.back().EndsRun = Zero;
    }
    if (JoinsQuotedText(Text))
      Add(Number, "joined-text",
          Said("a quoted text joined with \"+\" to a value: texts are not joined, the argument is taken as "
               "written"),
          Said("write the text in full, or show the value with a command of its own"));
    if (!Text.starts_with("#define ") && !Text.starts_with("#macro ")) CheckDefinesInText(Number, Line);
  }
}

// Definitions replace whole words in every stored line, quoted texts included.
void TWritingChecker::CheckDefinesInText(int32_t Line, std::string_view Text) {
  const auto Parts = QuotedParts(Text);
  if (Parts.empty()) return;
  std::set<std::string_view> Reported;
  for (const TDefineUse& Define : Engine.Facts.DefineUses) {
    if (Define.Name.empty() || Reported.contains(Define.Name)) continue;
    for (const auto& [Start, Length] : Parts) {
      if (!HoldsWord(Text, Start, Length, Define.Name)) continue;
      Reported.insert(Define.Name);
      Add(Line, "define-in-text",
          Said("the definition {1} (line {2}) is replaced inside this quoted text too",
               {Quoted(Define.Name), std::to_string(Define.SourceLine)}),
          Said("give the definition a name no text uses, such as one in capitals"));
      break;
    }
  }
}

// Follows the stored lines in order (jumps and conditions aside) and wraps each page's dialog as
// "display dialog" does, in the player's font, against the dialog area set last with constant values.
void TWritingChecker::CheckDialogPages() {
  TBitmap Surface(1, 1);
  TCanvas Measure(Surface);
  bool ClipKnown = false;
  int32_t Clip[4] = {};
  std::string Dialog;
  std::vector<TArgument> Arguments;
  const auto Constants = [&Arguments](size_t Count, int32_t* Values) {
    if (Arguments.size() < Count) return false;
    for (size_t I = 0; I < Count; ++I)
      if (!TVEK::ReadInteger(Arguments[I].Text, Values[I])) return false;
    return true;
  };
  for (int32_t I = 1; I <= Engine.LineCount; ++I) {
    const std::string_view Text = Engine.Lines[I].Text.View();
    TCallText Call;
    if (Text.starts_with("if ") || Text.starts_with("else") || !SplitCall(Text, Call)) continue;
    Arguments = SplitArguments(Call.Arguments, MaxArguments);
    const std::string_view Name = Call.Name;
    if (Name == "init display") {
      Measure.Font.Size = 12;
      Measure.Font.Bold = true;
    } else if (Name == "open display") {
      int32_t Size[2] = {};
      ClipKnown = Constants(2, Size);
      Clip[0] = Clip[1] = 0;
      Clip[2] = Size[0];
      Clip[3] = Size[1];
    } else if (Name == "set dialog clip") {
      ClipKnown = Constants(4, Clip);
    } else if (Name == "add dialog") {
      Dialog += ' ';
      Dialog += Arguments[0].Text;
    } else if (Name == "display dialog") {
      const int64_t Height = int64_t{Clip[3]} - Clip[1];
      const int64_t Holds = (Height - Measure.TextHeight()) / DialogLineSpacing;
      const auto Needs = static_cast<int64_t>(
          WrapDialogText(Dialog, int64_t{Clip[2]} - Clip[0], [&Measure](std::string_view Line) {
            return Measure.TextWidth(Line);
          }).size());
      if (ClipKnown && Needs > std::max<int64_t>(Holds, 0))
        Add(Engine.Facts.SourceLines[I], "dialog-overflow",
            SaidWith("the dialog of this page needs {1} in the player's font; its area ({2} x {3} pixels) "
                     "holds {4}",
                     {Needs == 1 ? Said("1 line") : Said("{1} lines", {std::to_string(Needs)}),
                      std::to_string(int64_t{Clip[2]} - Clip[0]), std::to_string(Height),
                      std::to_string(std::max<int64_t>(Holds, 0))}),
            Said("split the text over two pages, or make the area larger with set dialog clip"));
      Dialog.clear();
    }
  }
}

}  // namespace

const char* SeverityOf(const TFinding& Finding) {
  const std::string_view Kind = Finding.Kind;
  if (Kind == "text-converted" || Kind == "text-ambiguous" || Kind == "bitmap-name-mangled") return "note";
  if (Finding.EndsRun || Kind == "missing-bitmap" || Kind == "unconvertible-character") return "error";
  return "warning";
}

// The findings come back grouped by pass, not sorted by line. They own their strings and may
// outlive the checker and FileText. The explicit move is needed because a member, unlike a local
// variable, would otherwise be copied on return.
std::vector<TFinding> CheckWriting(const TVEK& Engine, std::string_view FileText,
                                   const TScriptTextReport& Text, const std::string& FileName) {
  TWritingChecker Checker(Engine, FileText);
  Checker.CheckText(Text, FileName);
  Checker.CheckLayout();
  Checker.CheckDialogPages();
  return std::move(Checker.Findings);
}
