// The host unit: tables, callbacks, dialog state and the engine's creation and disposal.
#include "host/VEKMain.h"

#include <array>
#include <iterator>
#include <type_traits>

#include "host/Commands.h"
#include "host/Diagnostics.h"
#include "host/ScriptFile.h"

namespace {

// A command function of Commands.h as a row's handler: it gets the record if it takes one, and gives 0.
template <auto Function>
int32_t Run(const TExcuteCommandParam& Param) {
  if constexpr (std::is_invocable_v<decltype(Function), const TExcuteCommandParam&>) {
    Function(Param);
  } else {
    Function();
  }
  return 0;
}

// "test function": the square keeps its low 32 bits, taken as signed.
int32_t TestFunction(const TExcuteCommandParam& Param) {
  return static_cast<int32_t>(static_cast<uint32_t>(Param.Values[1]) *
                              static_cast<uint32_t>(Param.Values[1]));
}

constexpr THostCommand CommandRows[] = {
    {cmdDebugValue, "debug value", DebugValue},
    {cmdDebugString, "debug string", DebugString},
    {cmdHaltProgram, "halt program", Run<HaltProgram>},
    {cmdTestFunction, "test function", TestFunction},
    {cmdInitDisplay, "init display", Run<InitDisplay>},
    {cmdOpenDisplay, "open display", Run<OpenDisplay>},
    {cmdCloseDisplay, "close display"},
    {cmdLoadBackGround, "load back ground", Run<LoadBackGround>, 1},
    {cmdDrawBitmap, "draw bitmap", Run<DrawBitmap>, 3},
    {cmdShadeBitmap, "shade bitmap", Run<ShadeBitmap>, 3},
    {cmdRefreshBackGround, "refresh back ground", Run<RefreshBackGround>},
    {cmdPrint, "print", Run<Print>},
    {cmdSetDialogClip, "set dialog clip", Run<SetDialogClip>},
    {cmdPressAnyKey, "press any key", Run<PressAnyKey>, 0, true},
    {cmdAddName, "add name", Run<AddName>},
    {cmdAddDialog, "add dialog", Run<AddDialog>},
    {cmdDisplayDialog, "display dialog", Run<DisplayDialog>, 0, true},
    {cmdClearDialog, "clear dialog", Run<ClearDialog>},
    {cmdIntensityIn, "intensity in", Run<IntensityIn>},
    {cmdIntensityOut, "intensity out", Run<IntensityOut>},
};

constexpr THostCondition ConditionRows[] = {
    {"equal to", [](int32_t A, int32_t B) { return A == B; }},
    {"greater than", [](int32_t A, int32_t B) { return A > B; }},
    {"less than", [](int32_t A, int32_t B) { return A < B; }},
    {"greater equal", [](int32_t A, int32_t B) { return A >= B; }},
    {"less equal", [](int32_t A, int32_t B) { return A <= B; }},
};

// The table's slots: one past the last position.
constexpr int32_t SlotCount = std::end(CommandRows)[-1].Position + 1;

constexpr bool RowsAscend() {
  for (size_t I = 1; I < std::size(CommandRows); ++I)
    if (CommandRows[I].Position <= CommandRows[I - 1].Position) return false;
  return CommandRows[0].Position >= 0;
}
static_assert(RowsAscend(), "command rows stand in the order of their positions, each position once");

// The row at each position, nullptr for the empty slots.
constexpr std::array<const THostCommand*, SlotCount> RowsBySlot = [] {
  std::array<const THostCommand*, SlotCount> Slots{};
  for (const THostCommand& Row : CommandRows) Slots[static_cast<size_t>(Row.Position)] = &Row;
  return Slots;
}();

}  // namespace

const std::span<const THostCommand> HostCommands(CommandRows);
const std::span<const THostCondition> HostConditions(ConditionRows);

const THostCommand* FindHostCommand(int32_t Position) {
  if (Position < 0 || Position >= SlotCount) return nullptr;
  return RowsBySlot[static_cast<size_t>(Position)];
}

const std::vector<std::string> HostCommandNames = [] {
  std::vector<std::string> Names(SlotCount);
  for (const THostCommand& Row : CommandRows) Names[static_cast<size_t>(Row.Position)] = Row.Name;
  return Names;
}();

const std::vector<std::string> HostConditionNames = [] {
  std::vector<std::string> Names;
  for (const THostCondition& Row : ConditionRows) Names.emplace_back(Row.Name);
  return Names;
}();

TVEK* ScriptEngine = nullptr;
TRect DialogClip;
std::string DialogName;
std::string DialogText;

int32_t HostCommand(TExcuteCommandParam& Param) {
  const THostCommand* Row = FindHostCommand(Param.Command);
  return Row != nullptr && Row->Handler != nullptr ? Row->Handler(Param) : 0;
}

bool HostCondition(TExcuteCommandParam& Param) {
  if (Param.Command < 0 || static_cast<size_t>(Param.Command) >= std::size(ConditionRows)) return false;
  return ConditionRows[Param.Command].Holds(Param.Values[1], Param.Values[2]);
}

void InitializeVEKMain() {
  ScriptEngine = TVEK::Create(HostCommand, HostCondition, HostCommandNames, HostConditionNames, false);
  ScriptEngine->TextStep = ReadScriptText;
  WatchEngine(*ScriptEngine);
}

void FinalizeVEKMain() {
  if (ScriptEngine != nullptr) {
    ScriptEngine->Dispose();
    ScriptEngine = nullptr;
  }
  DialogName.clear();
  DialogText.clear();
}
