// Entry points of the command-line code that the statement code shares without going through TVEK's
// public operations.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/VEKUnit.h"

// TVEK::AssignVariable for a line whose first "=" is already known to stand at Equal (npos for none), so
// that the line is not searched again.
bool AssignVariableAt(TVEK& Engine, std::string_view Line, size_t Equal);
