// The host's tables, their dispatch and the engine's creation.
#include "host/VEKMain.h"

#include <iterator>
#include <type_traits>

#include "host/Commands.h"
#include "host/ScriptFile.h"

namespace {

// A command function of Commands.h as a row's handler: it gets the record if it takes one, and gives 0.
template <auto Function>
int32_t Run(TPlayer& Player, const TExcuteCommandParam& Param) {
  // The choice is made at compile time and the branch not taken is never instantiated, so
  // functions with and without the record can both be rows; a plain if would fail to compile for
  // those that take the player alone.
  if constexpr (std::is_invocable_v<decltype(Function), TPlayer&, const TExcuteCommandParam&>) {
    Function(Player, Param);
  } else {
    (void)Param;
    Function(Player);
  }
  return 0;
}

// "test function": the square keeps its low 32 bits, taken as signed.
int32_t TestFunction(TPlayer&, const TExcuteCommandParam& Param) {
  // Multiplied as unsigned because overflow of a signed product is undefined, while unsigned
  // wraps: 46341 squared is 2147488281, which comes back as -2147479015.
  return static_cast<int32_t>(static_cast<uint32_t>(Param.Values[1]) *
                              static_cast<uint32_t>(Param.Values[1]));
}

// The rows in the order of their positions, 0 to 31.
constexpr THostCommand CommandRows[] = {
    {"debug value", DebugValue, THostCommand::AnyArguments},
    {"debug string", DebugString, THostCommand::AnyArguments},
    {"halt program", Run<HaltProgram>, ""},
    {"test function", TestFunction, "n"},
    {},
    {},
    {},
    {},
    {},
    {},
    {"init display", Run<InitDisplay>, ""},
    {"open display", Run<OpenDisplay>, "nn"},
    {"close display", nullptr, ""},
    {},
    {},
    {"load back ground", Run<LoadBackGround>, "b"},
    {"draw bitmap", Run<DrawBitmap>, "nnb"},
    {"shade bitmap", Run<ShadeBitmap>, "nnb"},
    {"refresh back ground", Run<RefreshBackGround>, ""},
    {},
    {"print", Run<Print>, "nnt"},
    {"set dialog clip", Run<SetDialogClip>, "nnnn"},
    {"press any key", Run<PressAnyKey>, ""},
    {},
    {},
    {"add name", Run<AddName>, "t"},
    {"add dialog", Run<AddDialog>, "t"},
    {"display dialog", Run<DisplayDialog>, ""},
    {"clear dialog", Run<ClearDialog>, ""},
    {},
    {"intensity in", Run<IntensityIn>, ""},
    {"intensity out", Run<IntensityOut>, ""},
};

// Every signature is "*" or at most MaxArguments letters of the three kinds, and an empty slot has none.
constexpr bool SignaturesValid() {
  for (const THostCommand& Row : CommandRows) {
    // A handler or signature without a name would be unreachable, since FindHostCommand treats a
    // nameless row as empty.
    if (Row.Name[0] == '\0' && (Row.Handler != nullptr || !Row.Arguments.empty())) return false;
    // Passed over before the letter check, which would reject "*".
    if (Row.TakesAnyCount()) continue;
    if (Row.Arguments.size() > static_cast<size_t>(MaxArguments)) return false;
    for (const char Kind : Row.Arguments)
      if (Kind != THostCommand::Number && Kind != THostCommand::Text && Kind != THostCommand::Bitmap)
        return false;
  }
  return true;
}
// Evaluated while compiling, so a malformed row stops the build instead of failing in a running
// script.
static_assert(SignaturesValid(), "a signature holds up to six of the letters n, t and b, or is \"*\"");

// A row's index is the number that arrives as Param.Command, so reordering rows changes which
// comparison a condition runs.
constexpr THostCondition ConditionRows[] = {
    {"equal to", [](int32_t A, int32_t B) { return A == B; }},
    {"greater than", [](int32_t A, int32_t B) { return A > B; }},
    {"less than", [](int32_t A, int32_t B) { return A < B; }},
    {"greater equal", [](int32_t A, int32_t B) { return A >= B; }},
    {"less equal", [](int32_t A, int32_t B) { return A <= B; }},
};

constexpr int32_t SlotCount = static_cast<int32_t>(std::size(CommandRows));
// A new command takes over an empty row; inserting a row instead would shift the position of every
// later command.
static_assert(SlotCount == 32, "the command table has 32 slots");

}  // namespace

std::span<const THostCommand> HostCommands() { return CommandRows; }
std::span<const THostCondition> HostConditions() { return ConditionRows; }

const THostCommand* FindHostCommand(int32_t Position) {
  if (Position < 0 || Position >= SlotCount) return nullptr;
  const THostCommand& Row = CommandRows[Position];
  // A named row is returned even when its handler is null, as for "close display" at 12, so
  // callers test Handler before calling it.
  return Row.Name[0] != '\0' ? &Row : nullptr;
}

int32_t HostCommandPosition(std::string_view Name) {
  // Without the test for an empty name, "" would match the first empty slot and give 4 instead of
  // -1.
  for (int32_t Position = 0; Position < SlotCount; ++Position)
    if (!Name.empty() && Name == CommandRows[Position].Name) return Position;
  return -1;
}

std::vector<std::string> HostCommandNames() {
  std::vector<std::string> Names;
  // Empty slots add empty strings, which keeps each name's index equal to its row's position.
  for (const THostCommand& Row : CommandRows) Names.emplace_back(Row.Name);
  return Names;
}

std::vector<std::string> HostConditionNames() {
  std::vector<std::string> Names;
  for (const THostCondition& Row : ConditionRows) Names.emplace_back(Row.Name);
  return Names;
}

int32_t HostCommand(TPlayer& Player, TExcuteCommandParam& Param) {
  const THostCommand* Row = FindHostCommand(Param.Command);
  // An unknown position, an empty slot and a row without a handler all give 0 and leave the player
  // untouched.
  return Row != nullptr && Row->Handler != nullptr ? Row->Handler(Player, Param) : 0;
}

bool HostCondition(TExcuteCommandParam& Param) {
  if (Param.Command < 0 || static_cast<size_t>(Param.Command) >= std::size(ConditionRows)) return false;
  // Arguments count from 1 in Values: command 1 with 5 and 3 asks whether 5 > 3 and gives true.
  return ConditionRows[Param.Command].Holds(Param.Values[1], Param.Values[2]);
}

TEngineHolder CreateHostEngine(TCommandCallback OnCommand) {
  // The holder owns the engine from here, so it is disposed of even if a later step throws.
  TEngineHolder Engine(
      TVEK::Create(std::move(OnCommand), HostCondition, HostCommandNames(), HostConditionNames(), false));
  Engine->TextStep = ReadScriptText;
  return Engine;
}
