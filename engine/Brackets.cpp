// Bracketed statements inside values (placeholder).
#include "engine/VEKUnit.h"

void TVEK::SubstituteBrackets(std::string&) {}
std::string TVEK::EvaluateBracket(std::string_view) { return {}; }
