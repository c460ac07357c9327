// The short way of evaluating the commonest expressions: one pass, no postfix text, no operator stack.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/VEKUnit.h"

// Whether Text is flat, and if so its value in Result. Flat: operands that are digit runs or declared
// variable names, joined by the five operators, blanks only next to operators, no parenthesis, no sign in
// front, no bracket. Deciding needs each name's lookup, which the value then uses, so the test and the
// evaluation are one pass. For a flat text the value and any fault are those of the general evaluator
// (TVEK::EvaluateExpression's two passes); any other text gives false and leaves Result alone.
bool TryEvaluateFlat(const TVEK& Engine, std::string_view Text, int32_t& Result);
