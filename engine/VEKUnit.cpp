// The engine object: construction and disposal, the error sink, the call stack and the text utilities.
#include "engine/VEKUnit.h"

#include <algorithm>
#include <cstring>

#include "base/Bitmap.h"
#include "engine/LineCode.h"

size_t CutLength(std::string_view Text, size_t Max) {
  if (Text.size() <= Max) return Text.size();
  // Walk whole characters so that the cut lands on the start of one, never inside a pair.
  size_t Pos = 0;
  while (Pos < Max) {
    const size_t Step = static_cast<uint8_t>(Text[Pos]) >= 128 ? 2 : 1;
    if (Pos + Step > Max) break;
    Pos += Step;
  }
  return Pos;
}

void TShortString::Assign(std::string_view Text) {
  const size_t Count = CutLength(Text);
  if (Count > 0) std::memcpy(Data, Text.data(), Count);
  Length = static_cast<uint8_t>(Count);
}

TVEK::TVEK() = default;
TVEK::~TVEK() = default;

TVEK* TVEK::Create(TCommandCallback OnCommand, TConditionCallback OnCondition,
                   const std::vector<std::string>& CommandNames,
                   const std::vector<std::string>& ConditionNames, bool HasDescription) {
  auto* Engine = new TVEK;
  Engine->OnCommand = std::move(OnCommand);
  Engine->OnCondition = std::move(OnCondition);
  Engine->Background = std::make_unique<TBitmap>();
  Engine->CommandNames = CommandNames;
  Engine->ConditionNames = ConditionNames;
  Engine->HasDescription = HasDescription;
  Engine->Parameter = std::make_unique<TParameter>();
  return Engine;
}

void TVEK::Dispose() {
  Parameter.reset();
  std::vector<std::string>().swap(ConditionNames);
  std::vector<std::string>().swap(CommandNames);
  Background.reset();
  delete this;
}

void TVEK::ReportError(const std::string& Message, const std::string& Detail) {
  if (ErrorObserver) ErrorObserver(Message, Detail);
}

// Labels of counted loops differ in their last digits only, so names are compared from their end.
int32_t TVEK::FindLabel(std::string_view Name) const {
  for (int32_t I = 1; I <= LabelCount; ++I) {
    const std::string& Label = Labels[I].Name;
    if (Label.size() != Name.size()) continue;
    size_t Left = Name.size();
    while (Left > 0 && Label[Left - 1] == Name[Left - 1]) --Left;
    if (Left == 0) return I;
  }
  return 0;
}

void TVEK::PushReturn(int32_t Line) {
  if (StackTop >= MaxStack) return;  // a full stack loses the call's return point, not the jump
  ++StackTop;
  Stack[StackTop].Line = Line;
  Stack[StackTop].FileName = ScriptFileName;
}

// The newest return point's line, or 0 with an empty stack. A return point saved in another script file
// reloads that file first, which replaces the line table, labels and variables.
int32_t TVEK::PopReturn() {
  if (StackTop <= 0) return 0;
  if (Stack[StackTop].FileName != ScriptFileName) LoadScript(Stack[StackTop].FileName);
  const int32_t Result = Stack[StackTop].Line;
  --StackTop;
  return Result;
}

void TVEK::ReplaceChar(std::string& Text, char From, char To) {
  std::replace(Text.begin(), Text.end(), From, To);
}

int TVEK::CountChar(std::string_view Text, char Ch, int First, int Last) {
  const int64_t From = std::max<int64_t>(First, 1);
  const int64_t To = std::min<int64_t>(Last, static_cast<int64_t>(Text.size()));
  if (To < From) return 0;
  return static_cast<int>(std::count(Text.begin() + (From - 1), Text.begin() + To, Ch));
}

void TVEK::SplitAt(std::string& Text, std::string& Head, char Ch) {
  const size_t Pos = Text.find(Ch);
  if (Pos == std::string::npos) {
    Head = Text;
    Text.clear();
    return;
  }
  Head.assign(Text, 0, Pos);
  Text.erase(0, Pos + 1);
}

// Mode 0 strips the leading run of Ch, 1 the trailing run, 2 both, 3 every Ch; other modes change nothing.
void TVEK::StripChar(std::string& Text, char Ch, int Mode) {
  switch (Mode) {
    case 0:
      Text.erase(0, std::min(Text.find_first_not_of(Ch), Text.size()));
      break;
    case 1: {
      const size_t Last = Text.find_last_not_of(Ch);
      Text.erase(Last == std::string::npos ? 0 : Last + 1);
      break;
    }
    case 2:
      StripChar(Text, Ch, 1);
      StripChar(Text, Ch, 0);
      break;
    case 3:
      Text.erase(std::remove(Text.begin(), Text.end(), Ch), Text.end());
      break;
    default:
      break;
  }
}
