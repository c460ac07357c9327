// Counted loops, expanded at load time into a start line, a label, a condition line and two closing lines.
#include <algorithm>
#include <charconv>
#include <string>

#include "engine/Loader.h"
#include "engine/Messages.h"
#include "engine/VEKUnit.h"

namespace {

constexpr std::string_view JumpPrefix = "goto(\"FOR_JUMP_";

std::string_view StripSpaces(std::string_view Text) {
  while (!Text.empty() && Text.front() == ' ') Text.remove_prefix(1);
  while (!Text.empty() && Text.back() == ' ') Text.remove_suffix(1);
  return Text;
}

// The condition line that a pending entry's jump leads back to, read from the jump line that ExpandFor
// wrote; 0 when the entry holds no such line.
int32_t ConditionLineOf(const TReservedStr& Entry) {
  const std::string& Jump = Entry.Lines[2];
  if (Jump.compare(0, JumpPrefix.size(), JumpPrefix) != 0) return 0;
  int32_t Line = 0;
  std::from_chars(Jump.data() + JumpPrefix.size(), Jump.data() + Jump.size(), Line);
  return Line;
}

}  // namespace

// Appends one generated line, or reports the full table and drops it.
static bool AppendGenerated(TVEK& Engine, int32_t Level, std::string_view Text, int32_t SourceLine) {
  if (Engine.LineCount >= MaxLines) {
    Engine.ReportError(MsgTooManyLines + std::to_string(MaxLines), "");
    return false;
  }
  ++Engine.LineCount;
  Engine.Lines[Engine.LineCount].Level = Level;
  Engine.Lines[Engine.LineCount].Text.Assign(Text);
  Engine.Facts.SourceLines[Engine.LineCount] = SourceLine;
  return true;
}

// Text is a statement beginning "for ", spaces trimmed; Level its indentation level. Only meaningful while
// LoadScript runs. A line without " to ", or one too deep for the pending table, is reported and dropped
// whole.
void TVEK::ExpandFor(std::string_view Text, int32_t Level) {
  if (Loader == nullptr) return;
  const std::string_view Body = Text.size() > 4 ? Text.substr(4) : std::string_view();
  const size_t To = Body.find(" to ");
  const std::string_view Start = To == std::string_view::npos ? std::string_view() : Body.substr(0, To);
  if (To == std::string_view::npos || Level < 0 || Level >= MaxLoopLevel) {
    ReportError(MsgForSyntax, std::string(StripSpaces(Text)));
    return;
  }
  // A start part without " = " (as in "for i=1 to 3") names no variable: the loop is still built, its
  // condition and update lines with the empty name, and the line is reported as malformed.
  const size_t Equals = Start.find(" = ");
  if (Equals == std::string_view::npos) ReportError(MsgForSyntax, std::string(StripSpaces(Text)));

  const std::string_view Rest = Body.substr(To + 4);
  const size_t StepAt = Rest.find(" step ");
  const std::string_view Limit = StepAt == std::string_view::npos ? Rest : Rest.substr(0, StepAt);
  std::string Step(StepAt == std::string_view::npos ? std::string_view("1") : Rest.substr(StepAt + 6));
  if (Step.empty() || Step.front() != '-') Step.insert(0, "+ ");
  const std::string_view Variable =
      Equals == std::string_view::npos ? std::string_view() : Start.substr(0, Equals);

  AppendGenerated(*this, Level, Start, Facts.ReadingLine);
  const int32_t Condition = LineCount + 1;
  const std::string Number = std::to_string(Condition);

  const std::string LabelName = "FOR_JUMP_" + Number + ":";
  if (LabelCount >= MaxLabels) {
    ReportError(MsgTooManyLabels, std::string(MsgMaxLabelDetail) + " " + LabelName);
  } else {
    ++LabelCount;
    Labels[LabelCount].Line = Condition - 1;
    Labels[LabelCount].Name = LabelName;
    Facts.LabelSourceLines[LabelCount] = Facts.ReadingLine;
  }

  std::string Test(Step.front() == '+' ? "if less equal(" : "if greater equal(");
  Test.append(Variable).append(",").append(Limit).append(")");
  AppendGenerated(*this, Level, Test, Facts.ReadingLine);

  TReservedStr& Entry = Loader->Pending[Level + 1];
  Entry.Active = true;
  Entry.Count = 2;
  Entry.Lines[1].assign(Variable).append(" = ").append(Variable).append(" ").append(Step);
  Entry.Lines[2].assign(JumpPrefix).append(Number).append("\")");
  Entry.SourceLine = Facts.ReadingLine;
}

// Appends the closing lines of the loops whose bodies end in front of a statement line of the given level
// (0 at the end of the file), deepest first. A loop that got no body is closed right behind its condition
// line, so it runs as an empty loop instead of closing inside some later, unrelated block.
void TVEK::EmitPending(int32_t Level) {
  if (Loader == nullptr) return;
  // An empty line table means a load has just begun (or stored nothing): no loop of it is recorded yet.
  if (LineCount == 0) {
    Facts.EmptyLoopLines.clear();
    return;
  }
  const auto Emit = [this](int32_t Depth) {
    TReservedStr& Entry = Loader->Pending[Depth];
    Entry.Active = false;
    const int32_t Count = std::min<int32_t>(Entry.Count, 10);
    for (int32_t K = 1; K <= Count; ++K) AppendGenerated(*this, Depth, Entry.Lines[K], Entry.SourceLine);
  };

  int32_t Last = Lines[LineCount].Level;
  if (Last >= 0 && Last < MaxLoopLevel && Level <= Last) {
    const TReservedStr& Entry = Loader->Pending[Last + 1];
    if (Entry.Active && ConditionLineOf(Entry) == LineCount) {
      Facts.EmptyLoopLines.push_back(Entry.SourceLine);
      Emit(Last + 1);
      Last = Lines[LineCount].Level;
    }
  }
  for (int32_t Depth = std::min(Last, MaxLoopLevel); Depth > std::max(Level, 0); --Depth) {
    if (Loader->Pending[Depth].Active) Emit(Depth);
  }
}
