// `vektool check`: quotes and brackets left open or closing nothing, and variables written where a text goes.
#include "tools/vektool/CheckTexts.h"

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "engine/Syntax.h"
#include "engine/VEKUnit.h"
#include "host/VEKMain.h"

namespace {

// Whether the byte at Pos begins a two-byte character, as the dialog's word wrap reads CP949.
bool IsLeadByte(std::string_view Text, size_t Pos) {
  return static_cast<uint8_t>(Text[Pos]) >= 128 && Pos + 1 < Text.size();
}

// The column, in characters from 1, of the byte at Pos.
int32_t ColumnOf(std::string_view Text, size_t Pos) {
  int32_t Column = 1;
  for (size_t I = 0; I < Pos; I += IsLeadByte(Text, I) ? 2 : 1) ++Column;
  return Column;
}

// Where the quotes and brackets of a line go wrong, as byte places (npos for none): the quote left open
// (the last of an odd number), the first "[" that no "]" closes, and the first "]" that closes nothing.
// Brackets inside quoted texts are text, and nest no more than the engine nests them.
struct TPairs {
  size_t OpenQuote = std::string_view::npos;
  size_t OpenBracket = std::string_view::npos;
  size_t StrayClose = std::string_view::npos;
  bool LaterBracket = false;  // a "[ ... ]" after the stray "]", which then does not run either
};

TPairs FindPairs(std::string_view Text) {
  TPairs Pairs;
  bool InQuote = false;
  size_t Open = std::string_view::npos;
  for (size_t I = 0; I < Text.size(); I += IsLeadByte(Text, I) ? 2 : 1) {
    const char Ch = Text[I];
    if (Ch == '"') {
      InQuote = !InQuote;
      Pairs.OpenQuote = InQuote ? I : std::string_view::npos;
      continue;
    }
    if (InQuote) continue;
    if (Ch == '[') {
      if (Open == std::string_view::npos) Open = I;
    } else if (Ch == ']') {
      if (Open != std::string_view::npos) {
        if (Pairs.StrayClose != std::string_view::npos) Pairs.LaterBracket = true;
        Open = std::string_view::npos;
      } else if (Pairs.StrayClose == std::string_view::npos) {
        Pairs.StrayClose = I;
      }
    }
  }
  Pairs.OpenBracket = Open;
  return Pairs;
}

// The commands that show their text argument (1-based), and how a message says what they do with it.
struct TTextCommand {
  std::string_view Name;
  size_t Argument;
  std::string_view Verb;
};
constexpr TTextCommand TextCommands[] = {
    {"print", 3, "draws"},
    {"add name", 1, "shows"},
    {"add dialog", 1, "shows"},
};

class TTextChecker {
 public:
  TTextChecker(const TVEK& Engine, std::string_view FileText);
  std::vector<TFinding> Run();

 private:
  void Add(int32_t Line, int32_t Column, std::string_view Kind, const TSaid& Message, const TSaid& Hint) {
    if (!Seen.emplace(Line, Column, std::string(Kind)).second) return;
    Findings.push_back(MakeFinding(Line, Kind, Message, Hint));
    Findings.back().Column = Column;
  }
  void CheckPairs(int32_t Line, std::string_view FileLine, std::string_view Stored);
  bool QuoteHint(std::string_view Stored, TSaid& Hint) const;
  void CheckTextArguments(int32_t Line, std::string_view Stored);

  const TVEK& Engine;
  std::map<int32_t, std::string_view> FileLines;
  std::vector<TFinding> Findings;
  std::set<std::tuple<int32_t, int32_t, std::string>> Seen;
};

TTextChecker::TTextChecker(const TVEK& Engine, std::string_view FileText) : Engine(Engine) {
  std::set<int32_t> Wanted;
  for (int32_t I = 1; I <= Engine.LineCount; ++I) Wanted.insert(Engine.Facts.SourceLines[I]);
  TLineReader Reader(FileText);
  std::string_view Text;
  while (Reader.Next(Text))
    if (Wanted.contains(Reader.Number)) FileLines.emplace(Reader.Number, Text);
}

std::vector<TFinding> TTextChecker::Run() {
  int32_t Previous = 0;
  for (int32_t I = 1; I <= Engine.LineCount; ++I) {
    const int32_t Line = Engine.Facts.SourceLines[I];
    const std::string_view Stored = Engine.Lines[I].Text.View();
    CheckTextArguments(Line, Stored);
    // The lines a counted loop makes are checked once, on the "for" line's first; the file line says
    // where, and the stored line that the same thing holds there too (a definition may bring a quote).
    if (Line == Previous) continue;
    Previous = Line;
    const auto Found = FileLines.find(Line);
    if (Found == FileLines.end() || Trim(Found->second).starts_with("for ")) continue;
    CheckPairs(Line, Found->second, Stored);
  }
  return std::move(Findings);
}

void TTextChecker::CheckPairs(int32_t Line, std::string_view FileLine, std::string_view Stored) {
  const TPairs InFile = FindPairs(FileLine);
  const TPairs InStore = FindPairs(Stored);
  TSaid Hint;
  if (InFile.OpenQuote != std::string_view::npos && InStore.OpenQuote != std::string_view::npos &&
      QuoteHint(Stored, Hint))
    Add(Line, ColumnOf(FileLine, InFile.OpenQuote), "unclosed-quote",
        Said("unclosed quote at column {1}: the text runs to the end of the line",
             {std::to_string(ColumnOf(FileLine, InFile.OpenQuote))}),
        Hint);
  if (InFile.OpenBracket != std::string_view::npos && InStore.OpenBracket != std::string_view::npos) {
    const int32_t Column = ColumnOf(FileLine, InFile.OpenBracket);
    Add(Line, Column, "unclosed-bracket",
        Said(
            "\"[\" at column {1} is never closed: the bracket does not run, and the player reads its text as "
            "part of the value",
            {std::to_string(Column)}),
        Said("write \"]\" where the bracket's statement ends"));
  }
  if (InFile.StrayClose != std::string_view::npos && InStore.StrayClose != std::string_view::npos) {
    const int32_t Column = ColumnOf(FileLine, InFile.StrayClose);
    Add(Line, Column, "unopened-bracket",
        InFile.LaterBracket
            ? Said("\"]\" at column {1} closes no \"[\": no bracket after it in the value runs",
                   {std::to_string(Column)})
            : Said("\"]\" at column {1} closes no \"[\": it is read as part of the value",
                   {std::to_string(Column)}),
        Said("open the bracket with \"[\" before its statement, or remove the \"]\""));
  }
}

// What the player makes of a text whose closing quote is missing: when it is the last argument of a call,
// the byte before ")" is taken for the quote and dropped. False when the odd quote stands inside a last
// argument that is quoted at both ends: the player shows that text whole, quote and all.
bool TTextChecker::QuoteHint(std::string_view Stored, TSaid& Hint) const {
  Hint = Said("write the closing double quote where the text ends");
  std::string_view Condition;
  bool Negated = false;
  const std::string_view Statement =
      KindOfLine(Stored, Condition, Negated) == TLineKind::If ? Condition : Stored;
  TCallText Call;
  if (!SplitCall(Statement, Call)) return true;
  TArgumentSplit Split;
  size_t Start = 0;
  for (size_t Pos = 0; Pos < Call.Arguments.size(); ++Pos)
    if (Split.Ends(Call.Arguments[Pos])) Start = Pos + 1;
  const std::string_view Last = Trim(Call.Arguments.substr(Start));
  if (!IsQuoted(Last) || Last.size() < 2) return true;
  if (Last.back() == '"') return false;
  // The last character of the text as written, found from its start as CP949 is read.
  size_t Char = 1;
  for (size_t Next = 1; Next < Last.size(); Next += IsLeadByte(Last, Next) ? 2 : 1) Char = Next;
  Hint = Char + 1 == Last.size()
             ? Said(
                   "write the closing double quote before \")\": the player takes the text's last character "
                   "for it and drops it ({1})",
                   {Quoted(Last.substr(Char))})
             : Said(
                   "write the closing double quote before \")\": the player takes the text's last character "
                   "for it and drops it (half of {1}, which leaves a broken character)",
                   {Quoted(Last.substr(Char))});
  return true;
}

// A declared variable's name as the text of print, add name or add dialog: the name is shown, not the value.
void TTextChecker::CheckTextArguments(int32_t Line, std::string_view Stored) {
  TCallText Call;
  if (Stored.starts_with("if ") || !SplitCall(Stored, Call)) return;
  for (const TTextCommand& Command : TextCommands) {
    if (Call.Name != Command.Name) continue;
    const std::vector<TArgument> Arguments = SplitArguments(Call.Arguments, MaxArguments);
    if (Arguments.size() < Command.Argument) return;
    const TArgument& Text = Arguments[Command.Argument - 1];
    int32_t Unused = 0;
    if (Text.Quoted || Text.Text.empty() || !Engine.FindVariable(Text.Text, Unused)) return;
    Add(Line, 0, "variable-as-text",
        Command.Verb == "draws"
            ? Said("{1} draws the text {2}, not its value", {Command.Name, Quoted(Text.Text)})
            : Said("{1} shows the text {2}, not its value", {Command.Name, Quoted(Text.Text)}),
        Said("no command shows a value as text: choose among quoted texts with if lines (\"if equal to({1}, "
             "3)\"), or see the value with \"debug value({1})\", which the player writes to standard error",
             {Shown(Text.Text)}));
    return;
  }
}

// A label that a counted loop made: it stands at the loop's start line, which came from the same "for" line.
bool IsLoopLabel(const TVEK& Engine, int32_t Label) {
  const int32_t Line = Engine.Labels[Label].Line;
  return Line > 0 && Engine.Facts.SourceLines[Line] == Engine.Facts.LabelSourceLines[Label];
}

}  // namespace

bool HasStrayBracket(std::string_view ValueText) {
  size_t From = 0;
  size_t Open = 0;
  size_t Close = 0;
  while (FindBracket(ValueText, From, Open, Close)) From = Close + 1;
  return ValueText.find_first_of("[]", From) != std::string_view::npos;
}

std::vector<TFinding> CheckTexts(const TVEK& Engine, std::string_view FileText) {
  return TTextChecker(Engine, FileText).Run();
}

TScriptCounts CountScript(const TVEK& Engine, std::string_view FileText) {
  TScriptCounts Counts;
  TLineReader Reader(FileText);
  std::string_view Text;
  while (Reader.Next(Text)) {
  }
  Counts.Lines = Reader.Number;
  for (int32_t I = 1; I <= Engine.LabelCount; ++I)
    if (!IsLoopLabel(Engine, I)) ++Counts.Labels;
  std::set<std::string> Bitmaps;
  for (int32_t I = 1; I <= Engine.LineCount; ++I) {
    TCallText Call;
    if (!SplitCall(Engine.Lines[I].Text.View(), Call)) continue;
    for (size_t Slot = 0; Slot < Engine.CommandNames.size(); ++Slot) {
      if (Engine.CommandNames[Slot].empty() || Engine.CommandNames[Slot] != Call.Name) continue;
      const THostCommand* Row = FindHostCommand(static_cast<int32_t>(Slot));
      const auto Argument = Row != nullptr ? static_cast<size_t>(Row->BitmapArgument()) : 0;
      if (Argument == 0) break;
      const std::vector<TArgument> Arguments = SplitArguments(Call.Arguments, MaxArguments);
      // Names that differ in letter case or in "\\" for "/" find the same file.
      if (Argument <= Arguments.size() && !Arguments[Argument - 1].Text.empty()) {
        std::string Name = Arguments[Argument - 1].Text;
        for (char& Ch : Name)
          Ch = Ch == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<uint8_t>(Ch)));
        Bitmaps.insert(std::move(Name));
      }
      break;
    }
  }
  Counts.Bitmaps = static_cast<int32_t>(Bitmaps.size());
  return Counts;
}
