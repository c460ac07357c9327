// The shapes of script text: trimming, calls and their arguments, brackets, assignments, if/else lines and
// the lines of a script file. The engine and the tools read scripts through these alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Bytes.h"

// The engine's own statements: "halt script" and "return" stand alone on their line; "goto" and "gosub"
// take a label's name as their argument ("gosub" finds the label "sub NAME", "goto" the label "NAME:").
inline constexpr std::string_view KeywordHaltScript = "halt script";
inline constexpr std::string_view KeywordReturn = "return";
inline constexpr std::string_view KeywordGoto = "goto";
inline constexpr std::string_view KeywordGosub = "gosub";

// The bytes that trimming removes: every byte of value 32 or less.
inline bool IsBlank(char Ch) { return static_cast<uint8_t>(Ch) <= 32; }

// Text without its leading and trailing bytes of value 32 or less.
inline std::string_view Trim(std::string_view Text) {
  size_t First = 0;
  size_t Last = Text.size();
  while (First < Last && IsBlank(Text[First])) ++First;
  while (Last > First && IsBlank(Text[Last - 1])) --Last;
  return Text.substr(First, Last - First);
}

// Text without the blanks (byte 32 only) at both ends.
inline std::string_view StripBlanks(std::string_view Text) {
  size_t First = 0;
  size_t Last = Text.size();
  while (First < Last && Text[First] == ' ') ++First;
  while (Last > First && Text[Last - 1] == ' ') --Last;
  return Text.substr(First, Last - First);
}

// Text without the blanks (byte 32 only) at its end.
inline std::string_view StripTrailingBlanks(std::string_view Text) {
  size_t Last = Text.size();
  while (Last > 0 && Text[Last - 1] == ' ') --Last;
  return Text.substr(0, Last);
}

// A call as a statement or condition writes it: "name(arguments)", any ";" bytes after the ")" ignored.
struct TCallText {
  std::string_view Name;       // trimmed
  std::string_view Arguments;  // between the first "(" and the last ")", untrimmed
};

// Splits Line into the name and argument list of a call; false when it has none (no "(", or no ")" at the
// end once the ";" bytes there are gone), and then Call is left empty.
inline bool SplitCall(std::string_view Line, TCallText& Call) {
  Call = {};
  while (!Line.empty() && Line.back() == ';') Line.remove_suffix(1);
  const size_t Open = Line.find('(');
  if (Line.empty() || Open == std::string_view::npos || Line.back() != ')') return false;
  Call.Name = Trim(Line.substr(0, Open));
  Call.Arguments = Line.substr(Open + 1, Line.size() - Open - 2);
  return true;
}

// Where an argument list splits: at a comma outside quotes and outside an open bracket, with the counts
// of quotes and brackets starting afresh for each argument. Fed every byte of the list in order.
class TArgumentSplit {
 public:
  // True when Ch is a comma that ends the current argument.
  bool Ends(char Ch) {
    if (Ch == '"') {
      ++Quotes;
    } else if (Ch == '[') {
      ++Opens;
    } else if (Ch == ']') {
      ++Closes;
    } else if (Ch == ',' && Quotes % 2 == 0 && Opens <= Closes) {
      Quotes = Opens = Closes = 0;
      return true;
    }
    return false;
  }

 private:
  int Quotes = 0;
  int Opens = 0;
  int Closes = 0;
};

// A byte that a script may write inside an argument and that reaches the argument as a comma.
inline constexpr char GuardByte = '\xFF';

// Whether a trimmed argument is quoted: its first byte is a double quote.
inline bool IsQuoted(std::string_view Argument) { return !Argument.empty() && Argument.front() == '"'; }

// A trimmed argument as it is stored: a quoted one without its first and last byte (whatever the last
// one is).
inline std::string_view Unquoted(std::string_view Argument) {
  if (!IsQuoted(Argument)) return Argument;
  return Argument.size() >= 2 ? Argument.substr(1, Argument.size() - 2) : std::string_view();
}

// One argument of a call, as the host receives its text.
struct TArgument {
  std::string Text;  // unquoted, each guard byte a comma
  bool Quoted = false;
};

// The arguments of an argument list, at most the MaxArguments first; the list always has one, possibly
// empty.
std::vector<TArgument> SplitArguments(std::string_view List, size_t MaxArguments);

// A bracketed statement in a value text: the first "]" from From closes the first "[" from From, so
// brackets do not nest, and once a "]" stands before the next "[" the rest is left alone. False when no
// bracket is left; otherwise Open and Close are the places of its "[" and "]".
inline bool FindBracket(std::string_view Text, size_t From, size_t& Open, size_t& Close) {
  Open = Text.find('[', From);
  if (Open == std::string_view::npos) return false;
  Close = Text.find(']', From);
  return Close != std::string_view::npos && Close >= Open;
}

// The name and value texts of an assignment "name = value" whose first "=" stands at Equal (npos for
// none): one byte on each side of the "=" belongs to neither part, and both are stripped of blanks.
// Without any "=" the name is empty and the value starts at the second byte.
struct TAssignmentText {
  std::string_view Name;
  std::string_view Value;
};

inline TAssignmentText SplitAssignment(std::string_view Line, size_t Equal) {
  const size_t P = Equal == std::string_view::npos ? 0 : Equal + 1;  // 1-based, 0 for none
  return {StripBlanks(Line.substr(0, P >= 2 ? P - 2 : 0)),
          StripBlanks(P + 1 < Line.size() ? Line.substr(P + 1) : std::string_view())};
}

// How the run loop takes a stored line: an "if " line with its condition, an "else" line (any line that
// begins with "else"), or a statement.
enum class TLineKind { If, Else, Statement };

inline TLineKind KindOfLine(std::string_view Line, std::string_view& Condition, bool& Negated) {
  if (BeginsWith(Line, "if ")) {
    Negated = BeginsWith(Line, "if not ");
    Condition = Line.substr(Negated ? 7 : 3);
    return TLineKind::If;
  }
  return BeginsWith(Line, "else") ? TLineKind::Else : TLineKind::Statement;
}

// The byte that ends a script file's text wherever it stands.
inline constexpr char EndOfInput = 26;

// Reads the whole file into Data, cut at its first EndOfInput byte. False when the file cannot be opened;
// anything but a regular file counts as such (a folder; a pipe, which would wait for a writer for good; a
// device, which may never end). A read error after a successful open is a TRunTimeFault.
bool ReadScriptFile(const std::string& FileName, std::string& Data);

// Hands out the lines of a script text one by one: a line ends at a carriage return, and a line feed
// right after it belongs to the break; a lone line feed is an ordinary byte.
class TLineReader {
 public:
  explicit TLineReader(std::string_view Text) : Text(Text) {}
  bool Next(std::string_view& Line) {
    if (Pos >= Text.size()) return false;
    const size_t End = Text.find('\r', Pos);
    if (End == std::string_view::npos) {
      Line = Text.substr(Pos);
      Pos = Text.size();
    } else {
      Line = Text.substr(Pos, End - Pos);
      Pos = End + 1;
      if (Pos < Text.size() && Text[Pos] == '\n') ++Pos;
    }
    ++Number;
    return true;
  }
  int32_t Number = 0;  // 1-based number of the line last handed out

 private:
  std::string_view Text;
  size_t Pos = 0;
};
