// The byte classes and the one operation step that both ways of evaluating an expression share.
#pragma once

#include <cstdint>

#include "base/Faults.h"

inline bool IsDigit(char C) { return C >= '0' && C <= '9'; }
inline bool IsOperator(char C) { return C == '+' || C == '-' || C == '*' || C == '/' || C == '%'; }

// Left Operator Right with 32-bit wrapping; a division by 0 and the one quotient that leaves the range are
// faults of the run-time rather than of the machine.
inline int32_t ApplyOperator(char Operator, int32_t Left, int32_t Right) {
  const uint32_t L = static_cast<uint32_t>(Left), R = static_cast<uint32_t>(Right);
  switch (Operator) {
    case '+':
      return static_cast<int32_t>(L + R);
    case '-':
      return static_cast<int32_t>(L - R);
    case '*':
      return static_cast<int32_t>(L * R);
    default:
      if (Right == 0) throw TDivByZero();
      if (Left == INT32_MIN && Right == -1) throw TIntOverflow();
      return Operator == '/' ? Left / Right : Left % Right;
  }
}
