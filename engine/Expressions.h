// Integer expressions in postfix form: taken apart once, run as often as needed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/VEKUnit.h"

// One item of an expression's postfix form, in the order the first pass writes them.
struct TPostfixItem {
  enum class TKind : uint8_t {
    Digits,        // a run of digits: Value holds it wrapped to 32 bits, negated when Negate
    Value,         // a variable's value, looked up when the expression was taken apart
    Name,          // a name to look up when the expression runs
    Operator,      // one of the five operators, in Operator
    NegatedGroup,  // "~": negates the group just closed
    Open,          // "(": a group never closed, passed over
  };
  TKind Kind = TKind::Digits;
  bool Negate = false;  // "(-" stood in front of the operand
  char Operator = 0;
  int32_t Value = 0;
  uint32_t From = 0, Size = 0;  // Digits and Name: the bytes in TExpressionCode::Text
};

// An expression taken apart. Text is the expression without its blanks (and with its brackets run).
struct TExpressionCode {
  std::string Text;
  std::vector<TPostfixItem> Items;
};

// How the first pass takes a name. Now: a name that is no variable is passed over byte by byte, a tail of
// it taken as a variable or a number, as the variables stand now. Later: every name is taken whole and
// looked up when the expression runs, which gives the same value as long as each one names a variable then.
enum class TNames { Now, Later };

// The first pass. With TNames::Now the brackets of Text run (through the engine), as EvaluateExpression's do;
// a text taken apart for later must hold none.
TExpressionCode TakeApartExpression(TVEK& Engine, std::string_view Text, TNames Names);
// The second pass: false (Result untouched) when a name looked up now is no variable, which a text taken
// apart for later then has to be taken apart again for. Division faults throw TRunTimeFault.
bool RunExpression(const TVEK& Engine, const TExpressionCode& Code, int32_t& Result);

// The postfix text that EvaluateExpression builds for Text and then evaluates: brackets substituted (which
// runs their statements), blanks removed, variables replaced by their current values. Items are separated
// by one blank. Besides numbers and the five operators it may hold "@digits" (a negative variable value),
// "-digits" (a negated operand), "~" (negate the group just closed) and "(" (a group never closed).
std::string ExpressionPostfix(TVEK& Engine, std::string_view Text);
