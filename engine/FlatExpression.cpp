// The short way of evaluating flat expressions, which must agree with the general evaluator.
#include "engine/FlatExpression.h"

#include <array>

#include "engine/Arithmetic.h"

namespace {

// Bytes that continue a name in a flat expression: all but the blank, the operators, the parentheses and "[".
constexpr std::array<bool, 256> FlatNameTable = [] {
  std::array<bool, 256> Table{};
  Table.fill(true);
  for (char C : std::string_view(" %()*+-/[")) Table[static_cast<uint8_t>(C)] = false;
  return Table;
}();

}  // namespace

// Products are folded into Term as they come and sums into Sum when the next "+" or "-" shows the term
// complete: the same operations, in the same order, as the general way's postfix. Each division or
// remainder runs once the text behind its right operand is seen to go on flat, which is when the general
// way applies it (at the next operator), so a fault is thrown where that way throws it.
bool TryEvaluateFlat(const TVEK& Engine, std::string_view Text, int32_t& Result) {
  const char* P = Text.data();
  const char* const End = P + Text.size();
  int32_t Sum = 0;
  int32_t Term = 0;
  char SumOperator = 0;  // 0 until the first term is complete
  char Operator = 0;     // the one in front of the operand being read, 0 for the first operand
  for (;;) {
    while (P != End && *P == ' ') ++P;
    if (P == End) return false;
    int32_t Value = 0;
    if (IsDigit(*P)) {
      uint32_t Digits = 0;  // read with 32-bit wrapping, as the general way reads digit runs
      for (; P != End && IsDigit(*P); ++P) Digits = Digits * 10 + static_cast<uint32_t>(*P - '0');
      Value = static_cast<int32_t>(Digits);
    } else {
      const char* const Start = P;
      while (P != End && FlatNameTable[static_cast<uint8_t>(*P)]) ++P;
      if (P == Start || !Engine.FindVariable(std::string_view(Start, static_cast<size_t>(P - Start)), Value))
        return false;
    }
    while (P != End && *P == ' ') ++P;
    if (P != End && !IsOperator(*P)) return false;

    if (Operator == 0) {
      Term = Value;
    } else if (Operator == '*' || Operator == '/' || Operator == '%') {
      Term = ApplyOperator(Operator, Term, Value);
    } else {
      Sum = SumOperator == 0 ? Term : ApplyOperator(SumOperator, Sum, Term);
      SumOperator = Operator;
      Term = Value;
    }
    if (P == End) break;
    Operator = *P++;
  }
  Result = SumOperator == 0 ? Term : ApplyOperator(SumOperator, Sum, Term);
  return true;
}
