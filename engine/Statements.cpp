// Statement execution: the engine's own statements, host commands and conditions, and the run loop.
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Bytes.h"
#include "engine/Messages.h"
#include "engine/Parser.h"
#include "engine/Syntax.h"
#include "engine/VEKUnit.h"

namespace {

// The label entry named Prefix + Target + Suffix: the first of Labels[1..Count], or 0 when there is none.
// The name is never built. Labels of counted loops differ only in their last digits, so the last byte of
// Target is compared first: it rejects most entries of the right length without a library comparison.
int FindLabel(const TLabelLine* Labels, int32_t Count, std::string_view Prefix, std::string_view Target,
              std::string_view Suffix) {
  const size_t Size = Prefix.size() + Target.size() + Suffix.size();
  const size_t TargetEnd = Prefix.size() + Target.size();
  for (int32_t I = 1; I <= Count; ++I) {
    const std::string_view Name = Labels[I].Name;
    if (Name.size() != Size) continue;
    if (!Target.empty() && Name[TargetEnd - 1] != Target.back()) continue;
    if (SameBytes(Name.substr(Prefix.size(), Target.size()), Target) &&
        SameBytes(Name.substr(0, Prefix.size()), Prefix) && SameBytes(Name.substr(TargetEnd), Suffix))
      return I;
  }
  return 0;
}

// Position of Name in Names, the first match from 0, or -1.
int32_t FindName(const std::vector<std::string>& Names, std::string_view Name) {
  for (size_t I = 0; I < Names.size(); ++I)
    if (SameBytes(Names[I], Name)) return static_cast<int32_t>(I);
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
  if (const size_t Equal = Line.find('=');
      Equal != std::string_view::npos && AssignVariableAt(*this, Line, Equal))
    return 0;

  // Parsed before any statement is recognised: the arguments' brackets run even for "goto" or "return".
  const TScratchLease Lease;
  std::string& Name = Lease->Name;
  TExcuteCommandParam& Param = Lease->Param;
  ParseCommand(Line, Name, Param);

  if (SameBytes(Line, KeywordHaltScript) || SameBytes(Line, HaltText)) {
    Halted = true;
    return 0;
  }
  const bool Gosub = SameBytes(Name, KeywordGosub);
  if (Gosub || SameBytes(Name, KeywordGoto)) {
    const std::string_view Prefix = Gosub ? "sub " : "";
    const std::string_view Suffix = Gosub ? "" : ":";
    const std::string& Target = Param.Texts[1];
    if (Gosub) PushReturn(CurrentLine);  // stays pushed even when the label is missing
    if (const int Label = FindLabel(Labels, LabelCount, Prefix, Target, Suffix); Label > 0) {
      CurrentLine = Labels[Label].Line;
    } else {
      std::string Detail(Prefix);
      Detail.append(Target).append(Suffix);
      ReportError(MsgLabelNotFound, Detail);
    }
    return 0;
  }
  if (SameBytes(Line, KeywordReturn)) {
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
  // Copied in a fixed size: a copy whose length is known when building costs a few moves, while a copy of
  // the exact length pays a start-up that outweighs the few bytes of a line. Short lines take a short
  // fixed size, the others the whole buffer.
  constexpr size_t ShortLine = 64;
  char Text[MaxShortString];
  const TShortString& Stored = Lines[CurrentLine].Text;
  if (Stored.Length <= ShortLine) {
    std::memcpy(Text, Stored.Data, ShortLine);
  } else {
    std::memcpy(Text, Stored.Data, sizeof Text);
  }
  const std::string_view T(Text, Stored.Length);

  std::string_view Condition;
  bool Negated = false;
  switch (KindOfLine(T, Condition, Negated)) {
    case TLineKind::If:
      if (CheckCondition(Condition) != Negated) return;  // the block runs
      while (CurrentLine < LineCount && Lines[CurrentLine + 1].Level > Level) ++CurrentLine;
      if (CurrentLine < LineCount && Lines[CurrentLine + 1].Text == "else" &&
          Lines[CurrentLine + 1].Level == Level)
        ++CurrentLine;  // onto the else line: the next step takes the first line of the else block
      return;
    case TLineKind::Else:
      // Reached in sequence, an else line ends the if block that ran: its own block is passed over.
      while (CurrentLine < LineCount && Lines[CurrentLine + 1].Level > Level) ++CurrentLine;
      return;
    case TLineKind::Statement:
      break;
  }
  ExecuteLine(T);
}

void TVEK::ResetScript() {
  Halted = false;
  CurrentLine = 0;
  HaltText = KeywordHaltScript;
}
