// The part of the engine's state that a run changes, taken and put back whole: what a saved page holds of it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/VEKUnit.h"

// Everything a run changes in the engine; the line, label and person tables come from the script file and
// are not part of it (a snapshot is put back onto the same script, loaded again).
struct TEngineSnapshot {
  bool Halted = false;
  std::string ScriptFileName;
  std::string HaltText;
  int32_t CurrentLine = 0;
  int32_t StackTop = 0;
  TStack Stack[MaxStack + 1];             // 1..50
  TVariable Variables[MaxVariables + 1];  // 1..50

  bool operator==(const TEngineSnapshot& Other) const;
};

TEngineSnapshot TakeSnapshot(const TVEK& Engine);
// Puts the snapshot's fields back; the tables the loader fills stay as they are.
void RestoreSnapshot(TVEK& Engine, const TEngineSnapshot& Snapshot);
