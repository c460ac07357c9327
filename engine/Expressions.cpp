// Integer expressions (placeholder).
#include "engine/VEKUnit.h"

int32_t TVEK::EvaluateExpression(std::string_view) { return 0; }
int TVEK::Priority(uint8_t) { return 3; }
