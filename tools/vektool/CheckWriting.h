// `vektool check`: the findings about how a script is written (its text, layout, quoting and dialog size).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/ScriptText.h"
#include "tools/vektool/CheckRules.h"

class TVEK;

// "note", "error" or "warning": how Finding is printed. An error is what ends the player's run: the kinds
// that always do, and any finding that does (EndsRun).
const char* SeverityOf(const TFinding& Finding);

// The findings for the loaded Engine, whose file text as the loader read it (converted as Text tells) is
// FileText; FileName is the file as the user named it, for the commands in hints.
std::vector<TFinding> CheckWriting(const TVEK& Engine, std::string_view FileText,
                                   const TScriptTextReport& Text, const std::string& FileName);
