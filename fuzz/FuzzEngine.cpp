// Fuzz target: any bytes, loaded as a script and run for a bounded number of steps, then run as statements.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/VEKUnit.h"
#include "base/Faults.h"

namespace {

// Enough steps to go round small loops and jumps a few times; a looping script never halts by itself.
constexpr int MaxSteps = 500;
constexpr int MaxStatements = 16;

const std::vector<std::string> CommandNames = {
    "debug value",  "debug string", "halt program", "test function", "", "", "", "", "", "",
    "init display", "print"};
const std::vector<std::string> ConditionNames = {"equal to", "greater than", "less than", "greater equal",
                                                 "less equal"};

// Does nothing but answer with a value that brackets can carry on.
int32_t FuzzCommand(TExcuteCommandParam& Param) { return Param.Values[1]; }

// Compares as the player's host does, so counted loops end as they would there.
bool FuzzCondition(TExcuteCommandParam& Param) {
  const int32_t L = Param.Values[1], R = Param.Values[2];
  switch (Param.Command) {
    case 0:
      return L == R;
    case 1:
      return L > R;
    case 2:
      return L < R;
    case 3:
      return L >= R;
    case 4:
      return L <= R;
    default:
      return false;
  }
}

const std::string& ScriptPath() {
  static const std::string Path = "/tmp/vek-fuzz-" + std::to_string(getpid()) + ".Vek";
  return Path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  if (std::FILE* File = std::fopen(ScriptPath().c_str(), "wb")) {
    std::fwrite(Data, 1, Size, File);
    std::fclose(File);
  }

  // One engine for the whole session (building one costs more than most runs): everything that a load does
  // not reset is put back as a new engine has it, so each input starts from the same state.
  static TVEK* const Engine = TVEK::Create(FuzzCommand, FuzzCondition, CommandNames, ConditionNames, false);
  Engine->HasDescription = Size > 0 && Data[0] == 'D';
  Engine->Halted = false;
  Engine->CurrentLine = Engine->StackTop = 0;
  Engine->NormalEventLine = Engine->TimeEventLine = Engine->ScriptReadyLine = Engine->ScriptBeginLine = 0;
  Engine->ScriptFileName.clear();
  Engine->HaltText.clear();
  try {
    Engine->LoadScript(ScriptPath());
    Engine->ResetScript();
    for (int Step = 0; Step < MaxSteps && !Engine->Halted; ++Step) Engine->StepLine();
  } catch (const TRunTimeFault&) {
    // A division by zero ends the run, as it does in the player.
  }

  // Each line of the input as a statement, a condition and an expression, on the state the run left.
  size_t Start = 0;
  for (int Count = 0; Count < MaxStatements && Start <= Bytes.size(); ++Count) {
    size_t End = Bytes.find('\n', Start);
    if (End == std::string_view::npos) End = Bytes.size();
    const std::string_view Line = Bytes.substr(Start, End - Start);
    try {
      Engine->ExecuteLine(Line);
      Engine->CheckCondition(Line);
      Engine->EvaluateExpression(Line);
    } catch (const TRunTimeFault&) {
    }
    Start = End + 1;
  }
  return 0;
}
