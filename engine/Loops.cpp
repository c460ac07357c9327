// Counted loops, expanded at load time (placeholder).
#include "engine/VEKUnit.h"

void TVEK::ExpandFor(std::string_view, int32_t) {}
void TVEK::EmitPending(int32_t) {}
