// Definitions and macro declarations (placeholder).
#include "engine/VEKUnit.h"

void TVEK::AddDefine(std::string_view) {}
void TVEK::AddMacro(std::string_view) {}
void TVEK::ApplyDefines() {}
void TVEK::ReplaceWord(TShortString&, std::string_view, std::string_view) {}
bool TVEK::IsWordChar(std::string_view, int) { return false; }
