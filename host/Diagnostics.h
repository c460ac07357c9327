// The player's word on what a script gets wrong or asks to see: the engine's complaints and the debug
// commands, on standard error with the file line, in the player's language (the English twins of the
// engine's messages, translated). The script observes none of it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/VEKUnit.h"

// Writes Engine's complaints to To (nullptr: nowhere, for the tools that report in their own way) as
// "FILE:LINE: warning: MESSAGE", each once: a message about a full table once for all the lines it comes for,
// another loader message once for each detail, a complaint of the run once for each line and detail (a loop
// says it once).
void WatchEngine(TVEK& Engine, std::FILE* To);

// "debug value": "FILE:LINE: debug value: TEXT = VALUE" for its first argument (the value alone when the
// text is the number); "debug string": "FILE:LINE: debug string: TEXT". Written to To (nothing when To
// or Engine is null), the place taken from Engine.
void SayDebugValue(const TVEK* Engine, std::FILE* To, const TExcuteCommandParam& Param);
void SayDebugString(const TVEK* Engine, std::FILE* To, const TExcuteCommandParam& Param);
