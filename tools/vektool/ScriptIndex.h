// What an editor asks of a script: its names (labels, subroutines, variables, definitions, person sections),
// where each is defined and used, and what stands at a place of a line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TVEK;

// A stretch of one line of the editor's text: its line (from 0) and its bytes [First, Last) in the line's
// UTF-8.
struct TTextPlace {
  int32_t Line = 0;
  size_t First = 0;
  size_t Last = 0;
  bool Holds(int32_t AtLine, size_t Byte) const { return AtLine == Line && Byte >= First && Byte <= Last; }
};

enum class TSymbolKind { Label, Sub, Variable, Define, Person, Marker };

// A name the script defines: Name as statements refer to it ("again" for the label line "again:", "Rain"
// for "sub Rain", "x", "LIMIT"), or the marker's text; Place is the name in its defining line, EndLine the
// last line that belongs to it (a subroutine's or a person section's body; the line itself otherwise).
struct TSymbol {
  TSymbolKind Kind = TSymbolKind::Label;
  std::string Name;
  TTextPlace Place;
  int32_t EndLine = 0;
  std::string Detail;  // a definition's value; empty otherwise
};

// A use of a name: a goto's label (Kind Label), a gosub's subroutine (Sub), a variable or a definition as a
// whole word of a statement.
struct TReference {
  TSymbolKind Kind = TSymbolKind::Label;
  std::string Name;
  TTextPlace Place;
};

// A call's name at a place of a line: a command or condition name, or goto and gosub.
struct TCallName {
  std::string Name;
  TTextPlace Place;
  bool Condition = false;  // after "if " or "if not "
};

// The index of one text, made from its lines (UTF-8, without their breaks) and an engine that loaded the
// same text: definitions as the loader took them, uses as the statements write them.
class TScriptIndex {
 public:
  TScriptIndex() = default;
  TScriptIndex(const std::vector<std::string>& Lines, const TVEK& Engine);

  const std::vector<TSymbol>& Symbols() const { return Defined; }
  const std::vector<TReference>& References() const { return Used; }

  // The symbol that a use or a definition at Byte of Line names (the first defined, as the engine's look-up
  // takes it); nullptr when there is none.
  const TSymbol* SymbolAt(int32_t Line, size_t Byte) const;
  // The uses of Symbol, in text order.
  std::vector<TTextPlace> UsesOf(const TSymbol& Symbol) const;

 private:
  std::vector<TSymbol> Defined;
  std::vector<TReference> Used;
};

// Whether Byte is a byte of a name, as the engine's definitions see words: all but blanks, ASCII
// punctuation and control bytes (so every byte of a Hangul character is one).
bool IsNameByte(char Byte);

// The command, condition, goto or gosub name whose call holds Byte of Line; false when none does.
bool FindCallName(std::string_view Line, int32_t LineNumber, size_t Byte, TCallName& Call);

// Columns in the editor's units (UTF-16 code units) and bytes of a UTF-8 line, both ways; a column past the
// line's end is its end.
int32_t Utf16Column(std::string_view Line, size_t Byte);
size_t ByteOfUtf16Column(std::string_view Line, int64_t Column);
// The byte at which the Index-th character (from 0) of Line begins; the line's length past its end.
size_t ByteOfCharacter(std::string_view Line, int64_t Index);

// Text split into lines at CR LF, CR or LF, as editors count lines.
std::vector<std::string> SplitLines(std::string_view Text);
