// Statement execution: the engine's own statements, host commands and conditions, and the run loop.
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Messages.h"
#include "engine/VEKUnit.h"

namespace {

constexpr std::string_view HaltScript = "halt script";

// The label entry named Name: the first of Labels[1..Count], or 0 when there is none.
int FindLabel(const TLabelLine* Labels, int32_t Count, std::string_view Name) {
  for (int32_t I = 1; I <= Count; ++I)
    if (Labels[I].Name == Name) return I;
  return 0;
}

// Position of Name in Names, the first match from 0, or -1.
int32_t FindName(const std::vector<std::string>& Names, std::string_view Name) {
  for (size_t I = 0; I < Names.size(); ++I)
    if (Names[I] == Name) return static_cast<int32_t>(I);
  return -1;
}

// The name and command record of one statement. Building a fresh record costs seven strings, so records
// are kept for the next statement; a bracket that runs a statement while another is being parsed takes
// the next one, and only nestings deeper than the pool get records of their own. ParseCommand empties
// whatever a record held before.
struct TStatementScratch {
  std::string Name;
  TExcuteCommandParam Param;
};

class TScratchLease {
 public:
  TScratchLease() {
    if (Depth < PoolSize) {
      Scratch = &Pool[Depth];
    } else {
      Own = std::make_unique<TStatementScratch>();
      Scratch = Own.get();
    }
    ++Depth;
  }
  ~TScratchLease() { --Depth; }
  TScratchLease(const TScratchLease&) = delete;
  TScratchLease& operator=(const TScratchLease&) = delete;
  TStatementScratch* operator->() const { return Scratch; }

 private:
  static constexpr int PoolSize = 4;
  static inline thread_local int Depth = 0;
  static inline thread_local TStatementScratch Pool[PoolSize];
  std::unique_ptr<TStatementScratch> Own;
  TStatementScratch* Scratch = nullptr;
};

}  // namespace

int32_t TVEK::ExecuteLine(std::string_view Line) {
  if (Line.find('=') != std::string_view::npos && AssignVariable(Line)) return 0;

  // Parsed before any statement is recognised: the arguments' brackets run even for "goto" or "return".
  const TScratchLease Lease;
  std::string& Name = Lease->Name;
  TExcuteCommandParam& Param = Lease->Param;
  ParseCommand(Line, Name, Param);

  if (Line == HaltScript || Line == HaltText) {
    Halted = true;
    return 0;
  }
  const bool Gosub = Name == std::string_view("gosub");
  if (Gosub || Name == std::string_view("goto")) {
    std::string& Target = Param.Texts[1];
    if (Gosub) {
      Target.insert(0, "sub ");
      PushReturn(CurrentLine);  // stays pushed even when the label is missing
    } else {
      Target.push_back(':');
    }
    if (const int Label = FindLabel(Labels, LabelCount, Target); Label > 0) {
      CurrentLine = Labels[Label].Line;
    } else {
      ReportError(MsgLabelNotFound, Target);
    }
    return 0;
  }
  if (Line == "return") {
    CurrentLine = PopReturn();
    return 0;
  }
  // The empty name of a line without an argument list finds the host's first empty slot.
  const int32_t Index = FindName(CommandNames, Name);
  if (Index < 0) {
    ReportError(MsgCommandNotFound, Name);
    return 0;
  }
  Param.Command = Index;
  return OnCommand != nullptr ? OnCommand(Param) : 0;
}

// An unknown condition name is false, and nothing is reported.
bool TVEK::CheckCondition(std::string_view Line) {
  const TScratchLease Lease;
  std::string& Name = Lease->Name;
  TExcuteCommandParam& Param = Lease->Param;
  ParseCommand(Line, Name, Param);
  const int32_t Index = FindName(ConditionNames, Name);
  if (Index < 0) return false;
  Param.Command = Index;
  return OnCondition != nullptr && OnCondition(Param);
}

void TVEK::StepLine() {
  if (Halted) return;
  // Unsigned, so that a program counter set below 0 from outside halts instead of reading before the table.
  if (static_cast<uint32_t>(CurrentLine) >= static_cast<uint32_t>(LineCount)) {
    Halted = true;
    return;
  }
  ++CurrentLine;
  const int32_t Level = Lines[CurrentLine].Level;
  // The statement works on its own copy: a bracket inside it may return into another file, and that
  // reload rewrites the line table under the statement being parsed.
  // Only the bytes in use are copied.
  char Text[MaxShortString];
  const TShortString& Stored = Lines[CurrentLine].Text;
  std::memcpy(Text, Stored.Data, Stored.Length);
  const std::string_view T(Text, Stored.Length);

  if (T.starts_with("if ")) {
    const bool Negated = T.starts_with("if not ");
    const bool Holds = CheckCondition(T.substr(Negated ? 7 : 3));
    if (Holds != Negated) return;  // the block runs
    while (CurrentLine < LineCount && Lines[CurrentLine + 1].Level > Level) ++CurrentLine;
    if (CurrentLine < LineCount && Lines[CurrentLine + 1].Text == "else" &&
        Lines[CurrentLine + 1].Level == Level)
      ++CurrentLine;  // onto the else line: the next step takes the first line of the else block
    return;
  }
  if (T.starts_with("else")) {
    // Reached in sequence, an else line ends the if block that ran: its own block is passed over.
    while (CurrentLine < LineCount && Lines[CurrentLine + 1].Level > Level) ++CurrentLine;
    return;
  }
  ExecuteLine(T);
}

void TVEK::ResetScript() {
  Halted = false;
  CurrentLine = 0;
  HaltText = HaltScript;
}
