// `vektool check`: the whole check of one script, and the nearest-name guess behind its hints, shared with
// the language server and the tests.
#pragma once

#include <string>
#include <vector>

#include "host/VEKMain.h"
#include "tools/vektool/CheckRules.h"
#include "tools/vektool/CheckTexts.h"
#include "tools/vektool/NearestName.h"

// What check found, sorted by line, with the clean run's counts and the engine as the script left it loaded.
struct TCheckResult {
  std::vector<TFinding> Findings;
  TScriptCounts Counts;
  TEngineHolder Engine;
};

// Checks the script ScriptName of the game in the current folder; DisplayName is the file as the user names
// it (for the commands in hints). Buffer, when given, stands for the file's bytes (an editor's unsaved
// text), which the file must still be there to be read in place of. A run-time fault is thrown.
TCheckResult CheckGame(const std::string& ScriptName, const std::string& DisplayName,
                       const std::string* Buffer = nullptr);
