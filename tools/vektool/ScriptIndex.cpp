// The script index behind the language server: definitions from the loaded engine, uses from the text.
#include "tools/vektool/ScriptIndex.h"

#include <algorithm>
#include <unordered_map>

#include "base/Utf8.h"
#include "engine/Syntax.h"
#include "engine/VEKUnit.h"
#include "text/Cp949.h"

namespace {

// The markers that stand alone on their line, as the loader recognises them.
constexpr std::string_view PersonBegin = "Scription Ready";
constexpr std::string_view PersonEnd = "Scription End";
constexpr std::string_view Markers[] = {"Normal Event Begin", "Time Event Begin", "Script File Ready",
                                        "Script File Begin"};

// Whether a line of the text is a comment or lies in a block comment, which the loader drops; Open tracks
// the block comment from line to line.
bool IsCommentLine(std::string_view Line, bool& Open) {
  if (Open) {
    if (!Line.empty() && Line.front() == '}') Open = false;
    return true;
  }
  if (!Line.empty() && Line.front() == '{') {
    Open = true;
    return true;
  }
  if (!Line.empty() && Line.front() == '/') return true;
  return StripBlanks(Line).starts_with("//");
}

bool IsLabelLine(std::string_view Line) {
  return (!Line.empty() && Line.back() == ':') || Line.starts_with("sub ");
}

// The place of Name in Line at or after From: its first occurrence there, or the whole line.
TTextPlace PlaceOf(const std::vector<std::string>& Lines, int32_t Line, std::string_view Name, size_t From) {
  const std::string& Text = Lines[static_cast<size_t>(Line)];
  const size_t At = Name.empty() ? std::string::npos : Text.find(Name, std::min(From, Text.size()));
  if (At == std::string::npos) return {Line, 0, Text.size()};
  return {Line, At, At + Name.size()};
}

// The argument of the goto or gosub whose "(" stands at Open: trimmed, without its quotes, and its place.
void AddJump(std::vector<TReference>& Used, TSymbolKind Kind, std::string_view Text, int32_t Line,
             size_t Open) {
  size_t End = Open + 1;
  while (End < Text.size() && Text[End] != ',' && Text[End] != ')') ++End;
  size_t First = Open + 1;
  size_t Last = End;
  while (First < Last && IsBlank(Text[First])) ++First;
  while (Last > First && IsBlank(Text[Last - 1])) --Last;
  if (Last > First && Text[First] == '"') ++First;
  if (Last > First && Text[Last - 1] == '"') --Last;
  if (Last > First)
    Used.push_back({Kind, std::string(Text.substr(First, Last - First)), {Line, First, Last}});
}

}  // namespace

bool IsNameByte(char Byte) {
  const auto B = static_cast<uint8_t>(Byte);
  if (B < 32 || B == 127) return false;
  return !((B >= 32 && B <= 47) || (B >= 58 && B <= 64) || (B >= 91 && B <= 96) || (B >= 123 && B <= 126));
}

TScriptIndex::TScriptIndex(const std::vector<std::string>& Lines, const TVEK& Engine) {
  const int32_t LineCount = static_cast<int32_t>(Lines.size());
  const auto InText = [LineCount](int32_t SourceLine) { return SourceLine >= 1 && SourceLine <= LineCount; };
  // Labels in the engine's table order, which is the order its look-up goes; a loop's own labels, whose
  // line is the "for" line, are not the text's.
  for (int32_t K = 1; K <= Engine.LabelCount; ++K) {
    const int32_t Source = Engine.Facts.LabelSourceLines[K];
    const std::string Name = Cp949ToUtf8(Engine.Labels[K].Name);
    if (!InText(Source) || Lines[static_cast<size_t>(Source - 1)] != Name) continue;
    const int32_t Line = Source - 1;
    if (Name.starts_with("sub ")) {
      Defined.push_back({TSymbolKind::Sub, Name.substr(4), {Line, 4, Name.size()}, Line, {}});
    } else {
      Defined.push_back(
          {TSymbolKind::Label, Name.substr(0, Name.size() - 1), {Line, 0, Name.size() - 1}, Line, {}});
    }
  }
  size_t DeclaredFrom = 0;
  int32_t DeclaredLine = -1;
  for (const TVariableDeclaration& Each : Engine.Facts.VariableDeclarations) {
    if (!InText(Each.SourceLine)) continue;
    const int32_t Line = Each.SourceLine - 1;
    if (Line != DeclaredLine) DeclaredFrom = 9;  // after "variable "
    DeclaredLine = Line;
    const std::string Name = Cp949ToUtf8(Each.Name);
    const TTextPlace Place = PlaceOf(Lines, Line, Name, DeclaredFrom);
    DeclaredFrom = Place.Last;
    Defined.push_back({TSymbolKind::Variable, Name, Place, Line, {}});
  }
  for (const TDefineUse& Each : Engine.Facts.DefineUses) {
    if (!InText(Each.SourceLine)) continue;
    const int32_t Line = Each.SourceLine - 1;
    const std::string Name = Cp949ToUtf8(Each.Name);
    const TTextPlace Place = PlaceOf(Lines, Line, Name, 8);  // after "#define "
    const std::string& Text = Lines[static_cast<size_t>(Line)];
    Defined.push_back({TSymbolKind::Define, Name, Place, Line,
                       std::string(StripBlanks(std::string_view(Text).substr(Place.Last)))});
  }

  // Person sections and markers, and the uses, from the text as the loader reads it.
  std::unordered_map<std::string, TSymbolKind> Words;
  for (const TSymbol& Symbol : Defined)
    if (Symbol.Kind == TSymbolKind::Variable || Symbol.Kind == TSymbolKind::Define)
      Words.emplace(Symbol.Name, Symbol.Kind);
  bool InBlock = false;
  int32_t Persons = 0;
  std::vector<size_t> PersonIndexes;
  for (int32_t Line = 0; Line < LineCount; ++Line) {
    const std::string& Text = Lines[static_cast<size_t>(Line)];
    if (Text.empty() || IsCommentLine(Text, InBlock)) continue;
    if (Text == PersonBegin) {
      PersonIndexes.push_back(Defined.size());
      Defined.push_back(
          {TSymbolKind::Person, "person " + std::to_string(++Persons), {Line, 0, Text.size()}, Line, {}});
      continue;
    }
    if (Text == PersonEnd && !PersonIndexes.empty()) Defined[PersonIndexes.back()].EndLine = Line;
    if (std::find(std::begin(Markers), std::end(Markers), Text) != std::end(Markers)) {
      Defined.push_back({TSymbolKind::Marker, Text, {Line, 0, Text.size()}, Line, {}});
      continue;
    }
    if (Text.starts_with("#define ") || Text.starts_with("#macro ") || Text.starts_with("variable ") ||
        IsLabelLine(Text))
      continue;
    // Jumps, also inside brackets.
    for (const auto& [Keyword, Kind] :
         {std::pair{KeywordGoto, TSymbolKind::Label}, std::pair{KeywordGosub, TSymbolKind::Sub}}) {
      for (size_t At = Text.find(Keyword); At != std::string::npos; At = Text.find(Keyword, At + 1)) {
        size_t Open = At + Keyword.size();
        while (Open < Text.size() && Text[Open] == ' ') ++Open;
        const bool Starts = At == 0 || IsBlank(Text[At - 1]) || Text[At - 1] == '[';
        if (Starts && Open < Text.size() && Text[Open] == '(') AddJump(Used, Kind, Text, Line, Open);
      }
    }
    // Names as whole words; a variable's name in a quoted text is only text, a definition's is replaced.
    bool Quoted = false;
    for (size_t At = 0; At < Text.size();) {
      if (Text[At] == '"') Quoted = !Quoted;
      if (!IsNameByte(Text[At])) {
        ++At;
        continue;
      }
      size_t End = At;
      while (End < Text.size() && IsNameByte(Text[End])) ++End;
      const std::string_view Word = std::string_view(Text).substr(At, End - At);
      const auto Found = Words.find(std::string(Word));
      if (Found != Words.end() && (Found->second == TSymbolKind::Define || !Quoted))
        Used.push_back({Found->second, std::string(Word), {Line, At, End}});
      At = End;
    }
  }
  // A person section without its end runs to the line before the next section or to the text's end; a
  // subroutine to the line before the next label or subroutine.
  std::vector<int32_t> LabelLines;
  std::vector<int32_t> PersonLines;
  for (const TSymbol& Symbol : Defined) {
    if (Symbol.Kind == TSymbolKind::Sub || Symbol.Kind == TSymbolKind::Label)
      LabelLines.push_back(Symbol.Place.Line);
    if (Symbol.Kind == TSymbolKind::Person) PersonLines.push_back(Symbol.Place.Line);
  }
  std::sort(LabelLines.begin(), LabelLines.end());
  const auto LineBeforeNext = [LineCount](const std::vector<int32_t>& Starts, int32_t Line) {
    const auto Next = std::upper_bound(Starts.begin(), Starts.end(), Line);
    return Next == Starts.end() ? LineCount - 1 : *Next - 1;
  };
  for (TSymbol& Symbol : Defined) {
    if (Symbol.Kind == TSymbolKind::Sub) Symbol.EndLine = LineBeforeNext(LabelLines, Symbol.Place.Line);
    if (Symbol.Kind == TSymbolKind::Person && Symbol.EndLine == Symbol.Place.Line)
      Symbol.EndLine = LineBeforeNext(PersonLines, Symbol.Place.Line);
  }
  std::stable_sort(Used.begin(), Used.end(), [](const TReference& A, const TReference& B) {
    return A.Place.Line != B.Place.Line ? A.Place.Line < B.Place.Line : A.Place.First < B.Place.First;
  });
}

const TSymbol* TScriptIndex::SymbolAt(int32_t Line, size_t Byte) const {
  const auto Named = [this](TSymbolKind Kind, std::string_view Name) -> const TSymbol* {
    for (const TSymbol& Symbol : Defined)
      if (Symbol.Kind == Kind && Symbol.Name == Name) return &Symbol;
    return nullptr;
  };
  for (const TReference& Use : Used)
    if (Use.Place.Holds(Line, Byte)) return Named(Use.Kind, Use.Name);
  for (const TSymbol& Symbol : Defined)
    if (Symbol.Place.Holds(Line, Byte)) return Named(Symbol.Kind, Symbol.Name);
  return nullptr;
}

std::vector<TTextPlace> TScriptIndex::UsesOf(const TSymbol& Symbol) const {
  std::vector<TTextPlace> Places;
  for (const TReference& Use : Used)
    if (Use.Kind == Symbol.Kind && Use.Name == Symbol.Name) Places.push_back(Use.Place);
  return Places;
}

bool FindCallName(std::string_view Line, int32_t LineNumber, size_t Byte, TCallName& Call) {
  // Each "(" ends a name that begins after the statement's indentation, an "if " or "if not ", a "[" or
  // an argument's start.
  for (size_t Open = Line.find('('); Open != std::string_view::npos; Open = Line.find('(', Open + 1)) {
    size_t First = Open;
    while (First > 0 && Line[First - 1] != '[' && Line[First - 1] != '(' && Line[First - 1] != ',' &&
           Line[First - 1] != '"')
      --First;
    size_t Last = Open;
    while (First < Last && IsBlank(Line[First])) ++First;
    while (Last > First && IsBlank(Line[Last - 1])) --Last;
    std::string_view Name = Line.substr(First, Last - First);
    bool Condition = false;
    for (const std::string_view Head : {std::string_view("if not "), std::string_view("if ")}) {
      if (Name.starts_with(Head)) {
        First += Head.size();
        Name.remove_prefix(Head.size());
        Condition = true;
        break;
      }
    }
    if (!Name.empty() && Byte >= First && Byte <= Last) {
      Call = {std::string(Name), {LineNumber, First, Last}, Condition};
      return true;
    }
  }
  return false;
}

namespace {

// The byte length of the character at Line[At] (a byte that begins none counts as one character) and
// the UTF-16 units it takes (2 beyond U+FFFF).
size_t CharacterAt(std::string_view Line, size_t At, int& Units) {
  char32_t Code = 0;
  const size_t Length = DecodeUtf8(Line.substr(At), Code);
  Units = Length != 0 && Code > 0xFFFF ? 2 : 1;
  return Length != 0 ? Length : 1;
}

}  // namespace

int32_t Utf16Column(std::string_view Line, size_t Byte) {
  int32_t Column = 0;
  for (size_t At = 0, End = std::min(Byte, Line.size()); At < End;) {
    int Units = 0;
    At += CharacterAt(Line, At, Units);
    Column += Units;
  }
  return Column;
}

size_t ByteOfUtf16Column(std::string_view Line, int64_t Column) {
  size_t At = 0;
  for (int64_t Counted = 0; At < Line.size() && Counted < Column;) {
    int Units = 0;
    At += CharacterAt(Line, At, Units);
    Counted += Units;
  }
  return At;
}

size_t ByteOfCharacter(std::string_view Line, int64_t Index) {
  size_t At = 0;
  for (int64_t Count = 0; At < Line.size() && Count < Index; ++Count) {
    int Units = 0;
    At += CharacterAt(Line, At, Units);
  }
  return At;
}

std::vector<std::string> SplitLines(std::string_view Text) {
  std::vector<std::string> Lines(1);
  for (size_t At = 0; At < Text.size(); ++At) {
    const char Ch = Text[At];
    if (Ch == '\r' || Ch == '\n') {
      if (Ch == '\r' && At + 1 < Text.size() && Text[At + 1] == '\n') ++At;
      Lines.emplace_back();
    } else {
      Lines.back() += Ch;
    }
  }
  return Lines;
}
