// Taking and putting back the run-time part of the engine's state.
#include "engine/Snapshot.h"

#include <algorithm>

// Carries the engine's run state into a snapshot and back through one field-by-field copy, and
// compares two snapshots over the same fields. Stack and variable arrays are copied and compared
// whole, entry 0 and entries above StackTop included, so leftovers there also make snapshots
// unequal.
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

namespace {

// The engine and a snapshot name these fields alike: one copy serves both ways.
template <class TFrom, class TTo>
void CopyRunState(const TFrom& From, TTo& To) {
  To.Halted = From.Halted;
  To.ScriptFileName = From.ScriptFileName;
  To.HaltText = From.HaltText;
  To.CurrentLine = From.CurrentLine;
  To.StackTop = From.StackTop;
  // std::copy checks no bounds: the target arrays must be at least as long as the source's, in
  // both directions.
  std::copy(std::begin(From.Stack), std::end(From.Stack), std::begin(To.Stack));
  std::copy(std::begin(From.Variables), std::end(From.Variables), std::begin(To.Variables));
}

}  // namespace

TEngineSnapshot TakeSnapshot(const TVEK& Engine) {
  TEngineSnapshot Snapshot;
  CopyRunState(Engine, Snapshot);
  return Snapshot;
}

void RestoreSnapshot(TVEK& Engine, const TEngineSnapshot& Snapshot) {
  CopyRunState(Snapshot, Engine);
  // Not held in a snapshot, so it is reset here; otherwise the depth of the replaced state would
  // carry over.
  Engine.BracketDepth = 0;
}
