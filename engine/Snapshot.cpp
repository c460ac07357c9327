// Taking and putting back the run-time part of the engine's state.
#include "engine/Snapshot.h"

#include <algorithm>

bool TEngineSnapshot::operator==(const TEngineSnapshot& Other) const {
  const auto SameStack = [](const TStack& A, const TStack& B) {
    return A.Line == B.Line && A.FileName == B.FileName;
  };
  const auto SameVariable = [](const TVariable& A, const TVariable& B) {
    return A.Value == B.Value && A.Name == B.Name;
  };
  return Halted == Other.Halted && ScriptFileName == Other.ScriptFileName && HaltText == Other.HaltText &&
         CurrentLine == Other.CurrentLine && StackTop == Other.StackTop &&
         std::equal(std::begin(Stack), std::end(Stack), std::begin(Other.Stack), SameStack) &&
         std::equal(std::begin(Variables), std::end(Variables), std::begin(Other.Variables), SameVariable);
}

TEngineSnapshot TakeSnapshot(const TVEK& Engine) {
  TEngineSnapshot Snapshot;
  Snapshot.Halted = Engine.Halted;
  Snapshot.ScriptFileName = Engine.ScriptFileName;
  Snapshot.HaltText = Engine.HaltText;
  Snapshot.CurrentLine = Engine.CurrentLine;
  Snapshot.StackTop = Engine.StackTop;
  std::copy(std::begin(Engine.Stack), std::end(Engine.Stack), std::begin(Snapshot.Stack));
  std::copy(std::begin(Engine.Variables), std::end(Engine.Variables), std::begin(Snapshot.Variables));
  return Snapshot;
}

void RestoreSnapshot(TVEK& Engine, const TEngineSnapshot& Snapshot) {
  Engine.Halted = Snapshot.Halted;
  Engine.ScriptFileName = Snapshot.ScriptFileName;
  Engine.HaltText = Snapshot.HaltText;
  Engine.CurrentLine = Snapshot.CurrentLine;
  Engine.StackTop = Snapshot.StackTop;
  std::copy(std::begin(Snapshot.Stack), std::end(Snapshot.Stack), std::begin(Engine.Stack));
  std::copy(std::begin(Snapshot.Variables), std::end(Snapshot.Variables), std::begin(Engine.Variables));
  Engine.BracketDepth = 0;
}
