// The rules of `vektool check`: each reads the engine's tables the way the run loop and the loader read
// the script, through the engine's own syntax, and reports what the player would pass over.
#include "tools/vektool/CheckRules.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/Messages.h"
#include "engine/Syntax.h"
#include "engine/VEKUnit.h"
#include "host/VEKMain.h"
#include "text/Cp949.h"
#include "text/FileNames.h"
#include "text/ScriptText.h"
#include "tools/vektool/AuthorWords.h"
#include "tools/vektool/CheckTexts.h"
#include "tools/vektool/NearestName.h"

// A script text as a message shows it: decoded, with control bytes written as escapes so that a
// finding stays on one line.
std::string Shown(std::string_view Cp949) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::string Out;
  for (const char Ch : Cp949ToUtf8(Cp949)) {
    const auto Byte = static_cast<uint8_t>(Ch);
    if (Byte == '\t') {
      Out += "\\t";
    } else if (Byte == '\n') {
      Out += "\\n";
    } else if (Byte == '\r') {
      Out += "\\r";
    } else if (Byte < 32 || Byte == 127) {
      Out += "\\x";
      Out += Hex[Byte >> 4];
      Out += Hex[Byte & 15];
    } else {
      Out += Ch;
    }
  }
  return Out;
}

std::string Quoted(std::string_view Cp949) { return "\"" + Shown(Cp949) + "\""; }

namespace {

// Whether Message says that a table is full: such a message comes for every line beyond the table, each
// with a detail of its own, and is merged into one.
bool IsTableFull(const std::string& Message) {
  return Message.starts_with(MsgTooManyLines) || Message == MsgTooManyLabels ||
         Message == MsgTooManyPersons || Message == MsgTooManyDefines || Message == MsgTooManyMacros;
}

}  // namespace

void TLoaderMessages::Add(int32_t Line, const std::string& Message, const std::string& Detail) {
  const bool Full = IsTableFull(Message);
  const auto [Place, New] = Places.try_emplace({Message, Full ? std::string() : Detail}, Merged.size());
  if (New) Merged.push_back({Line, Message, Detail, 0});
  if (Message == MsgForSyntax) Loops.insert(Line);
  ++Merged[Place->second].Count;
}

namespace {

constexpr std::string_view HaltScript = KeywordHaltScript;
constexpr std::string_view Return = KeywordReturn;
constexpr std::string_view Goto = KeywordGoto;
constexpr std::string_view Gosub = KeywordGosub;

// What stands alone on its line: the engine's two statements without arguments, and "else".
constexpr std::string_view Alone[] = {HaltScript, Return, "else"};
bool IsAlone(std::string_view Name) {
  return std::find(std::begin(Alone), std::end(Alone), Name) != std::end(Alone);
}

// A call's text taken apart as the engine's ParseCommand takes it, with nothing evaluated.
struct TCall {
  std::string Name;
  std::vector<TArgument> Arguments;  // the first six, as the engine takes them
  size_t Written = 0;                // how many the list holds
};

// False, with an empty name and no arguments, when the text has no argument list.
bool ReadCall(std::string_view Text, TCall& Call) {
  Call = TCall();
  TCallText Parts;
  if (!SplitCall(Text, Parts)) return false;
  Call.Name.assign(Parts.Name);
  Call.Arguments = SplitArguments(Parts.Arguments, MaxArguments);
  // The count as written, beyond six too; "()" and "( )" hold none.
  const std::vector<TArgument> All = SplitArguments(Parts.Arguments, SIZE_MAX);
  Call.Written = All.size() == 1 && !All[0].Quoted && All[0].Text.empty() ? 0 : All.size();
  return true;
}

// A signature as a call shows it: "draw bitmap(number, number, bitmap name)".
std::string CallForm(std::string_view Name, std::string_view Signature) {
  std::string Form(Name);
  Form += '(';
  for (size_t I = 0; I < Signature.size(); ++I) {
    if (I > 0) Form += ", ";
    Form += Signature[I] == THostCommand::Number ? "number"
            : Signature[I] == THostCommand::Text ? "text"
                                                 : "bitmap name";
  }
  return Form + ')';
}

// The signature of every condition: two numbers compared.
constexpr std::string_view ConditionSignature = "nn";

}  // namespace

std::vector<std::string_view> BracketStatements(std::string_view Text) {
  std::vector<std::string_view> Statements;
  size_t From = 0;
  size_t Open = 0;
  size_t Close = 0;
  while (FindBracket(Text, From, Open, Close)) {
    // "[]" runs nothing; anything longer runs what stands between the brackets, blanks included.
    if (Close - Open > 1) Statements.push_back(Text.substr(Open + 1, Close - Open - 1));
    From = Close + 1;
  }
  return Statements;
}

TFinding MakeFinding(int32_t Line, std::string_view Kind, const TSaid& Message, const TSaid& Hint) {
  TFinding Finding{Line, std::string(Kind), Message.English, Hint.English};
  if (Message.Local != Message.English) Finding.LocalMessage = Message.Local;
  if (Hint.Local != Hint.English) Finding.LocalHint = Hint.Local;
  return Finding;
}

namespace {

// Looks through a loaded engine's tables and collects the findings.
class TChecker {
 public:
  TChecker(const TVEK& Engine, std::string_view FileText);

  // Everything found, sorted by line (stable: within a line in the order of discovery).
  std::vector<TFinding> Run(const TLoaderMessages& LoaderMessages);

 private:
  // Records a finding once: the same line, kind and message again add nothing.
  void Add(int32_t Line, std::string_view Kind, TSaid Message, TSaid Hint = {});
  // Each merged loader message once, at the file line where it first came.
  void CheckLoaderMessages(const TLoaderMessages& Messages);
  // One stored line (1-based index into the line table), taken as the run loop would take it.
  void CheckLine(int32_t Index);
  // The condition text of an "if " line, after "if " or "if not ".
  void CheckCondition(int32_t Line, std::string_view Condition, bool Negated);
  // A statement: a whole line, or the inside of a bracket when InBracket.
  void CheckStatement(int32_t Line, std::string_view Text, bool InBracket);
  // A statement holding "="; true when the engine takes it as an assignment.
  bool CheckAssignment(int32_t Line, std::string_view Text, bool InBracket);
  // A text that the engine converts to a number: an unquoted argument or an assigned value.
  void CheckValue(int32_t Line, std::string_view ValueText);
  // Counts the labels that the jumps in the brackets of Text lead to as used.
  void NoteBracketJumps(std::string_view Text);
  // A call whose argument count differs from its signature's (What: "command" or "condition"; In: where
  // a bracket stands, or empty).
  void CheckArgumentCount(int32_t Line, const TCall& Call, bool IsCondition, std::string_view Signature,
                          const TSaid& In);
  // A goto or gosub to Target: its label must exist.
  void CheckJump(int32_t Line, bool IsGosub, const std::string& Target);
  // A bitmap name as a command gives it: its file must be found from the game's folder.
  void CheckBitmap(int32_t Line, const std::string& Name);
  // A bitmap file found for Name other than as written: a note when its name was mangled, a warning when
  // another file matched as well. Once for each file.
  void CheckFoundName(int32_t Line, const std::string& Name, const TFoundFile& Found);
  // Labels given twice or never led to; run after every line has been checked.
  void CheckLabels();
  // Counted loops without a body and definitions without a use.
  void CheckLoopsAndDefines();
  // Statement lines longer than a stored line holds.
  void CheckCutLines();
  // Lines that would act but stand outside a person section after "Script File Begin".
  void CheckOutsideSections();
  // Declared names for which the variable table had no entry left.
  void CheckVariableTable();

  bool IsLoopLabel(int Label) const;
  bool IsEntryPoint(int Label) const;
  // The hint for a jump that found no label named Wanted; empty when nothing is like it. Worked out once
  // for each name.
  TSaid LabelHint(const std::string& Wanted, bool IsGosub, std::string_view Target);
  TSaid FindLabelHint(std::string_view Wanted, bool IsGosub, std::string_view Target) const;
  // NearestName of Name among the candidates of one kind (Kind names them), worked out once for each
  // name and kind.
  const std::string& Nearest(char Kind, std::string_view Name, const std::vector<std::string>& Candidates);
  // The names a misspelled statement may mean: the engine's statements, then the host's commands.
  const std::vector<std::string>& StatementsAndCommands();
  // The file line Line (1-based) as it stands in the file; empty when it was not asked for.
  std::string_view FileLine(int32_t Line) const;

  const TVEK& Engine;
  // The file lines that the checks read (stored lines and lines dropped outside sections), by number.
  std::map<int32_t, std::string_view> FileLines;
  int32_t LastLine = 0;                             // the file's number of lines
  std::map<std::string, TSaid> LabelHints;          // by the wanted label's name, kind byte first
  std::map<std::string, std::string> NearestNames;  // by the name, kind byte first
  mutable std::unique_ptr<TNameIndex> LabelIndex;   // the labels jumps may mean, made at the first miss
  mutable std::vector<int> IndexedLabels;           // their label numbers, in the index's order
  std::vector<TFinding> Findings;
  std::set<std::tuple<int32_t, std::string, std::string>> Seen;
  std::set<std::string> JumpedTo;  // label names that some goto or gosub builds
  std::map<std::string, bool> BitmapFound;
  std::set<std::string> FoundNamesSeen;  // the files CheckFoundName has looked at
  std::vector<std::string> Statements;   // StatementsAndCommands(), made at the first call
};

void TChecker::Add(int32_t Line, std::string_view Kind, TSaid Message, TSaid Hint) {
  // A loop's lines share its "for" line, and a bracket runs once for each argument it stands in.
  if (!Seen.emplace(Line, std::string(Kind), Message.English).second) return;
  Findings.push_back(MakeFinding(Line, Kind, Message, Hint));
}

TChecker::TChecker(const TVEK& Engine, std::string_view FileText) : Engine(Engine) {
  std::vector<int32_t> Wanted(Engine.Facts.OutsideSectionLines);
  for (int32_t I = 1; I <= Engine.LineCount; ++I) Wanted.push_back(Engine.Facts.SourceLines[I]);
  std::sort(Wanted.begin(), Wanted.end());
  auto Next = Wanted.begin();
  TLineReader Reader(FileText);
  std::string_view Text;
  while (Reader.Next(Text)) {
    while (Next != Wanted.end() && *Next < Reader.Number) ++Next;
    if (Next != Wanted.end() && *Next == Reader.Number) FileLines.emplace(Reader.Number, Text);
  }
  LastLine = Reader.Number;
}

std::string_view TChecker::FileLine(int32_t Line) const {
  const auto Found = FileLines.find(Line);
  return Found == FileLines.end() ? std::string_view() : Found->second;
}

std::vector<TFinding> TChecker::Run(const TLoaderMessages& LoaderMessages) {
  CheckLoaderMessages(LoaderMessages);
  CheckOutsideSections();
  CheckVariableTable();
  // The lines built for a "for" line that the loader reported (one that names no variable) would only
  // repeat its report, in text the file does not hold.
  for (int32_t I = 1; I <= Engine.LineCount; ++I)
    if (!LoaderMessages.ReportedLoops().contains(Engine.Facts.SourceLines[I])) CheckLine(I);
  CheckCutLines();
  CheckLabels();
  CheckLoopsAndDefines();
  std::stable_sort(Findings.begin(), Findings.end(),
                   [](const TFinding& A, const TFinding& B) { return A.Line < B.Line; });
  return std::move(Findings);
}

// A message repeated (every line beyond a full table) is shown once, where it first came, with the count.
void TChecker::CheckLoaderMessages(const TLoaderMessages& Messages) {
  for (const TLoaderMessages::TEntry& Each : Messages.Entries()) {
    // The engine's own Korean message stays beside its English twin, for what searches for it; the lines
    // for authors say the twin in their language.
    std::string Korean = Shown(Each.Message);
    if (!Each.Detail.empty()) Korean += ": " + Shown(Each.Detail);
    TSaid Text = Korean;
    if (const TEnglishMessage* Row = FindEnglishMessage(Each.Message)) {
      const std::string Inserted = Shown(MessageDetail(*Row, Each.Message, Each.Detail));
      const auto Fill = [&Inserted](std::string Template) {
        if (const size_t At = Template.find("%s"); At != std::string::npos) Template.replace(At, 2, Inserted);
        return Template;
      };
      Text.English = Fill(Row->English) + " (" + Korean + ")";
      // Translated, the twin says it all; untranslated, it keeps the engine's words beside it too.
      const std::string_view Local = ForAuthor(Row->English);
      Text.Local = Local == Row->English ? Text.English : Fill(std::string(Local));
    }
    std::string Engines = Korean;
    if (Each.Count > 1) {
      const TSaid Times = Said("({1} times from this line on)", {std::to_string(Each.Count)});
      Text = Text + " " + Times;
      Engines += " " + Times.English;
    }
    const size_t Before = Findings.size();
    Add(Each.Line > 0 ? Each.Line : LastLine, "loader", Text);
    if (Findings.size() > Before && Engines != Findings.back().Message) Findings.back().JsonMessage = Engines;
  }
}

// One stored line, handled as the run loop would take it: "if " lines, "else" lines, and statements.
void TChecker::CheckLine(int32_t Index) {
  const int32_t Line = Engine.Facts.SourceLines[Index];
  const std::string_view Text = Engine.Lines[Index].Text.View();
  NoteBracketJumps(Text);
  std::string_view Condition;
  bool Negated = false;
  const TLineKind Kind = KindOfLine(Text, Condition, Negated);
  if (Kind == TLineKind::If) {
    CheckCondition(Line, Condition, Negated);
    return;
  }
  if (Kind == TLineKind::Else) {
    if (Text.size() > 4)
      Add(Line, "not-a-condition",
          Said("{1} begins with \"else\", so the player never runs it, and it is no else line either",
               {Quoted(Text)}),
          Said("an else line is \"else\" alone"));
    return;
  }
  // The section markers that the loader stores as lines of their own.
  if (Text == "Scription End" || Text == "Script File Begin") return;
  CheckStatement(Line, Text, false);
}

void TChecker::CheckCondition(int32_t Line, std::string_view Condition, bool Negated) {
  TCall Call;
  const bool HasList = ReadCall(Condition, Call);
  if (Call.Name.empty()) {
    const TSaid Missing = HasList ? Said("condition {1} has no name", {Quoted(Condition)})
                                  : Said("condition {1} has no argument list", {Quoted(Condition)});
    Add(Line, "unknown-condition",
        SaidWith("{1}: it is false, {2}",
                 {Missing, Negated ? Said("so \"if not\" always holds") : Said("so the block never runs")}),
        Said("a condition is written like \"equal to(x, 1)\""));
    return;
  }
  for (const TArgument& Argument : Call.Arguments)
    if (!Argument.Quoted) CheckValue(Line, Argument.Text);
  const auto& Names = Engine.ConditionNames;
  if (std::find(Names.begin(), Names.end(), Call.Name) != Names.end()) {
    CheckArgumentCount(Line, Call, true, ConditionSignature, {});
    return;
  }
  const std::string& Near = Nearest('c', Call.Name, Names);
  Add(Line, "unknown-condition",
      Negated ? Said("unknown condition {1}: it is false, so \"if not\" always holds", {Quoted(Call.Name)})
              : Said("unknown condition {1}: it is false, so the block never runs", {Quoted(Call.Name)}),
      Near.empty() ? TSaid() : Said("did you mean {1}?", {Quoted(Near)}));
}

// Whether Text opens like an "if" or "else" line in another spelling, which the player runs as a
// statement instead (an "if(" line as a command named "if").
bool LooksLikeCondition(std::string_view Text) {
  const std::string Head = Folded(Text.substr(0, 4));
  const auto FollowedBySeparator = [&Text](size_t Length) {
    return Text.size() == Length || IsBlank(Text[Length]) || Text[Length] == '(';
  };
  if (Head.starts_with("if") && FollowedBySeparator(2)) return true;
  return Head == "else" && FollowedBySeparator(4);
}

void TChecker::CheckStatement(int32_t Line, std::string_view Text, bool InBracket) {
  const TSaid In = InBracket ? Said(" in the bracket [{1}]", {Shown(Text)}) : TSaid();
  if (!InBracket && LooksLikeCondition(Text)) {
    Add(Line, "not-a-condition",
        Said("{1} is no condition line: the player runs it as a statement", {Quoted(Text)}),
        Folded(Text.substr(0, 2)) == "if" ? Said("a condition line begins with \"if \" in small letters")
                                          : Said("an else line is \"else\" alone, in small letters"));
    return;
  }
  const size_t Equal = Text.find('=');
  if (Equal != std::string_view::npos) {
    if (CheckAssignment(Line, Text, InBracket)) return;
    // Not taken as an assignment: when "=" stands ahead of any argument list, the name before it is
    // simply not declared, and the line runs as a call without an argument list.
    const std::string_view Name = SplitAssignment(Text, Equal).Name;
    if (!Name.empty() && Text.find('(') > Equal) {
      if (!IsBlank(Text[Equal - 1])) {
        Add(Line, "bad-assignment",
            SaidWith("assignment {1}{2} drops the byte before \"=\" and so reads the name {3}, which no "
                     "\"variable\" line declares: nothing is assigned",
                     {Quoted(Text), In, Quoted(Name)}),
            Said("write a blank on each side of \"=\""));
        return;
      }
      std::vector<std::string> Declared;
      for (int I = 1; I <= MaxVariables; ++I)
        if (!Engine.Variables[I].Name.empty()) Declared.push_back(Engine.Variables[I].Name);
      const std::string& Near = Nearest('v', Name, Declared);
      TSaid Hint = Near.empty() ? Said("declare it with \"variable {1}\"", {Shown(Name)})
                                : Said("did you mean {1}?", {Quoted(Near)});
      // A declaration that found the table full is reported where it stands; here it explains.
      for (const TVariableDeclaration& Each : Engine.Facts.VariableDeclarations) {
        if (Each.Name != Name) continue;
        Hint = Said("its declaration at line {1} found the table of {2} variables full",
                    {std::to_string(Each.SourceLine), std::to_string(MaxVariables)});
        break;
      }
      Add(Line, "undeclared-variable",
          SaidWith("assignment to {1}{2}, which no \"variable\" line declares: nothing is assigned",
                   {Quoted(Name), In}),
          Hint);
      return;
    }
  }

  TCall Call;
  const bool HasList = ReadCall(Text, Call);
  if (Text == HaltScript || Text == Return) return;
  if (!InBracket)
    for (const TArgument& Argument : Call.Arguments)
      if (!Argument.Quoted) CheckValue(Line, Argument.Text);

  if (Call.Name.empty()) {
    // What the line would be without the blanks and ";" at its end: a call, when it ends with ")".
    std::string_view Bare = Text;
    while (!Bare.empty() && (IsBlank(Bare.back()) || Bare.back() == ';')) Bare.remove_suffix(1);
    TSaid Hint;
    if (Text.starts_with("#define ") || Text.starts_with("#macro ") || Text.starts_with("variable ")) {
      Hint = Said("definitions and declarations begin in the first column");
    } else if (!HasList && !Bare.empty() && Bare.back() == ')') {
      Hint = Said("nothing but \";\" may follow the closing \")\"");
    } else if (Text.find('(') == std::string_view::npos) {
      if (const std::string& Near = Nearest('n', Text, StatementsAndCommands()); !Near.empty())
        Hint = Said("did you mean {1}?", {Quoted(IsAlone(Near)                   ? Near
                                                 : Near == Goto || Near == Gosub ? Near + "(label)"
                                                                                 : Near + "()")});
    }
    if (InBracket) {
      Add(Line, "no-effect", Said("the bracket [{1}] runs no command, so its value is 0", {Shown(Text)}),
          Hint.empty() ? Said("a bracket runs a statement; a number or a variable needs no bracket") : Hint);
    } else {
      Add(Line, "no-effect",
          HasList ? Said("{1} has no command name: it does nothing", {Quoted(Text)})
                  : Said("{1} has no argument list: it does nothing", {Quoted(Text)}),
          Hint);
    }
    return;
  }

  if (Call.Name == Goto || Call.Name == Gosub) {
    CheckJump(Line, Call.Name == Gosub, Call.Arguments.empty() ? std::string() : Call.Arguments[0].Text);
    return;
  }
  const auto& Names = Engine.CommandNames;
  const auto Found = std::find(Names.begin(), Names.end(), Call.Name);
  if (Found == Names.end()) {
    TSaid Hint;
    if (Call.Name == HaltScript || Call.Name == Return) {
      Hint = Said("{1} stands alone, without \"()\"", {Quoted(Call.Name)});
    } else if (const std::string& Near = Nearest('j', Call.Name, StatementsAndCommands()); !Near.empty()) {
      Hint = IsAlone(Near) ? Said("did you mean {1}? it stands alone, without \"()\"", {Quoted(Near)})
                           : Said("did you mean {1}?", {Quoted(Near)});
    }
    Add(Line, "unknown-command",
        InBracket ? Said("unknown command {1} in the bracket [{2}]: it does nothing",
                         {Quoted(Call.Name), Shown(Text)})
                  : Said("unknown command {1}: it does nothing", {Quoted(Call.Name)}),
        Hint);
    return;
  }
  const THostCommand* Row = FindHostCommand(static_cast<int32_t>(Found - Names.begin()));
  if (Row != nullptr && !Row->TakesAnyCount()) CheckArgumentCount(Line, Call, false, Row->Arguments, In);
  const size_t Argument = Row != nullptr ? static_cast<size_t>(Row->BitmapArgument()) : 0;
  if (Argument > 0)
    CheckBitmap(Line, Argument <= Call.Arguments.size() ? Call.Arguments[Argument - 1].Text : "");
}

void TChecker::CheckArgumentCount(int32_t Line, const TCall& Call, bool IsCondition,
                                  std::string_view Signature, const TSaid& In) {
  const size_t Takes = Signature.size();
  if (Call.Written == Takes) return;
  const TSaid Count = Takes == 0   ? Said("no arguments")
                      : Takes == 1 ? Said("1 argument")
                                   : Said("{1} arguments", {std::to_string(Takes)});
  const size_t Off = Call.Written < Takes ? Takes - Call.Written : Call.Written - Takes;
  const TSaid Outcome = Call.Written < Takes ? (Off == 1 ? Said("the missing one is an empty text and 0")
                                                         : Said("the missing ones are empty texts and 0"))
                                             : (Off == 1 ? Said("the extra one is not read")
                                                         : Said("the extra ones are not read"));
  Add(Line, "argument-count",
      SaidWith("{1} {2}{3} takes {4}, not {5}: {6}",
               {IsCondition ? Said("condition") : Said("command"), Quoted(Call.Name), In, Count,
                std::to_string(Call.Written), Outcome}),
      Said("it is written {1}", {CallForm(Call.Name, Signature)}));
}

// A text with "=", which the engine offers to AssignVariable first. True when the engine takes it as an
// assignment (reported here when its "=" lacks a blank on either side); false when it goes on as a call.
bool TChecker::CheckAssignment(int32_t Line, std::string_view Text, bool InBracket) {
  // One byte on each side of the first "=" belongs to neither the name nor the value.
  const size_t Equal = Text.find('=');
  const auto [Name, Value] = SplitAssignment(Text, Equal);
  int32_t Unused = 0;
  if (!Engine.FindVariable(Name, Unused)) return false;  // an empty name finds a free entry

  CheckValue(Line, Value);
  const bool Spaced =
      Equal >= 1 && Text[Equal - 1] == ' ' && Equal + 1 < Text.size() && Text[Equal + 1] == ' ';
  if (Spaced && !Name.empty()) return true;
  const TSaid In = InBracket ? Said(" in the bracket [{1}]", {Shown(Text)}) : TSaid();
  if (Name.empty()) {
    Add(Line, "bad-assignment",
        SaidWith("assignment {1}{2} has no variable name: the player drops the byte before \"=\"",
                 {Quoted(Text), In}),
        Said("write a blank on each side of \"=\""));
  } else {
    Add(Line, "bad-assignment",
        Value.empty()
            ? SaidWith("assignment to {1}{2} drops the byte on each side of \"=\": the value read is empty",
                       {Quoted(Name), In})
            : SaidWith("assignment to {1}{2} drops the byte on each side of \"=\": the value read is {3}",
                       {Quoted(Name), In, Quoted(Value)}),
        Said("write a blank on each side of \"=\""));
  }
  return true;
}

// A value text: the statements of its brackets, which run when the value is taken, and host commands
// written outside brackets, which the expression evaluator reads as plain numbers instead of running them.
void TChecker::CheckValue(int32_t Line, std::string_view ValueText) {
  std::string Outside(ValueText);
  for (const std::string_view Statement : BracketStatements(ValueText)) {
    CheckStatement(Line, Statement, true);
    const auto Open = static_cast<size_t>(Statement.data() - ValueText.data()) - 1;
    std::fill_n(Outside.begin() + static_cast<std::ptrdiff_t>(Open), Statement.size() + 2, ' ');
  }
  // A bracket left open or closing nothing has a finding of its own, at its column; a call's hint here
  // would only mislead.
  if (HasStrayBracket(ValueText)) return;
  for (const std::string& Name : Engine.CommandNames) {
    if (Name.empty()) continue;
    for (size_t At = Outside.find(Name); At != std::string::npos; At = Outside.find(Name, At + 1)) {
      const size_t Paren = Outside.find_first_not_of(' ', At + Name.size());
      if (Paren == std::string::npos || Outside[Paren] != '(' ||
          TVEK::IsWordChar(Outside, static_cast<int>(At)))
        continue;
      // The call ends at its ")" unless a comma of the argument list cut it off before that.
      const size_t Close = Outside.find(')', Paren);
      const std::string_view Call =
          std::string_view(Outside).substr(At, Close == std::string::npos ? Paren - At + 1 : Close - At + 1);
      Add(Line, "unbracketed-command",
          Said("{1} stands in a value without brackets: the player reads it as a number and runs nothing",
               {Quoted(Call)}),
          Close == std::string::npos ? Said("put the whole call in brackets")
                                     : Said("write {1}", {Quoted("[" + std::string(Call) + "]")}));
      return;
    }
  }
}

// Takes note of the labels that the jumps in any bracket of a line lead to. Not every such bracket is
// checked (one in a quoted text runs only while the value set is built), but each one may jump, so its
// label counts as used.
void TChecker::NoteBracketJumps(std::string_view Text) {
  for (const std::string_view Statement : BracketStatements(Text)) {
    TCall Call;
    if (!ReadCall(Statement, Call)) continue;
    if (Call.Name == Goto) JumpedTo.insert(Call.Arguments[0].Text + ":");
    if (Call.Name == Gosub) JumpedTo.insert("sub " + Call.Arguments[0].Text);
  }
}

void TChecker::CheckJump(int32_t Line, bool IsGosub, const std::string& Target) {
  const std::string Wanted = IsGosub ? "sub " + Target : Target + ":";
  JumpedTo.insert(Wanted);
  if (Engine.FindLabel(Wanted) > 0) return;
  Add(Line, "missing-label",
      Said("{1}({2}) finds no label {3}", {IsGosub ? Gosub : Goto, Shown(Target), Quoted(Wanted)}),
      LabelHint(Wanted, IsGosub, Target));
}

TSaid TChecker::LabelHint(const std::string& Wanted, bool IsGosub, std::string_view Target) {
  const auto [Entry, New] = LabelHints.try_emplace((IsGosub ? "s" : "g") + Wanted);
  if (New) Entry->second = FindLabelHint(Wanted, IsGosub, Target);
  return Entry->second;
}

const std::string& TChecker::Nearest(char Kind, std::string_view Name,
                                     const std::vector<std::string>& Candidates) {
  std::string Key(1, Kind);
  Key.append(Name);
  const auto [Entry, New] = NearestNames.try_emplace(std::move(Key));
  if (New) Entry->second = NearestName(Name, Candidates);
  return Entry->second;
}

const std::vector<std::string>& TChecker::StatementsAndCommands() {
  if (Statements.empty()) {
    Statements.assign(std::begin(Alone), std::end(Alone));
    Statements.emplace_back(Goto);
    Statements.emplace_back(Gosub);
    Statements.insert(Statements.end(), Engine.CommandNames.begin(), Engine.CommandNames.end());
  }
  return Statements;
}

// A label like the one a jump wanted: the same but for case and blanks, the other kind of label for the
// same target, or a near spelling.
TSaid TChecker::FindLabelHint(std::string_view Wanted, bool IsGosub, std::string_view Target) const {
  // A label's name is shown cut to a stored line's length: blanks fold away, so one label of megabytes may
  // be the hint of thousands of jumps.
  const auto Name = [this](int Label) {
    const std::string_view Whole = Engine.Labels[Label].Name;
    const size_t Kept = CutLength(Whole);
    return "\"" + Shown(Whole.substr(0, Kept)) + (Kept < Whole.size() ? "\u2026\"" : "\"");
  };
  const auto Line = [this](int Label) { return std::to_string(Engine.Facts.LabelSourceLines[Label]); };
  const auto Meant = [&Name, &Line](int Label) {
    return Said("did you mean the label {1} at line {2}?", {Name(Label), Line(Label)});
  };
  // The labels are folded once for all jumps: a label line may be megabytes long.
  if (!LabelIndex) {
    std::vector<std::string> Names;
    for (int32_t I = 1; I <= Engine.LabelCount; ++I) {
      if (IsLoopLabel(I)) continue;
      Names.push_back(Engine.Labels[I].Name);
      IndexedLabels.push_back(I);
    }
    LabelIndex = std::make_unique<TNameIndex>(std::move(Names));
  }
  if (const int Found = LabelIndex->FindFolded(Wanted); Found >= 0)
    return Meant(IndexedLabels[static_cast<size_t>(Found)]);
  const std::string Other = IsGosub ? std::string(Target) + ":" : "sub " + std::string(Target);
  if (const int Label = Engine.FindLabel(Other); Label > 0)
    return IsGosub ? Said("{1} at line {2} is a jump label: use goto, or name it \"sub {3}\"",
                          {Name(Label), Line(Label), Shown(Target)})
                   : Said("{1} at line {2} is a subroutine: call it with gosub", {Name(Label), Line(Label)});
  const std::string Near = LabelIndex->Nearest(Wanted);
  if (Near.empty()) return {};
  const std::vector<std::string>& Names = LabelIndex->Names();
  const auto Position = std::find(Names.begin(), Names.end(), Near) - Names.begin();
  return Meant(IndexedLabels[static_cast<size_t>(Position)]);
}

void TChecker::CheckBitmap(int32_t Line, const std::string& Name) {
  auto [Entry, New] = BitmapFound.try_emplace(Name, false);
  if (New) {
    std::error_code Failure;
    const TFoundFile Found = LocateFile(Name + ".Bmp");
    Entry->second = std::filesystem::is_regular_file(Found.Path, Failure);
    if (Entry->second) CheckFoundName(Line, Name, Found);
  }
  if (Entry->second) return;
  if (Name.empty()) {
    Add(Line, "missing-bitmap", Said("no bitmap file is named: the player looks for \".Bmp\""));
    return;
  }
  TSaid Hint;
  int32_t Unused = 0;
  std::error_code Failure;
  if (Name.find('[') != std::string::npos) {
    Hint = Said("a file name is used as written: brackets in it do not run");
  } else if (Engine.FindVariable(Name, Unused)) {
    Hint = Said("a file name is used as written, not as a variable's value");
  } else if (Name.size() > 4 && Folded(std::string_view(Name).substr(Name.size() - 4)) == ".bmp" &&
             std::filesystem::is_regular_file(FindFile(Name), Failure)) {
    Hint = Said("the player appends \".Bmp\" itself: write {1}",
                {Quoted(std::string_view(Name).substr(0, Name.size() - 4))});
  }
  Add(Line, "missing-bitmap", Said("bitmap file {1} not found", {Quoted(Name + ".Bmp")}), Hint);
}

namespace {

const char* FormName(TNameForm Form) {
  switch (Form) {
    case TNameForm::Exact:
      return "exact";
    case TNameForm::LetterCase:
      return "letter-case";
    case TNameForm::Decomposed:
      return "nfd";
    case TNameForm::Cp437:
      return "cp437";
    case TNameForm::Latin1:
      return "latin1";
  }
  return "";
}

const char* FormWords(TNameForm Form) {
  switch (Form) {
    case TNameForm::Decomposed:
      return "the name's Hangul decomposed (NFD), as a copy through a Mac leaves it";
    case TNameForm::Cp437:
      return "the name's CP949 bytes read as CP437, as a zip unpacked without its code page leaves them";
    case TNameForm::Latin1:
      return "the name's CP949 bytes read as Latin-1 (Windows-1252)";
    default:
      return "";
  }
}

}  // namespace

void TChecker::CheckFoundName(int32_t Line, const std::string& Name, const TFoundFile& Found) {
  if (Found.Form == TNameForm::Exact || !FoundNamesSeen.insert(Found.Path).second) return;
  const std::string Wanted = Cp949ToUtf8(Name + ".Bmp");
  const auto NoteFile = [this, &Found](size_t Before) {
    if (Findings.size() == Before) return;
    Findings.back().Found = Found.Path;
    Findings.back().Form = FormName(Found.Form);
  };
  if (Found.Form >= TNameForm::Decomposed) {
    // A file in the game's folder itself can be renamed by one command; one deeper has its folders too.
    const TSaid Hint =
        Found.Path.find('/') == std::string::npos
            ? Said("to name it as written: {1}", {"mv -- " + ShellWord(Found.Path) + " " + ShellWord(Wanted)})
            : Said("rename it (and its folders) as the script writes it");
    const size_t Before = Findings.size();
    Add(Line, "bitmap-name-mangled",
        "bitmap file " + Quoted(Name + ".Bmp") + " is found only as \"" + Found.Path +
            "\": " + FormWords(Found.Form),
        Hint);
    NoteFile(Before);
  }
  if (!Found.Others.empty()) {
    std::string Others;
    for (const std::string& Other : Found.Others) Others += (Others.empty() ? "\"" : ", \"") + Other + "\"";
    const size_t Before = Findings.size();
    Add(Line, "bitmap-name-ambiguous",
        Said("bitmap file {1} matches {2} and {3} alike: the player takes {2}, the first in sorted order",
             {Quoted(Name + ".Bmp"), "\"" + Found.Path + "\"", Others}),
        Said("give one of them another name"));
    NoteFile(Before);
  }
}

// A label that ExpandFor made: it stands at the loop's start line, which came from the same "for" line.
bool TChecker::IsLoopLabel(int Label) const {
  const int32_t Line = Engine.Labels[Label].Line;
  return Line > 0 && Engine.Facts.SourceLines[Line] == Engine.Facts.LabelSourceLines[Label];
}

// A label at a place the host enters by itself: an event section or a person section.
bool TChecker::IsEntryPoint(int Label) const {
  const int32_t Next = Engine.Labels[Label].Line + 1;
  if (Next == Engine.NormalEventLine || Next == Engine.TimeEventLine || Next == Engine.ScriptReadyLine ||
      Next == Engine.ScriptBeginLine)
    return true;
  for (int32_t I = 1; I <= Engine.PersonCount; ++I)
    if (Next == Engine.PersonLines[I]) return true;
  return false;
}

void TChecker::CheckLabels() {
  for (int32_t I = 1; I <= Engine.LabelCount; ++I) {
    if (IsLoopLabel(I)) continue;
    const TLabelLine& Label = Engine.Labels[I];
    const int32_t Line = Engine.Facts.LabelSourceLines[I];
    if (const int First = Engine.FindLabel(Label.Name); First != I) {
      Add(Line, "duplicate-label",
          Said("label {1} was already given at line {2}: jumps always reach that one",
               {Quoted(Label.Name), std::to_string(Engine.Facts.LabelSourceLines[First])}));
      continue;
    }
    if (JumpedTo.contains(Label.Name) || IsEntryPoint(I)) continue;
    const bool IsSub = Label.Name.starts_with("sub ");
    Add(Line, "unused-label",
        IsSub ? Said("subroutine {1} is never called", {Quoted(Label.Name)})
              : Said("label {1} is never jumped to", {Quoted(Label.Name)}));
  }
}

void TChecker::CheckLoopsAndDefines() {
  for (const int32_t Line : Engine.Facts.EmptyLoopLines)
    Add(Line, "empty-loop", Said("counted loop without a body: no deeper-indented line follows it"));
  for (const TDefineUse& Use : Engine.Facts.DefineUses) {
    if (Use.Replacements > 0) continue;
    Add(Use.SourceLine, "unused-define",
        Use.Name.empty() ? Said("definition without a name")
                         : Said("definition {1} is used nowhere as a whole word", {Quoted(Use.Name)}));
  }
}

// Statement lines that the loader cut to 255 bytes. Loop lines are left out: they are made anew.
void TChecker::CheckCutLines() {
  int32_t Previous = 0;
  for (int32_t I = 1; I <= Engine.LineCount; ++I) {
    const int32_t Line = Engine.Facts.SourceLines[I];
    if (Line == Previous || Line < 1 || Line > LastLine) continue;
    Previous = Line;
    const std::string_view Text = StripBlanks(FileLine(Line));
    if (Text.size() <= MaxShortString || Text.starts_with("for ")) continue;
    Add(Line, "line-cut",
        Said("the line is {1} bytes long: the player keeps only its first {2}",
             {std::to_string(Text.size()), std::to_string(MaxShortString)}));
  }
}

// Of the lines that the loader passed over outside person sections, those that would have done
// something: blank lines and comments are dropped everywhere, so they are left out.
void TChecker::CheckOutsideSections() {
  static const std::vector<std::string> Markers{"Scription Ready", "Normal Event Begin", "Time Event Begin",
                                                "Script File Ready"};
  for (const int32_t Line : Engine.Facts.OutsideSectionLines) {
    if (Line < 1 || Line > LastLine) continue;
    const std::string_view Text = FileLine(Line);
    const std::string_view Trimmed = Trim(Text);
    if (Trimmed.empty() || Trimmed.starts_with("//")) continue;
    TSaid Hint;
    if (Text == "Scription End") {
      Hint = Said("no \"Scription Ready\" line opens a person section before it");
    } else if (Text == "Script File Begin") {
      Hint = Said("only the first \"Script File Begin\" counts");
    } else if (const std::string& Near = Nearest('m', Text, Markers); !Near.empty()) {
      Hint = Said("a marker is read only when the line is exactly {1}", {Quoted(Near)});
    } else {
      Hint = Said("move it into a person section, or in front of \"Script File Begin\"");
    }
    Add(Line, "dropped-line",
        Said("{1} is dropped: after \"Script File Begin\" only person sections (\"Scription Ready\" ... "
             "\"Scription End\") and event markers are read",
             {Quoted(Text)}),
        Hint);
  }
}

// Each name that got no entry and is not in the table under an earlier declaration, once, at its first
// declaration. Names declared a second time fill entries too, which the hint points out.
void TChecker::CheckVariableTable() {
  std::map<std::string, int32_t> FirstLines;
  int Repeated = 0;
  std::string Example;
  for (const TVariableDeclaration& Each : Engine.Facts.VariableDeclarations) {
    if (Each.Entry == 0) continue;
    const auto [First, New] = FirstLines.try_emplace(Each.Name, Each.SourceLine);
    if (New) continue;
    if (Repeated++ == 0)
      Example = Quoted(Each.Name) + (First->second == Each.SourceLine
                                         ? " (twice on line " + std::to_string(Each.SourceLine) + ")"
                                         : " (lines " + std::to_string(First->second) + " and " +
                                               std::to_string(Each.SourceLine) + ")");
  }
  const std::string Hint =
      Repeated == 0
          ? std::string()
          : std::to_string(Repeated) + (Repeated == 1 ? " entry holds a name" : " entries hold names") +
                " declared again, as " + Example + ": each declaration takes an entry of its own";

  std::set<std::string> Reported;
  for (const TVariableDeclaration& Each : Engine.Facts.VariableDeclarations) {
    int32_t Unused = 0;
    if (Each.Entry > 0 || Engine.FindVariable(Each.Name, Unused) || !Reported.insert(Each.Name).second)
      continue;
    Add(Each.SourceLine, "too-many-variables",
        Said("variable {1} is not declared: the player keeps {2} variables and earlier declarations fill "
             "them all",
             {Quoted(Each.Name), std::to_string(MaxVariables)}),
        Hint);
  }
}

}  // namespace

std::vector<TFinding> CheckScript(const TVEK& Engine, std::string_view FileText,
                                  const TLoaderMessages& Messages) {
  return TChecker(Engine, FileText).Run(Messages);
}
