// `vektool check`: loads a script and reports the mistakes that the player passes over without a word.
#include "tools/vektool/Check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/Messages.h"
#include "engine/VEKUnit.h"
#include "host/VEKMain.h"
#include "platform/Cp949.h"
#include "platform/FileNames.h"
#include "tools/vektool/Json.h"
#include "tools/vektool/Tool.h"

const char* const CheckHelp =
    "usage: vektool check [--json] PATH\n"
    "\n"
    "Loads the script as the player does, without running it, and reports what the player would pass\n"
    "over without a word, one finding a line, sorted by line:\n"
    "\n"
    "  FILE:LINE: warning: MESSAGE[; HINT]\n"
    "\n"
    "FILE is PATH as given (PATH/Main.Vek for a game folder); LINE is a line of the script file, and the\n"
    "lines that a counted loop makes count as its \"for\" line. The kinds of finding:\n"
    "\n"
    "  loader               a message of the loader (too many lines, labels, persons or definitions, a\n"
    "                       bad \"for\" line) with its detail; the line is dropped\n"
    "  missing-label        a goto or gosub whose label does not exist\n"
    "  unknown-command      a command name the player does not know, also inside a bracket\n"
    "  unknown-condition    an \"if\" line whose condition is unknown or has no argument list: it is false\n"
    "  not-a-condition      a line that looks like an \"if\" or \"else\" line but is none\n"
    "  unbracketed-command  a host command written in a value without brackets: it is read as a number\n"
    "  undeclared-variable  an assignment to a name no \"variable\" line declares: nothing is assigned\n"
    "  bad-assignment       an assignment without a blank on each side of \"=\", whose bytes the player "
    "drops\n"
    "  no-effect            a line, or a bracket, without a command name or an argument list: it does\n"
    "                       nothing (a bracket's value is then 0)\n"
    "  missing-bitmap       a bitmap file that is not there, even ignoring letter case\n"
    "  line-cut             a line longer than the 255 bytes that the player keeps\n"
    "  empty-loop           a counted loop without a body\n"
    "  unused-label         a label that no goto, gosub, event or person section leads to\n"
    "  duplicate-label      a label whose name an earlier label has: jumps always reach the earlier one\n"
    "  unused-define        a definition whose name stands nowhere as a whole word\n"
    "  dropped-line         a line after \"Script File Begin\" outside a person section (\"Scription\n"
    "                       Ready\" ... \"Scription End\"), which the loader drops\n"
    "  too-many-variables   a declared name for which the table of 50 variables has no entry left: it\n"
    "                       is not declared\n"
    "\n"
    "Bitmap names are looked up from the game's folder, as the player does; a name is used as written,\n"
    "with \".Bmp\" appended. Hints name the nearest known name when one is close.\n"
    "\n"
    "Options:\n"
    "  --json   print one JSON object on one line instead:\n"
    "             {\"file\": FILE, \"findings\": [{\"line\": N, \"kind\": KIND, \"message\": TEXT,\n"
    "              \"hint\": TEXT}, ...]}\n"
    "           \"hint\" is present only when there is one.\n"
    "\n"
    "All text is UTF-8, script text decoded from CP949. Exit status: 0 when nothing was found, 1 when\n"
    "something was, 2 for a usage error or an unreadable PATH.\n";

namespace {

constexpr std::string_view HaltScript = "halt script";
constexpr std::string_view Return = "return";
constexpr std::string_view Goto = "goto";
constexpr std::string_view Gosub = "gosub";
constexpr char EndOfInput = 26;

struct TFinding {
  int32_t Line = 0;
  std::string Kind;
  std::string Message;  // UTF-8
  std::string Hint;     // UTF-8; empty when there is none
};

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

// A script text as a message shows it, in double quotes.
std::string Quoted(std::string_view Cp949) { return "\"" + Shown(Cp949) + "\""; }

// The bytes that the engine's trimming removes.
bool IsBlank(char Ch) { return static_cast<uint8_t>(Ch) <= 32; }

// Text without its leading and trailing bytes of value 32 or less, as the engine trims.
std::string_view Trim(std::string_view Text) {
  while (!Text.empty() && IsBlank(Text.front())) Text.remove_prefix(1);
  while (!Text.empty() && IsBlank(Text.back())) Text.remove_suffix(1);
  return Text;
}

// Text without the blanks (byte 32 only) at both ends.
std::string_view StripBlanks(std::string_view Text) {
  while (!Text.empty() && Text.front() == ' ') Text.remove_prefix(1);
  while (!Text.empty() && Text.back() == ' ') Text.remove_suffix(1);
  return Text;
}

// Text with ASCII letters in lower case and without blanks: the form in which near misses meet.
std::string Folded(std::string_view Text) {
  std::string Out;
  for (char Ch : Text) {
    if (IsBlank(Ch)) continue;
    Out.push_back(Ch >= 'A' && Ch <= 'Z' ? static_cast<char>(Ch - 'A' + 'a') : Ch);
  }
  return Out;
}

// Edit distance in bytes where inserting, deleting, changing a byte and swapping two neighbours each
// cost one.
size_t EditDistance(std::string_view A, std::string_view B) {
  std::vector<size_t> Before(B.size() + 1), Previous(B.size() + 1), Current(B.size() + 1);
  for (size_t J = 0; J <= B.size(); ++J) Previous[J] = J;
  for (size_t I = 1; I <= A.size(); ++I) {
    Current[0] = I;
    for (size_t J = 1; J <= B.size(); ++J) {
      const size_t Change = A[I - 1] == B[J - 1] ? 0 : 1;
      Current[J] = std::min({Previous[J] + 1, Current[J - 1] + 1, Previous[J - 1] + Change});
      if (I > 1 && J > 1 && A[I - 1] == B[J - 2] && A[I - 2] == B[J - 1])
        Current[J] = std::min(Current[J], Before[J - 2] + 1);
    }
    std::swap(Before, Previous);
    std::swap(Previous, Current);
  }
  return Previous[B.size()];
}

// How a call's text comes apart, as the engine's ParseCommand takes it, but with nothing evaluated.
struct TCall {
  std::string Name;
  std::vector<std::string> Texts;  // at most six, quotes removed as the engine removes them
  std::vector<bool> Quoted;
};

// Fills Call from a statement or condition text; false, with an empty name and no texts, when the text
// has no argument list (no "(", or no ")" at its end once the ";" bytes there are gone).
bool SplitCall(std::string_view Line, TCall& Call) {
  Call = TCall();
  std::string_view S = Line;
  while (!S.empty() && S.back() == ';') S.remove_suffix(1);
  const size_t Open = S.find('(');
  if (S.empty() || Open == std::string_view::npos || S.back() != ')') return false;
  Call.Name.assign(Trim(S.substr(0, Open)));
  const std::string_view A = S.substr(Open + 1, S.size() - Open - 2);

  // Commas inside quotes or an open bracket do not split; the counts start afresh with each argument.
  size_t Start = 0;
  int Quotes = 0, Opens = 0, Closes = 0;
  for (size_t Pos = 0;; ++Pos) {
    if (Pos == A.size()) {
      if (Call.Texts.size() < MaxArguments) Call.Texts.emplace_back(Trim(A.substr(Start)));
      break;
    }
    const char Ch = A[Pos];
    if (Ch == '"') ++Quotes;
    if (Ch == '[') ++Opens;
    if (Ch == ']') ++Closes;
    if (Ch != ',' || Quotes % 2 != 0 || Opens > Closes) continue;
    if (Call.Texts.size() >= MaxArguments) break;
    Call.Texts.emplace_back(Trim(A.substr(Start, Pos - Start)));
    Start = Pos + 1;
    Quotes = Opens = Closes = 0;
  }
  for (std::string& Text : Call.Texts) {
    const bool IsQuoted = !Text.empty() && Text.front() == '"';
    if (IsQuoted) {
      Text.pop_back();
      if (!Text.empty()) Text.erase(0, 1);
    }
    Call.Quoted.push_back(IsQuoted);
  }
  return true;
}

// The statements in the brackets of a value text, in the order in which the engine runs them: the first
// "]" closes the first "[", and once a "]" stands before the next "[" the rest is left alone.
std::vector<std::string_view> BracketStatements(std::string_view Text) {
  std::vector<std::string_view> Statements;
  size_t From = 0;
  for (;;) {
    const size_t Open = Text.find('[', From);
    const size_t Close = Text.find(']', From);
    if (Open == std::string_view::npos || Close == std::string_view::npos || Close < Open) break;
    // "[]" runs nothing; anything longer runs what stands between the brackets, blanks included.
    if (Close - Open > 1) Statements.push_back(Text.substr(Open + 1, Close - Open - 1));
    From = Close + 1;
  }
  return Statements;
}

// The lines of the script file as the loader splits them: at a carriage return (with a line feed right
// after it), ending at a byte 26.
std::vector<std::string> ReadFileLines(const std::string& FileName) {
  std::ifstream File(FileName, std::ios::binary);
  std::string Data((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
  if (const size_t Stop = Data.find(EndOfInput); Stop != std::string::npos) Data.resize(Stop);
  std::vector<std::string> Lines;
  size_t Pos = 0;
  while (Pos < Data.size()) {
    const size_t End = std::min(Data.find('\r', Pos), Data.size());
    Lines.push_back(Data.substr(Pos, End - Pos));
    Pos = End + 1;
    if (Pos < Data.size() && Data[Pos] == '\n') ++Pos;
  }
  return Lines;
}

// One message the loader reported, where it was reading at the time (0 when past the last line).
struct TLoaderMessage {
  int32_t Line = 0;
  std::string Message;
  std::string Detail;
};

// Looks through a loaded engine's tables and collects the findings.
class TChecker {
 public:
  TChecker(const TVEK& Engine, std::vector<std::string> FileLines)
      : Engine(Engine), FileLines(std::move(FileLines)) {}

  // Everything found, sorted by line (stable: within a line in the order of discovery).
  std::vector<TFinding> Run(const std::vector<TLoaderMessage>& LoaderMessages);

 private:
  // Records a finding once: the same line, kind and message again add nothing.
  void Add(int32_t Line, std::string_view Kind, std::string Message, std::string Hint = {});
  // Each distinct loader message once, at the file line where it first came.
  void CheckLoaderMessages(const std::vector<TLoaderMessage>& Messages);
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
  // A goto or gosub to Target: its label must exist.
  void CheckJump(int32_t Line, bool IsGosub, const std::string& Target);
  // A bitmap name as a command gives it: its file must be found from the game's folder.
  void CheckBitmap(int32_t Line, const std::string& Name);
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

  // The first label named Name, or 0.
  int FindLabel(std::string_view Name) const;
  bool IsLoopLabel(int Label) const;
  bool IsEntryPoint(int Label) const;
  // The hint for a jump that found no label named Wanted; empty when nothing is like it.
  std::string LabelHint(std::string_view Wanted, bool IsGosub, std::string_view Target) const;

  const TVEK& Engine;
  std::vector<std::string> FileLines;
  std::vector<TFinding> Findings;
  std::set<std::tuple<int32_t, std::string, std::string>> Seen;
  std::set<std::string> JumpedTo;  // label names that some goto or gosub builds
  std::map<std::string, bool> BitmapFound;
};

void TChecker::Add(int32_t Line, std::string_view Kind, std::string Message, std::string Hint) {
  // A loop's lines share its "for" line, and a bracket runs once for each argument it stands in.
  if (!Seen.emplace(Line, std::string(Kind), Message).second) return;
  Findings.push_back({Line, std::string(Kind), std::move(Message), std::move(Hint)});
}

std::vector<TFinding> TChecker::Run(const std::vector<TLoaderMessage>& LoaderMessages) {
  CheckLoaderMessages(LoaderMessages);
  CheckOutsideSections();
  CheckVariableTable();
  // The lines built for a "for" line that the loader reported (one that names no variable) would only
  // repeat its report, in text the file does not hold.
  std::set<int32_t> ReportedLoops;
  for (const TLoaderMessage& Each : LoaderMessages)
    if (Each.Message == MsgForSyntax) ReportedLoops.insert(Each.Line);
  for (int32_t I = 1; I <= Engine.LineCount; ++I)
    if (!ReportedLoops.contains(Engine.SourceLines[I])) CheckLine(I);
  CheckCutLines();
  CheckLabels();
  CheckLoopsAndDefines();
  std::stable_sort(Findings.begin(), Findings.end(),
                   [](const TFinding& A, const TFinding& B) { return A.Line < B.Line; });
  return std::move(Findings);
}

// A message repeated with the same detail (every line beyond a full table) is shown once, where it
// first came, with the count.
void TChecker::CheckLoaderMessages(const std::vector<TLoaderMessage>& Messages) {
  std::map<std::pair<std::string, std::string>, int> Counts;
  for (const TLoaderMessage& Each : Messages) ++Counts[{Each.Message, Each.Detail}];
  std::set<std::pair<std::string, std::string>> Reported;
  const auto LastLine = static_cast<int32_t>(FileLines.size());
  for (const TLoaderMessage& Each : Messages) {
    if (!Reported.insert({Each.Message, Each.Detail}).second) continue;
    std::string Text = Shown(Each.Message);
    if (!Each.Detail.empty()) Text += ": " + Shown(Each.Detail);
    const int Count = Counts[{Each.Message, Each.Detail}];
    if (Count > 1) Text += " (" + std::to_string(Count) + " times from this line on)";
    Add(Each.Line > 0 ? Each.Line : LastLine, "loader", Text);
  }
}

// One stored line, handled as the run loop would take it: "if " lines, "else" lines, and statements.
void TChecker::CheckLine(int32_t Index) {
  const int32_t Line = Engine.SourceLines[Index];
  const std::string_view Text = Engine.Lines[Index].Text.View();
  NoteBracketJumps(Text);
  if (Text.starts_with("if ")) {
    const bool Negated = Text.starts_with("if not ");
    CheckCondition(Line, Text.substr(Negated ? 7 : 3), Negated);
    return;
  }
  if (Text.starts_with("else")) {
    if (Text.size() > 4)
      Add(Line, "not-a-condition",
          Quoted(Text) + " begins with \"else\", so the player never runs it, and it is no else line either",
          "an else line is \"else\" alone");
    return;
  }
  // The section markers that the loader stores as lines of their own.
  if (Text == "Scription End" || Text == "Script File Begin") return;
  CheckStatement(Line, Text, false);
}

void TChecker::CheckCondition(int32_t Line, std::string_view Condition, bool Negated) {
  const std::string Outcome = Negated ? "so \"if not\" always holds" : "so the block never runs";
  TCall Call;
  const bool HasList = SplitCall(Condition, Call);
  if (Call.Name.empty()) {
    Add(Line, "unknown-condition",
        "condition " + Quoted(Condition) + (HasList ? " has no name" : " has no argument list") +
            ": it is false, " + Outcome,
        "a condition is written like \"equal to(x, 1)\"");
    return;
  }
  for (size_t I = 0; I < Call.Texts.size(); ++I)
    if (!Call.Quoted[I]) CheckValue(Line, Call.Texts[I]);
  const auto& Names = Engine.ConditionNames;
  if (std::find(Names.begin(), Names.end(), Call.Name) != Names.end()) return;
  const std::string Near = NearestName(Call.Name, Names);
  Add(Line, "unknown-condition", "unknown condition " + Quoted(Call.Name) + ": it is false, " + Outcome,
      Near.empty() ? std::string() : "did you mean " + Quoted(Near) + "?");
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
  const std::string Where = InBracket ? "the bracket [" + Shown(Text) + "]" : "this line";
  if (!InBracket && LooksLikeCondition(Text)) {
    Add(Line, "not-a-condition", Quoted(Text) + " is no condition line: the player runs it as a statement",
        Folded(Text.substr(0, 2)) == "if" ? "a condition line begins with \"if \" in small letters"
                                          : "an else line is \"else\" alone, in small letters");
    return;
  }
  const size_t Equal = Text.find('=');
  if (Equal != std::string_view::npos) {
    if (CheckAssignment(Line, Text, InBracket)) return;
    // Not taken as an assignment: when "=" stands ahead of any argument list, the name before it is
    // simply not declared, and the line runs as a call without an argument list.
    const std::string_view Name = StripBlanks(Text.substr(0, Equal >= 1 ? Equal - 1 : 0));
    if (!Name.empty() && Text.find('(') > Equal) {
      const std::string In = InBracket ? " in " + Where : std::string();
      if (!IsBlank(Text[Equal - 1])) {
        Add(Line, "bad-assignment",
            "assignment " + Quoted(Text) + In + " drops the byte before \"=\" and so reads the name " +
                Quoted(Name) + ", which no \"variable\" line declares: nothing is assigned",
            "write a blank on each side of \"=\"");
        return;
      }
      std::vector<std::string> Declared;
      for (int I = 1; I <= MaxVariables; ++I)
        if (!Engine.Variables[I].Name.empty()) Declared.push_back(Engine.Variables[I].Name);
      const std::string Near = NearestName(Name, Declared);
      std::string Hint = Near.empty() ? "declare it with \"variable " + Shown(Name) + "\""
                                      : "did you mean " + Quoted(Near) + "?";
      // A declaration that found the table full is reported where it stands; here it explains.
      for (const TVariableDeclaration& Each : Engine.VariableDeclarations) {
        if (Each.Name != Name) continue;
        Hint = "its declaration at line " + std::to_string(Each.SourceLine) + " found the table of " +
               std::to_string(MaxVariables) + " variables full";
        break;
      }
      Add(Line, "undeclared-variable",
          "assignment to " + Quoted(Name) + In + ", which no \"variable\" line declares: nothing is assigned",
          Hint);
      return;
    }
  }

  TCall Call;
  const bool HasList = SplitCall(Text, Call);
  if (Text == HaltScript || Text == Return) return;
  if (!InBracket)
    for (size_t I = 0; I < Call.Texts.size(); ++I)
      if (!Call.Quoted[I]) CheckValue(Line, Call.Texts[I]);

  if (Call.Name.empty()) {
    // What the line would be without the blanks and ";" at its end: a call, when it ends with ")".
    std::string_view Bare = Text;
    while (!Bare.empty() && (IsBlank(Bare.back()) || Bare.back() == ';')) Bare.remove_suffix(1);
    std::string Hint;
    if (Text.starts_with("#define ") || Text.starts_with("#macro ") || Text.starts_with("variable ")) {
      Hint = "definitions and declarations begin in the first column";
    } else if (!HasList && !Bare.empty() && Bare.back() == ')') {
      Hint = "nothing but \";\" may follow the closing \")\"";
    } else if (Text.find('(') == std::string_view::npos) {
      if (const std::string Near = NearestName(Text, Engine.CommandNames); !Near.empty())
        Hint = "did you mean " + Quoted(Near + "()") + "?";
    }
    if (InBracket) {
      Add(Line, "no-effect", Where + " runs no command, so its value is 0",
          Hint.empty() ? "a bracket runs a statement; a number or a variable needs no bracket" : Hint);
    } else {
      Add(Line, "no-effect",
          Quoted(Text) + (HasList ? " has no command name" : " has no argument list") + ": it does nothing",
          Hint);
    }
    return;
  }

  if (Call.Name == Goto || Call.Name == Gosub) {
    CheckJump(Line, Call.Name == Gosub, Call.Texts.empty() ? std::string() : Call.Texts[0]);
    return;
  }
  const auto& Names = Engine.CommandNames;
  const auto Found = std::find(Names.begin(), Names.end(), Call.Name);
  if (Found == Names.end()) {
    std::string Hint;
    if (Call.Name == HaltScript || Call.Name == Return) {
      Hint = Quoted(Call.Name) + " stands alone, without \"()\"";
    } else {
      std::vector<std::string> Candidates = Names;
      Candidates.emplace_back(Goto);
      Candidates.emplace_back(Gosub);
      if (const std::string Near = NearestName(Call.Name, Candidates); !Near.empty())
        Hint = "did you mean " + Quoted(Near) + "?";
    }
    Add(Line, "unknown-command",
        "unknown command " + Quoted(Call.Name) + (InBracket ? " in " + Where : std::string()) +
            ": it does nothing",
        Hint);
    return;
  }
  const auto Index = static_cast<int32_t>(Found - Names.begin());
  const size_t Argument = Index == cmdLoadBackGround                          ? 1
                          : Index == cmdDrawBitmap || Index == cmdShadeBitmap ? 3
                                                                              : 0;
  if (Argument > 0) CheckBitmap(Line, Argument <= Call.Texts.size() ? Call.Texts[Argument - 1] : "");
}

// A text with "=", which the engine offers to AssignVariable first. True when the engine takes it as an
// assignment (reported here when its "=" lacks a blank on either side); false when it goes on as a call.
bool TChecker::CheckAssignment(int32_t Line, std::string_view Text, bool InBracket) {
  // One byte on each side of the first "=" belongs to neither the name nor the value.
  const size_t Equal = Text.find('=');
  const std::string_view Name = StripBlanks(Text.substr(0, Equal >= 1 ? Equal - 1 : 0));
  const std::string_view Value =
      StripBlanks(Equal + 2 < Text.size() ? Text.substr(Equal + 2) : std::string_view());
  int32_t Unused = 0;
  if (!Engine.FindVariable(Name, Unused)) return false;  // an empty name finds a free entry

  CheckValue(Line, Value);
  const bool Spaced =
      Equal >= 1 && Text[Equal - 1] == ' ' && Equal + 1 < Text.size() && Text[Equal + 1] == ' ';
  if (Spaced && !Name.empty()) return true;
  const std::string Where = InBracket ? " in the bracket [" + Shown(Text) + "]" : std::string();
  if (Name.empty()) {
    Add(Line, "bad-assignment",
        "assignment " + Quoted(Text) + Where +
            " has no variable name: the player drops the byte before \"=\"",
        "write a blank on each side of \"=\"");
  } else {
    Add(Line, "bad-assignment",
        "assignment to " + Quoted(Name) + Where +
            " drops the byte on each side of \"=\": the value read is " +
            (Value.empty() ? std::string("empty") : Quoted(Value)),
        "write a blank on each side of \"=\"");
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
          Quoted(Call) +
              " stands in a value without brackets: the player reads it as a number and runs nothing",
          Close == std::string::npos ? "put the whole call in brackets"
                                     : "write " + Quoted("[" + std::string(Call) + "]"));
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
    if (!SplitCall(Statement, Call) || Call.Texts.empty()) continue;
    if (Call.Name == Goto) JumpedTo.insert(Call.Texts[0] + ":");
    if (Call.Name == Gosub) JumpedTo.insert("sub " + Call.Texts[0]);
  }
}

int TChecker::FindLabel(std::string_view Name) const {
  for (int32_t I = 1; I <= Engine.LabelCount; ++I)
    if (Engine.Labels[I].Name == Name) return I;
  return 0;
}

void TChecker::CheckJump(int32_t Line, bool IsGosub, const std::string& Target) {
  const std::string Wanted = IsGosub ? "sub " + Target : Target + ":";
  JumpedTo.insert(Wanted);
  if (FindLabel(Wanted) > 0) return;
  Add(Line, "missing-label",
      std::string(IsGosub ? Gosub : Goto) + "(" + Shown(Target) + ") finds no label " + Quoted(Wanted),
      LabelHint(Wanted, IsGosub, Target));
}

// A label like the one a jump wanted: the same but for case and blanks, the other kind of label for the
// same target, or a near spelling.
std::string TChecker::LabelHint(std::string_view Wanted, bool IsGosub, std::string_view Target) const {
  const auto At = [this](int Label) {
    return Quoted(Engine.Labels[Label].Name) + " at line " + std::to_string(Engine.LabelSourceLines[Label]);
  };
  const std::string Key = Folded(Wanted);
  for (int32_t I = 1; I <= Engine.LabelCount; ++I)
    if (!IsLoopLabel(I) && Folded(Engine.Labels[I].Name) == Key)
      return "did you mean the label " + At(I) + "?";
  const std::string Other = IsGosub ? std::string(Target) + ":" : "sub " + std::string(Target);
  if (const int Label = FindLabel(Other); Label > 0)
    return IsGosub ? At(Label) + " is a jump label: use goto, or name it \"sub " + Shown(Target) + "\""
                   : At(Label) + " is a subroutine: call it with gosub";
  std::vector<std::string> Names;
  std::vector<int> Labels;
  for (int32_t I = 1; I <= Engine.LabelCount; ++I) {
    if (IsLoopLabel(I)) continue;
    Names.push_back(Engine.Labels[I].Name);
    Labels.push_back(I);
  }
  const std::string Near = NearestName(Wanted, Names);
  if (Near.empty()) return {};
  const auto Position = std::find(Names.begin(), Names.end(), Near) - Names.begin();
  return "did you mean the label " + At(Labels[static_cast<size_t>(Position)]) + "?";
}

void TChecker::CheckBitmap(int32_t Line, const std::string& Name) {
  auto [Entry, New] = BitmapFound.try_emplace(Name, false);
  if (New) {
    std::error_code Failure;
    Entry->second = std::filesystem::is_regular_file(BitmapFileName(Name), Failure);
  }
  if (Entry->second) return;
  if (Name.empty()) {
    Add(Line, "missing-bitmap", "no bitmap file is named: the player looks for \".Bmp\"");
    return;
  }
  std::string Hint;
  int32_t Unused = 0;
  std::error_code Failure;
  if (Name.find('[') != std::string::npos) {
    Hint = "a file name is used as written: brackets in it do not run";
  } else if (Engine.FindVariable(Name, Unused)) {
    Hint = "a file name is used as written, not as a variable's value";
  } else if (Name.size() > 4 && Folded(std::string_view(Name).substr(Name.size() - 4)) == ".bmp" &&
             std::filesystem::is_regular_file(FindFile(Name), Failure)) {
    Hint = "the player appends \".Bmp\" itself: write " +
           Quoted(std::string_view(Name).substr(0, Name.size() - 4));
  }
  Add(Line, "missing-bitmap", "bitmap file " + Quoted(Name + ".Bmp") + " not found", Hint);
}

// A label that ExpandFor made: it stands at the loop's start line, which came from the same "for" line.
bool TChecker::IsLoopLabel(int Label) const {
  const int32_t Line = Engine.Labels[Label].Line;
  return Line > 0 && Engine.SourceLines[Line] == Engine.LabelSourceLines[Label];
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
    const int32_t Line = Engine.LabelSourceLines[I];
    if (const int First = FindLabel(Label.Name); First != I) {
      Add(Line, "duplicate-label",
          "label " + Quoted(Label.Name) + " was already given at line " +
              std::to_string(Engine.LabelSourceLines[First]) + ": jumps always reach that one");
      continue;
    }
    if (JumpedTo.contains(Label.Name) || IsEntryPoint(I)) continue;
    const bool IsSub = Label.Name.starts_with("sub ");
    Add(Line, "unused-label",
        (IsSub ? "subroutine " + Quoted(Label.Name) + " is never called"
               : "label " + Quoted(Label.Name) + " is never jumped to"));
  }
}

void TChecker::CheckLoopsAndDefines() {
  for (const int32_t Line : Engine.EmptyLoopLines)
    Add(Line, "empty-loop", "counted loop without a body: no deeper-indented line follows it");
  for (const TDefineUse& Use : Engine.DefineUses) {
    if (Use.Replacements > 0) continue;
    Add(Use.SourceLine, "unused-define",
        Use.Name.empty() ? std::string("definition without a name")
                         : "definition " + Quoted(Use.Name) + " is used nowhere as a whole word");
  }
}

// Statement lines that the loader cut to 255 bytes. Loop lines are left out: they are made anew.
void TChecker::CheckCutLines() {
  int32_t Previous = 0;
  for (int32_t I = 1; I <= Engine.LineCount; ++I) {
    const int32_t Line = Engine.SourceLines[I];
    if (Line == Previous || Line < 1 || static_cast<size_t>(Line) > FileLines.size()) continue;
    Previous = Line;
    const std::string_view Text = StripBlanks(FileLines[static_cast<size_t>(Line) - 1]);
    if (Text.size() <= MaxShortString || Text.starts_with("for ")) continue;
    Add(Line, "line-cut",
        "the line is " + std::to_string(Text.size()) + " bytes long: the player keeps only its first " +
            std::to_string(MaxShortString));
  }
}

// Of the lines that the loader passed over outside person sections, those that would have done
// something: blank lines and comments are dropped everywhere, so they are left out.
void TChecker::CheckOutsideSections() {
  static const std::vector<std::string> Markers{"Scription Ready", "Normal Event Begin", "Time Event Begin",
                                                "Script File Ready"};
  for (const int32_t Line : Engine.OutsideSectionLines) {
    if (Line < 1 || static_cast<size_t>(Line) > FileLines.size()) continue;
    const std::string& Text = FileLines[static_cast<size_t>(Line) - 1];
    const std::string_view Trimmed = Trim(Text);
    if (Trimmed.empty() || Trimmed.starts_with("//")) continue;
    std::string Hint;
    if (Text == "Scription End") {
      Hint = "no \"Scription Ready\" line opens a person section before it";
    } else if (Text == "Script File Begin") {
      Hint = "only the first \"Script File Begin\" counts";
    } else if (const std::string Near = NearestName(Text, Markers); !Near.empty()) {
      Hint = "a marker is read only when the line is exactly " + Quoted(Near);
    } else {
      Hint = "move it into a person section, or in front of \"Script File Begin\"";
    }
    Add(Line, "dropped-line",
        Quoted(Text) +
            " is dropped: after \"Script File Begin\" only person sections (\"Scription Ready\" ... "
            "\"Scription End\") and event markers are read",
        Hint);
  }
}

// Each name that got no entry and is not in the table under an earlier declaration, once, at its first
// declaration. Names declared a second time fill entries too, which the hint points out.
void TChecker::CheckVariableTable() {
  std::map<std::string, int32_t> FirstLines;
  int Repeated = 0;
  std::string Example;
  for (const TVariableDeclaration& Each : Engine.VariableDeclarations) {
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
  for (const TVariableDeclaration& Each : Engine.VariableDeclarations) {
    int32_t Unused = 0;
    if (Each.Entry > 0 || Engine.FindVariable(Each.Name, Unused) || !Reported.insert(Each.Name).second)
      continue;
    Add(Each.SourceLine, "too-many-variables",
        "variable " + Quoted(Each.Name) + " is not declared: the player keeps " +
            std::to_string(MaxVariables) + " variables and earlier declarations fill them all",
        Hint);
  }
}

// The findings as FILE:LINE: warning: MESSAGE[; HINT] lines on standard output.
void WriteText(const std::string& File, const std::vector<TFinding>& Findings) {
  TOutput Out(stdout);
  for (const TFinding& Each : Findings) {
    Out.Write(File);
    Out.Write(":" + std::to_string(Each.Line) + ": warning: ");
    Out.Write(Each.Message);
    if (!Each.Hint.empty()) Out.Write("; " + Each.Hint);
    Out.Put('\n');
  }
}

// The findings as one JSON object on one line of standard output.
void WriteJson(const std::string& File, const std::vector<TFinding>& Findings) {
  TOutput Out(stdout);
  TJsonWriter Json(Out);
  Json.Raw("{");
  Json.Key("file");
  Json.Utf8String(File);
  Json.Raw(", ");
  Json.Key("findings");
  Json.Raw("[");
  for (size_t I = 0; I < Findings.size(); ++I) {
    const TFinding& Each = Findings[I];
    Json.Raw(I > 0 ? ", {" : "{");
    Json.Key("line");
    Json.Int(Each.Line);
    Json.Raw(", ");
    Json.Key("kind");
    Json.Utf8String(Each.Kind);
    Json.Raw(", ");
    Json.Key("message");
    Json.Utf8String(Each.Message);
    if (!Each.Hint.empty()) {
      Json.Raw(", ");
      Json.Key("hint");
      Json.Utf8String(Each.Hint);
    }
    Json.Raw("}");
  }
  Json.Raw("]}");
  Json.EndLine();
}

}  // namespace

std::string NearestName(std::string_view Name, const std::vector<std::string>& Candidates) {
  const std::string Wanted = Folded(Name);
  if (Wanted.empty()) return {};
  // Names of one or two bytes are all one edit apart from each other: only case and blanks count there.
  const size_t Limit = Wanted.size() / 3;
  const std::string* Best = nullptr;
  size_t BestDistance = Limit + 1;
  for (const std::string& Candidate : Candidates) {
    if (Candidate.empty()) continue;
    // The distance is at least the difference in length, so most far candidates cost no table.
    const std::string Other = Folded(Candidate);
    const size_t Longer = std::max(Wanted.size(), Other.size());
    if (Longer - std::min(Wanted.size(), Other.size()) >= BestDistance) continue;
    const size_t Distance = EditDistance(Wanted, Other);
    if (Distance == 0) return Candidate;
    if (Distance < BestDistance) {
      Best = &Candidate;
      BestDistance = Distance;
    }
  }
  return Best != nullptr ? *Best : std::string();
}

// `vektool check [--json] PATH`: 0 when nothing was found, 1 when something was, 2 for a usage error.
int CheckMain(int ArgCount, char** Args) {
  TArguments Arguments;
  int Status = 0;
  if (!ReadArguments("check", CheckHelp, ArgCount, Args, {"--json"}, {}, Arguments, Status)) return Status;
  const std::string& Path = Arguments.Path;
  const bool AsJson = Arguments.Flags.contains("--json");
  // The name shown is the one the user typed, before EnterGame moves into the game's folder.
  std::error_code Failure;
  const std::string DisplayName = std::filesystem::is_directory(Path, Failure)
                                      ? (std::filesystem::path(Path) / "Main.Vek").string()
                                      : Path;
  std::string ScriptName;
  if (!EnterGameOrSay(Path, ScriptName)) return ExitUsage;

  InitializeVEKMain();
  TVEK& Engine = *ScriptEngine;
  std::vector<TLoaderMessage> Messages;
  Engine.ErrorObserver = [&Messages, &Engine](const std::string& Message, const std::string& Detail) {
    Messages.push_back({Engine.ReadingLine, Message, Detail});
  };
  std::vector<TFinding> Findings;
  try {
    Engine.LoadScript(ScriptName);
    Engine.ErrorObserver = nullptr;
    Findings = TChecker(Engine, ReadFileLines(ScriptName)).Run(Messages);
  } catch (const std::exception& Fault) {
    std::fprintf(stderr, "vektool check: %s: %s\n", Path.c_str(), Fault.what());
    FinalizeVEKMain();
    return ExitUsage;
  }
  FinalizeVEKMain();

  if (AsJson) {
    WriteJson(DisplayName, Findings);
  } else {
    WriteText(DisplayName, Findings);
  }
  return Findings.empty() ? 0 : 1;
}
