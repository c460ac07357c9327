// The player's word on what a script gets wrong or asks to see: the engine's complaints and the debug
// commands, on standard error in English with the file line. The script observes none of it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/VEKUnit.h"

class TPlayer;  // host/Player.h

// Writes Engine's complaints to To (nullptr: nowhere, for the tools that report in their own way) as
// "FILE:LINE: warning: MESSAGE", each once: a message about a full table once for all the lines it comes for,
// another loader message once for each detail, a complaint of the run once for each line and detail (a loop
// says it once).
void WatchEngine(TVEK& Engine, std::FILE* To);

// "debug value": "FILE:LINE: debug value: TEXT = VALUE" for its first argument (the value alone when the
// text is the number); "debug string": "FILE:LINE: debug string: TEXT". Both give 0, and go to the
// player's diagnostics.
int32_t DebugValue(TPlayer& Player, const TExcuteCommandParam& Param);
int32_t DebugString(TPlayer& Player, const TExcuteCommandParam& Param);
