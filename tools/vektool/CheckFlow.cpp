// `vektool check`: the main script running on into a subroutine and a "return" with no gosub waiting,
// found by following the stored lines as the run loop takes them.
#include "tools/vektool/CheckFlow.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Syntax.h"
#include "engine/VEKUnit.h"

namespace {

// The host command that ends the process.
constexpr std::string_view HaltProgram = "halt program";

// What a stored line does to the way the run goes.
enum class TKind {
  Plain,    // on to the next line
  If,       // into its block, or past it (and past an "else" line of its level)
  Else,     // reached in sequence: past its block
  Goto,     // to its label; on to the next line when the label is missing
  Gosub,    // into the subroutine, and back to the next line if the subroutine can return
  Return,   // back to the gosub waiting; with none, to the first line
  Halt,     // the run ends
  Unknown,  // a jump whose target the text does not tell (a computed one, or one in a bracket)
};

struct TLineFlow {
  TKind Kind = TKind::Plain;
  int Label = 0;  // Goto and Gosub: the label reached, 0 when none is named so
};

// A way into the stored line Line (beyond the last one: the run's end) from the line From.
struct TArrival {
  int32_t Line = 0;
  int32_t From = 0;
  bool InSequence = false;  // not by a jump
  // A gosub whose label is missing has left its return point on the stack: a "return" then goes back
  // there, which is not followed.
  bool Waiting = false;
};

// Whether a statement moves the run elsewhere or ends it.
bool Jumps(std::string_view Statement) {
  if (Statement == KeywordHaltScript || Statement == KeywordReturn) return true;
  TCallText Call;
  return SplitCall(Statement, Call) &&
         (Call.Name == KeywordGoto || Call.Name == KeywordGosub || Call.Name == HaltProgram);
}

class TFlow {
 public:
  explicit TFlow(const TVEK& Engine);
  std::vector<TFinding> Run();

 private:
  TLineFlow Classify(int32_t Index) const;
  // The line that the run goes to when it passes over the block of the "if" or "else" line at Index.
  int32_t PastBlock(int32_t Index) const;
  // The ways on from the line at Index, reached as Way was; none after a return or where the run ends.
  void Next(int32_t Index, const TArrival& Way, std::vector<TArrival>& Out);
  // Follows the run from the line Start, each line once (twice: with and without a return point
  // waiting), and gives the "return" lines it reaches with none waiting; OnArrival, when given, sees
  // every way into a line.
  std::vector<int32_t> Walk(int32_t Start, const std::function<void(const TArrival&)>& OnArrival);
  // Whether the subroutine of Label can reach a "return". Inside a subroutine that calls itself,
  // directly or not, the inner call is taken not to return: the run is not followed past it on a guess,
  // so that a finding may be missed but is never made up.
  bool CanReturn(int Label);

  const TVEK& Engine;
  std::vector<TLineFlow> Lines;  // by stored line, from 1
  std::vector<int> SubAt;        // by stored line: the "sub " label whose first line it is, or 0
  enum class TReturns : uint8_t { Unknown, Working, Yes, No };
  std::vector<TReturns> Returns;  // by label
};

TFlow::TFlow(const TVEK& Engine)
    : Engine(Engine),
      Lines(static_cast<size_t>(Engine.LineCount) + 1),
      SubAt(static_cast<size_t>(Engine.LineCount) + 2),
      Returns(static_cast<size_t>(Engine.LabelCount) + 1) {
  for (int32_t I = 1; I <= Engine.LineCount; ++I) Lines[static_cast<size_t>(I)] = Classify(I);
  for (int32_t I = Engine.LabelCount; I >= 1; --I) {
    const int32_t First = Engine.Labels[I].Line + 1;
    if (Engine.Labels[I].Name.starts_with("sub ") && First >= 1 && First <= Engine.LineCount)
      SubAt[static_cast<size_t>(First)] = I;
  }
}

// As StepLine and ExecuteLine take the line: an "if" or "else" line, an assignment, "halt script" or
// "return", then a call.
TLineFlow TFlow::Classify(int32_t Index) const {
  const std::string_view Text = Engine.Lines[Index].Text.View();
  // The brackets run first, a condition's too.
  for (const std::string_view Statement : BracketStatements(Text))
    if (Jumps(Trim(Statement))) return {TKind::Unknown};
  std::string_view Condition;
  bool Negated = false;
  switch (KindOfLine(Text, Condition, Negated)) {
    case TLineKind::If:
      return {TKind::If};
    case TLineKind::Else:
      return {TKind::Else};
    case TLineKind::Statement:
      break;
  }
  if (const size_t Equal = Text.find('='); Equal != std::string_view::npos) {
    int32_t Unused = 0;
    if (Engine.FindVariable(SplitAssignment(Text, Equal).Name, Unused)) return {};
  }
  if (Text == KeywordHaltScript) return {TKind::Halt};
  if (Text == KeywordReturn) return {TKind::Return};
  TCallText Call;
  if (!SplitCall(Text, Call)) return {};
  if (Call.Name == HaltProgram) return {TKind::Halt};
  const bool IsGosub = Call.Name == KeywordGosub;
  if (!IsGosub && Call.Name != KeywordGoto) return {};
  const TArgument Target = SplitArguments(Call.Arguments, 1)[0];
  if (!Target.Quoted && Target.Text.find('[') != std::string::npos) return {TKind::Unknown};
  return {IsGosub ? TKind::Gosub : TKind::Goto,
          Engine.FindLabel(IsGosub ? "sub " + Target.Text : Target.Text + ":")};
}

int32_t TFlow::PastBlock(int32_t Index) const {
  const int32_t Level = Engine.Lines[Index].Level;
  const bool FromIf = Lines[static_cast<size_t>(Index)].Kind == TKind::If;
  int32_t Last = Index;
  while (Last < Engine.LineCount && Engine.Lines[Last + 1].Level > Level) ++Last;
  if (FromIf && Last < Engine.LineCount && Engine.Lines[Last + 1].Text == "else" &&
      Engine.Lines[Last + 1].Level == Level)
    ++Last;
  return Last + 1;
}

void TFlow::Next(int32_t Index, const TArrival& Way, std::vector<TArrival>& Out) {
  const TLineFlow& Line = Lines[static_cast<size_t>(Index)];
  const bool Waiting = Way.Waiting;
  switch (Line.Kind) {
    case TKind::Plain:
      Out.push_back({Index + 1, Index, true, Waiting});
      break;
    case TKind::If:
      Out.push_back({Index + 1, Index, true, Waiting});
      Out.push_back({PastBlock(Index), Index, true, Waiting});
      break;
    case TKind::Else:
      Out.push_back({PastBlock(Index), Index, true, Waiting});
      break;
    case TKind::Goto:
      if (Line.Label > 0) {
        Out.push_back({Engine.Labels[Line.Label].Line + 1, Index, false, Waiting});
      } else {
        Out.push_back({Index + 1, Index, true, Waiting});
      }
      break;
    case TKind::Gosub:
      if (Line.Label == 0) {
        Out.push_back({Index + 1, Index, true, true});
      } else if (CanReturn(Line.Label)) {
        Out.push_back({Index + 1, Index, true, Waiting});
      }
      break;
    case TKind::Return:
    case TKind::Halt:
    case TKind::Unknown:
      break;
  }
}

std::vector<int32_t> TFlow::Walk(int32_t Start, const std::function<void(const TArrival&)>& OnArrival) {
  std::vector<bool> Taken(2 * (static_cast<size_t>(Engine.LineCount) + 1));
  std::vector<TArrival> Work;
  std::vector<int32_t> Reached;
  const auto Arrive = [&](const TArrival& Way) {
    if (OnArrival) OnArrival(Way);
    if (Way.Line < 1 || Way.Line > Engine.LineCount) return;
    const size_t Place = 2 * static_cast<size_t>(Way.Line) + (Way.Waiting ? 1 : 0);
    if (Taken[Place]) return;
    Taken[Place] = true;
    Work.push_back(Way);
  };
  Arrive({Start, 0, false, false});
  std::vector<TArrival> Ways;
  while (!Work.empty()) {
    const TArrival Way = Work.back();
    Work.pop_back();
    if (Lines[static_cast<size_t>(Way.Line)].Kind == TKind::Return) {
      if (!Way.Waiting) Reached.push_back(Way.Line);
      continue;
    }
    Ways.clear();
    Next(Way.Line, Way, Ways);
    for (const TArrival& Each : Ways) Arrive(Each);
  }
  std::sort(Reached.begin(), Reached.end());
  return Reached;
}

bool TFlow::CanReturn(int Label) {
  TReturns& State = Returns[static_cast<size_t>(Label)];
  if (State == TReturns::Working) return false;
  if (State == TReturns::Unknown) {
    State = TReturns::Working;
    State = Walk(Engine.Labels[Label].Line + 1, nullptr).empty() ? TReturns::No : TReturns::Yes;
  }
  return State == TReturns::Yes;
}

std::vector<TFinding> TFlow::Run() {
  std::vector<TFinding> Findings;
  if (Engine.LineCount < 1) return Findings;
  // By subroutine label: the last line from which the main script runs on into it.
  std::map<int, int32_t> Falls;
  const std::vector<int32_t> Returned = Walk(1, [this, &Falls](const TArrival& Way) {
    if (!Way.InSequence || Way.Line > Engine.LineCount) return;
    if (const int Label = SubAt[static_cast<size_t>(Way.Line)]; Label > 0) {
      int32_t& From = Falls[Label];
      From = std::max(From, Way.From);
    }
  });
  for (const auto& [Label, From] : Falls)
    Findings.push_back(
        MakeFinding(Engine.Facts.LabelSourceLines[Label], "fall-into-sub",
                    Said("the run goes on from line {1} into subroutine {2} without a gosub",
                         {std::to_string(Engine.Facts.SourceLines[From]), Quoted(Engine.Labels[Label].Name)}),
                    Said("end the main script above it with \"halt script\", or jump over it")));
  for (const int32_t Index : Returned)
    Findings.push_back(
        MakeFinding(Engine.Facts.SourceLines[Index], "return-without-gosub",
                    Said("\"return\" can run with no gosub waiting: the player then starts the script "
                         "again from its first line"),
                    Said("only a subroutine that a gosub called returns")));
  std::stable_sort(Findings.begin(), Findings.end(),
                   [](const TFinding& A, const TFinding& B) { return A.Line < B.Line; });
  return Findings;
}

}  // namespace

std::vector<TFinding> CheckFlow(const TVEK& Engine) { return TFlow(Engine).Run(); }
