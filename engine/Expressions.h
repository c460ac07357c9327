// The expression evaluator's first pass on its own, for tests and tools that want to see the postfix text.
#pragma once

#include <string>
#include <string_view>

#include "engine/VEKUnit.h"

// The postfix text that EvaluateExpression builds for Text and then evaluates: brackets substituted (which
// runs their statements), blanks removed, variables replaced by their current values. Items are separated
// by one blank. Besides numbers and the five operators it may hold "@digits" (a negative variable value),
// "-digits" (a negated operand), "~" (negate the group just closed) and "(" (a group never closed).
std::string ExpressionPostfix(TVEK& Engine, std::string_view Text);
