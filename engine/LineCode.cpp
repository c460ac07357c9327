// Lines taken apart once into records, and the records run: statements, calls, conditions and values.
#include "engine/LineCode.h"

#include <string>
#include <string_view>

#include "engine/Bytes.h"
#include "engine/Messages.h"

namespace {

bool HasBracket(std::string_view Text) { return Text.find('[') != std::string_view::npos; }

// Position of Name in Names, the first match from 0, or -1.
int32_t FindName(const std::vector<std::string>& Names, std::string_view Name) {
  for (size_t I = 0; I < Names.size(); ++I)
    if (SameBytes(Names[I], Name)) return static_cast<int32_t>(I);
  return -1;
}

}  // namespace

TValueCode TakeApartValue(TVEK& Engine, std::string_view Text) {
  TValueCode Code;
  Code.Text.assign(Text);
  if (HasBracket(Text)) {
    Code.Kind = TValueCode::TKind::Brackets;
    Code.MayFault = true;
  } else if (!TVEK::ReadInteger(Text, Code.Constant)) {
    Code.Kind = TValueCode::TKind::NameOrExpression;
    Code.MayFault = Text.find_first_of("/%") != std::string_view::npos;
    Code.Expression = TakeApartExpression(Engine, Text, TNames::Later);
  }
  return Code;
}

int32_t RunValue(TVEK& Engine, const TValueCode& Code) {
  switch (Code.Kind) {
    case TValueCode::TKind::Constant:
      return Code.Constant;
    case TValueCode::TKind::Brackets:
      return Engine.ValueOf(Code.Text);
    case TValueCode::TKind::NameOrExpression:
      break;
  }
  int32_t Value = 0;
  if (Engine.FindVariable(Code.Text, Value)) return Value;
  if (RunExpression(Engine, Code.Expression, Value)) return Value;
  // A name in it is no variable now: the variables decide how the text reads.
  return Engine.EvaluateExpression(Code.Text);
}

TCallCode TakeApartCall(TVEK& Engine, std::string_view Line) {
  TCallCode Code;
  TCallText Call;
  if (!SplitCall(Line, Call)) return Code;
  Code.Name.assign(Call.Name);
  // Brackets in the list run each time the value set is read; without any it is the same every time.
  if (HasBracket(Call.Arguments)) {
    Code.SetHasBrackets = true;
    Code.SetText.assign(Call.Arguments);
  } else {
    Engine.ParseValueSet(Call.Arguments, Code.ValueSet);
  }
  for (TArgument& Argument : SplitArguments(Call.Arguments, MaxArguments)) {
    TCallCode::TArgumentCode& Item = Code.Arguments.emplace_back();
    Item.Text = std::move(Argument.Text);
    if (Argument.Quoted || Item.Text.empty()) continue;
    if (Item.Text == "TRUE") {
      Item.Kind = TCallCode::TValue::True;
    } else if (Item.Text == "FALSE") {
      Item.Kind = TCallCode::TValue::False;
    } else {
      Item.Kind = TCallCode::TValue::Text;
      Item.Value = TakeApartValue(Engine, Item.Text);
    }
  }
  return Code;
}

// The value set first (its brackets run before the arguments'), then the texts, then each value in order.
void RunCall(TVEK& Engine, const TCallCode& Code, std::string& Name, TExcuteCommandParam& Param) {
  Name.assign(Code.Name);
  for (int I = 1; I <= MaxArguments; ++I) {
    Param.Texts[I].clear();
    Param.Values[I] = 0;
  }
  if (Code.SetHasBrackets) {
    Engine.ParseValueSet(Code.SetText, Param.ValueSet);
  } else {
    Param.ValueSet = Code.ValueSet;
  }
  const size_t Count = Code.Arguments.size();
  for (size_t I = 0; I < Count; ++I) Param.Texts[I + 1].assign(Code.Arguments[I].Text);
  for (size_t I = 0; I < Count; ++I) {
    const TCallCode::TArgumentCode& Argument = Code.Arguments[I];
    if (Argument.Kind == TCallCode::TValue::True) Param.Values[I + 1] = 1;
    if (Argument.Kind == TCallCode::TValue::Text) Param.Values[I + 1] = RunValue(Engine, Argument.Value);
  }
}

namespace {

// What filling a record nobody reads leaves behind: the brackets it runs and the faults it meets, in order.
void RunCallForEffects(TVEK& Engine, const TCallCode& Code) {
  if (Code.SetHasBrackets) {
    std::bitset<256> Unused;
    Engine.ParseValueSet(Code.SetText, Unused);
  }
  for (const TCallCode::TArgumentCode& Argument : Code.Arguments)
    if (Argument.Kind == TCallCode::TValue::Text && Argument.Value.MayFault) RunValue(Engine, Argument.Value);
}

// "name = value" into the first variable named so (for an empty name, the first free entry); false when
// there is none, and then nothing is evaluated.
bool Assign(TVEK& Engine, std::string_view Name, const TValueCode& Value) {
  for (int I = 1; I <= MaxVariables; ++I) {
    if (SameBytes(Engine.Variables[I].Name, Name)) {
      Engine.Variables[I].Value = RunValue(Engine, Value);
      return true;
    }
  }
  return false;
}

}  // namespace

TStatementCode TakeApartStatement(TVEK& Engine, std::string_view Line) {
  TStatementCode Code;
  if (const size_t Equal = Line.find('='); Equal != std::string_view::npos) {
    const auto [Name, Value] = SplitAssignment(Line, Equal);
    Code.HasEqual = true;
    Code.AssignName.assign(Name);
    Code.AssignValue = TakeApartValue(Engine, Value);
  }
  Code.Call = TakeApartCall(Engine, Line);
  Code.HaltScript = SameBytes(Line, KeywordHaltScript);
  const std::string_view Target =
      Code.Call.Arguments.empty() ? std::string_view() : std::string_view(Code.Call.Arguments[0].Text);
  if (SameBytes(Code.Call.Name, KeywordGosub)) {
    Code.Kind = TStatementCode::TKind::Gosub;
    Code.Label.assign("sub ").append(Target);
  } else if (SameBytes(Code.Call.Name, KeywordGoto)) {
    Code.Kind = TStatementCode::TKind::Goto;
    Code.Label.assign(Target).append(":");
  } else if (SameBytes(Line, KeywordReturn)) {
    Code.Kind = TStatementCode::TKind::Return;
  }
  return Code;
}

// The record is filled before any statement is recognised, so the arguments' brackets run (and their
// faults show) even for "goto" or "return"; only a host command reads it.
int32_t RunStatement(TVEK& Engine, const TStatementCode& Code, std::string_view Line) {
  if (Code.HasEqual && Assign(Engine, Code.AssignName, Code.AssignValue)) return 0;
  if (Code.HaltScript || SameBytes(Line, Engine.HaltText)) {
    RunCallForEffects(Engine, Code.Call);
    Engine.Halted = true;
    return 0;
  }
  switch (Code.Kind) {
    case TStatementCode::TKind::Goto:
    case TStatementCode::TKind::Gosub: {
      RunCallForEffects(Engine, Code.Call);
      if (Code.Kind == TStatementCode::TKind::Gosub)
        Engine.PushReturn(Engine.CurrentLine);  // stays pushed even when the label is missing
      if (const int32_t Label = Engine.FindLabel(Code.Label); Label > 0) {
        Engine.CurrentLine = Engine.Labels[Label].Line;
      } else {
        Engine.ReportError(MsgLabelNotFound, Code.Label);
      }
      return 0;
    }
    case TStatementCode::TKind::Return:
      RunCallForEffects(Engine, Code.Call);
      Engine.CurrentLine = Engine.PopReturn();
      return 0;
    case TStatementCode::TKind::Command:
      break;
  }
  std::string Name;
  TExcuteCommandParam Param;
  RunCall(Engine, Code.Call, Name, Param);
  // The empty name of a line without an argument list finds the host's first empty slot.
  const int32_t Index = FindName(Engine.CommandNames, Name);
  if (Index < 0) {
    Engine.ReportError(MsgCommandNotFound, Name);
    return 0;
  }
  Param.Command = Index;
  return Engine.OnCommand != nullptr ? Engine.OnCommand(Param) : 0;
}

// An unknown condition name is false, and nothing is reported.
bool RunCondition(TVEK& Engine, const TCallCode& Code) {
  std::string Name;
  TExcuteCommandParam Param;
  RunCall(Engine, Code, Name, Param);
  const int32_t Index = FindName(Engine.ConditionNames, Name);
  if (Index < 0) return false;
  Param.Command = Index;
  return Engine.OnCondition != nullptr && Engine.OnCondition(Param);
}

TLineCode TakeApartLine(TVEK& Engine, std::string_view Text) {
  TLineCode Code;
  std::string_view Condition;
  Code.Kind = KindOfLine(Text, Condition, Code.Negated);
  Code.Again = HasBracket(Text);
  if (Code.Again) return Code;
  if (Code.Kind == TLineKind::If) Code.Condition = TakeApartCall(Engine, Condition);
  if (Code.Kind == TLineKind::Statement) Code.Statement = TakeApartStatement(Engine, Text);
  return Code;
}
