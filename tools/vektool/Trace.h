// `vektool trace`: runs a script as the player does and writes every host call as JSON Lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/VEKUnit.h"
#include "tools/vektool/Json.h"

struct TTraceOptions {
  // Steps after which the run is stopped as if the script had paused there; 0 runs to the end.
  int64_t MaxSteps = 0;
  // Called once the engine exists (and is ScriptEngine), before the script is loaded: the place to give
  // the host commands something to draw on.
  std::function<void(TVEK& Engine)> Setup;
  // Called after the end event has been written, before the engine is disposed of.
  std::function<void(TVEK& Engine)> Finish;
};

// Loads ScriptName from the current folder, resets and steps until the engine halts, writing one event
// a line to Out: {"cmd": ...} when a host command returns (or ends the process), {"cond": ...} for a
// condition, {"error": ...} for every report, {"fault": ...} when a fault ends the run, and always last
// {"end": true, ...}. Faults and the end of the process are caught here; the result is the exit status.
int RunTrace(const std::string& ScriptName, const TTraceOptions& Options, TOutput& Out);
