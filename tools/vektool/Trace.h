// `vektool trace`: runs a script as the player does and writes every host call as JSON Lines.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/VEKUnit.h"
#include "tools/vektool/Headless.h"
#include "tools/vektool/Json.h"
#include "tools/vektool/Tool.h"

struct TTraceOptions {
  // Steps (TStepBudget) after which the run is stopped as if the script had paused there.
  int64_t MaxSteps = DefaultMaxSteps;
  // Called once the engine is wired for the trace, before the script is loaded.
  std::function<void(TVEK& Engine)> Setup;
  // Called after the end event has been written, before the engine is disposed of.
  std::function<void(TVEK& Engine)> Finish;
};

// Loads ScriptName from the current folder into Headless's player's engine (its callbacks now the trace's
// around the player's own), resets and steps until the engine halts, writing one event a line to Out: {"cmd":
// ...} when a host command returns (or ends the process), {"cond": ...} for a condition, {"error": ...} for
// every report, {"fault": ...} when a fault ends the run, and always last
// {"end": true, ...}. Faults and the end of the process are caught here; the result is the exit status:
// 0, or ExitStepLimit (said on standard error) when the run took MaxSteps steps without halting.
// The events reach Out's file as they happen: Out is flushed at least every FlushInterval.
inline constexpr std::chrono::milliseconds FlushInterval{100};
int RunTrace(THeadlessWindow& Headless, const std::string& ScriptName, const TTraceOptions& Options,
             TOutput& Out);
