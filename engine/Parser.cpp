// Command lines and values: the command record of a call, value sets, assignments and integer values.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "engine/Bytes.h"
#include "engine/LineCode.h"
#include "engine/Syntax.h"
#include "engine/VEKUnit.h"

namespace {

int HexDigit(char Ch) {
  if (Ch >= '0' && Ch <= '9') return Ch - '0';
  if (Ch >= 'a' && Ch <= 'f') return Ch - 'a' + 10;
  if (Ch >= 'A' && Ch <= 'F') return Ch - 'A' + 10;
  return -1;
}

// The bytes an integer reading can begin with: blank, sign, "$" and the decimal digits.
constexpr std::array<bool, 256> ReadingStartTable = [] {
  std::array<bool, 256> Table{};
  for (char Ch : std::string_view(" +-$0123456789")) Table[static_cast<uint8_t>(Ch)] = true;
  return Table;
}();

}  // namespace

bool TVEK::ReadInteger(std::string_view Text, int32_t& Value) {
  // Names and quoted texts are read often: a first byte that no reading can begin with fails at once.
  if (Text.empty() || !ReadingStartTable[static_cast<uint8_t>(Text.front())]) {
    Value = 0;
    return false;
  }
  size_t Pos = 0;
  while (Pos < Text.size() && Text[Pos] == ' ') ++Pos;
  bool Negative = false;
  if (Pos < Text.size() && (Text[Pos] == '-' || Text[Pos] == '+')) Negative = Text[Pos++] == '-';

  bool Hex = false;
  if (Pos < Text.size() && Text[Pos] == '$') {
    Hex = true;
    Pos += 1;
  } else if (Pos + 1 < Text.size() && Text[Pos] == '0' && (Text[Pos + 1] == 'x' || Text[Pos + 1] == 'X')) {
    Hex = true;
    Pos += 2;
  }

  // Every digit is read; the magnitude wraps in 64 bits (unsigned, so the wrap is defined), and a
  // constant that left the allowed range on the way fails with the wrapped value. The range test compares
  // with the limit's quotient and remainder instead of dividing for every digit; decimal constants of up
  // to 18 digits cannot leave the range, so they skip it.
  constexpr uint64_t NegativeLimit = uint64_t{1} << 63, PositiveLimit = NegativeLimit - 1;
  uint64_t Magnitude = 0;
  bool Fits = true;
  const size_t First = Pos;
  if (Hex) {
    for (int Digit; Pos < Text.size() && (Digit = HexDigit(Text[Pos])) >= 0; ++Pos) {
      if (Magnitude > UINT64_MAX / 16) Fits = false;
      Magnitude = Magnitude * 16 + static_cast<uint64_t>(Digit);
    }
  } else {
    const uint64_t Remainder = Negative ? NegativeLimit % 10 : PositiveLimit % 10;
    for (; Pos < Text.size(); ++Pos) {
      const uint64_t Digit = static_cast<uint8_t>(Text[Pos]) - uint64_t{'0'};
      if (Digit > 9) break;
      if (Fits && Pos - First >= 18 &&
          (Magnitude > PositiveLimit / 10 || (Magnitude == PositiveLimit / 10 && Digit > Remainder)))
        Fits = false;
      Magnitude = Magnitude * 10 + Digit;
    }
  }
  const bool AnyDigit = Pos > First;
  const uint64_t Signed = Negative ? uint64_t{0} - Magnitude : Magnitude;
  Value = static_cast<int32_t>(static_cast<uint32_t>(Signed));
  return AnyDigit && Fits && Pos == Text.size();
}

bool TVEK::FindVariable(std::string_view Name, int32_t& Value) const {
  for (int I = 1; I <= MaxVariables; ++I) {
    if (SameBytes(Variables[I].Name, Name)) {
      Value = Variables[I].Value;
      return true;
    }
  }
  return false;
}

// An integer constant, else a variable's value, else the expression's value; brackets run first.
int32_t TVEK::ValueOf(std::string_view Text) {
  std::string Substituted;
  std::string_view T = Text;
  if (Text.find('[') != std::string_view::npos) {
    Substituted.assign(Text);
    SubstituteBrackets(Substituted);
    T = Substituted;
  }
  int32_t Value = 0;
  if (ReadInteger(T, Value)) return Value;
  if (FindVariable(T, Value)) return Value;
  return EvaluateExpression(T);
}

// "name = value" as SplitAssignment takes it apart. Only a declared name (or, for an empty name, a free
// entry) is assigned; otherwise nothing is evaluated.
bool TVEK::AssignVariable(std::string_view Line) {
  const auto [Name, ValueText] = SplitAssignment(Line, Line.find('='));
  for (int I = 1; I <= MaxVariables; ++I) {
    if (SameBytes(Variables[I].Name, Name)) {
      const int32_t Value = ValueOf(ValueText);
      Variables[I].Value = Value;
      return true;
    }
  }
  return false;
}

namespace {

// Adds one item of a value set (Dot: the place of its first ".", or npos) to ValueSet. A member is the
// low 8 bits of the integer reading, successful or not; brackets run, variables don't.
void AddItem(TVEK& Engine, std::bitset<256>& ValueSet, std::string_view Item, size_t Dot) {
  const auto Member = [&Engine](std::string_view Text) -> int {
    int32_t Value = 0;
    if (Text.find('[') != std::string_view::npos) {
      std::string Substituted(Text);
      Engine.SubstituteBrackets(Substituted);
      TVEK::ReadInteger(Substituted, Value);
    } else {
      TVEK::ReadInteger(Text, Value);
    }
    return static_cast<int>(static_cast<uint32_t>(Value) & 0xFF);
  };
  if (Dot == std::string_view::npos) {
    ValueSet.set(static_cast<size_t>(Member(Item)));
    return;
  }
  std::string_view High = Item.substr(Dot + 1);
  High.remove_prefix(std::min(High.find_first_not_of('.'), High.size()));
  // Both ends are read before the range is filled, low end first: their brackets run in that order.
  const int Low = Member(Item.substr(0, Dot));
  const int Top = Member(High);
  for (int I = std::min(Low, Top); I <= std::max(Low, Top); ++I) ValueSet.set(static_cast<size_t>(I));
}

}  // namespace

void TVEK::ParseValueSet(std::string_view ArgText, std::bitset<256>& ValueSet) {
  ValueSet.reset();
  std::string_view Rest = ArgText;
  while (!Rest.empty()) {
    const size_t Comma = std::min(Rest.find(','), Rest.size());
    const std::string_view Item = Rest.substr(0, Comma);
    AddItem(*this, ValueSet, Item, Item.find('.'));
    Rest = Comma == Rest.size() ? std::string_view() : Rest.substr(Comma + 1);
  }
}

// The record: the value set of the whole argument list, each argument's text, and for an unquoted one TRUE
// as 1, FALSE as 0, else its ValueOf.
void TVEK::ParseCommand(std::string_view Line, std::string& Name, TExcuteCommandParam& Param) {
  RunCall(*this, TakeApartCall(*this, Line), Name, Param);
}
