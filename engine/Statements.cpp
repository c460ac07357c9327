// Statement execution: the engine's own statements, host commands and conditions, and the run loop.
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "engine/LineCode.h"
#include "engine/Syntax.h"
#include "engine/VEKUnit.h"

int32_t TVEK::ExecuteLine(std::string_view Line) {
  return RunStatement(*this, TakeApartStatement(*this, Line), Line);
}

bool TVEK::CheckCondition(std::string_view Line) { return RunCondition(*this, TakeApartCall(*this, Line)); }

// A line is taken apart the first time it runs, and its record kept until the next load.
const TLineCode& TVEK::CodeOf(int32_t Line) {
  if (static_cast<size_t>(Line) >= LineCodes.size()) LineCodes.resize(static_cast<size_t>(LineCount) + 1);
  std::unique_ptr<TLineCode>& Code = LineCodes[static_cast<size_t>(Line)];
  if (!Code) Code = std::make_unique<TLineCode>(TakeApartLine(*this, Lines[Line].Text.View()));
  return *Code;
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
  const TLineCode& Code = CodeOf(CurrentLine);
  const TLineKind Kind = Code.Kind;  // Code may be gone once the line has run
  bool Runs = true;                  // an if line's block runs
  if (Code.Again) {
    // Taken apart again from a copy of its own: a bracket inside it may return into another file, and
    // that reload rewrites the line table (and the records) under the statement being parsed.
    const std::string Text = Lines[CurrentLine].Text.Str();
    std::string_view Condition;
    bool Negated = false;
    switch (KindOfLine(Text, Condition, Negated)) {
      case TLineKind::If:
        Runs = CheckCondition(Condition) != Negated;
        break;
      case TLineKind::Else:
        break;
      case TLineKind::Statement:
        ExecuteLine(Text);
        return;
    }
  } else if (Kind == TLineKind::If) {
    const bool Negated = Code.Negated;
    Runs = RunCondition(*this, Code.Condition) != Negated;
  } else if (Kind == TLineKind::Statement) {
    RunStatement(*this, Code.Statement, Lines[CurrentLine].Text.View());
    return;
  }
  if (Kind == TLineKind::If) {
    if (Runs) return;  // the block runs
    while (CurrentLine < LineCount && Lines[CurrentLine + 1].Level > Level) ++CurrentLine;
    if (CurrentLine < LineCount && Lines[CurrentLine + 1].Text == "else" &&
        Lines[CurrentLine + 1].Level == Level)
      ++CurrentLine;  // onto the else line: the next step takes the first line of the else block
    return;
  }
  // Reached in sequence, an else line ends the if block that ran: its own block is passed over.
  while (CurrentLine < LineCount && Lines[CurrentLine + 1].Level > Level) ++CurrentLine;
}

void TVEK::ResetScript() {
  Halted = false;
  CurrentLine = 0;
  HaltText = KeywordHaltScript;
}
