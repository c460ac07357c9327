// The host's tables, their dispatch and the engine's creation.
#include "host/VEKMain.h"

#include <iterator>
#include <type_traits>

#include "host/Commands.h"
#include "host/Diagnostics.h"
#include "host/ScriptFile.h"

namespace {

// A command function of Commands.h as a row's handler: it gets the record if it takes one, and gives 0.
template <auto Function>
int32_t Run(THost& Host, const TExcuteCommandParam& Param) {
  // The choice is made at compile time from the function's own parameters, so commands with and
  // without arguments share one handler type. The branch not taken is discarded for that
  // instantiation; with a plain if, both calls would have to compile and one of them could not.
  if constexpr (std::is_invocable_v<decltype(Function), THost&, const TExcuteCommandParam&>) {
    Function(Host, Param);
  } else {
    (void)Param;
    Function(Host);
  }
  return 0;
}

// "test function": the square keeps its low 32 bits, taken as signed.
int32_t TestFunction(THost&, const TExcuteCommandParam& Param) {
  // Multiplying as unsigned wraps modulo 2^32, where a signed product that overflows would be
  // undefined. For 50000 the product 2500000000 comes back as -1794967296, and for 65536 it is 0.
  return static_cast<int32_t>(static_cast<uint32_t>(Param.Values[1]) *
                              static_cast<uint32_t>(Param.Values[1]));
}

// The rows in the order of their positions, 0 to 31.
constexpr THostCommand CommandRows[] = {
    {"debug value", DebugValue, THostCommand::AnyArguments, "VALUE, ...",
     "Says the values of its arguments on the player's diagnostics (standard error), for the author; the "
     "reader sees nothing. Gives 0."},
    {"debug string", DebugString, THostCommand::AnyArguments, "TEXT, ...",
     "Says the texts of its arguments on the player's diagnostics (standard error), for the author; the "
     "reader sees nothing. Gives 0."},
    {"halt program", Run<HaltProgram>, "", "", "Closes the window and ends the player."},
    {"test function", TestFunction, "n", "N",
     "Gives the square of its number (in brackets: [test function(7)] is 49)."},
    {},
    {},
    {},
    {},
    {},
    {},
    {"init display", Run<InitDisplay>, "", "",
     "Sets the text style for print: white, 12 points, bold, on no background."},
    {"open display", Run<OpenDisplay>, "nn", "WIDTH, HEIGHT",
     "Sizes the picture's area to WIDTH x HEIGHT pixels; the dialog area becomes the whole of it."},
    {"close display", nullptr, "", "", "Does nothing."},
    {},
    {},
    {"load back ground", Run<LoadBackGround>, "b", "FILE",
     "Loads the bitmap FILE.Bmp as the background and draws it at the top left of the picture."},
    {"draw bitmap", Run<DrawBitmap>, "nnb", "X, Y, FILE",
     "Draws the bitmap FILE.Bmp with its top left corner at X, Y; nothing of it is transparent."},
    {"shade bitmap", Run<ShadeBitmap>, "nnb", "X, Y, FILE",
     "Darkens the picture through the mask FILE.Bmp placed at X, Y: the darker the mask, the darker the "
     "picture."},
    {"refresh back ground", Run<RefreshBackGround>, "", "",
     "Draws the background again over the whole picture, covering what was drawn on it."},
    {},
    {"print", Run<Print>, "nnt", "X, Y, TEXT",
     "Draws TEXT in one line with its top left corner at X, Y, in the style init display or display dialog "
     "set last."},
    {"set dialog clip", Run<SetDialogClip>, "nnnn", "LEFT, TOP, RIGHT, BOTTOM",
     "Sets the dialog area (LEFT, TOP, RIGHT, BOTTOM): the text wraps to its width, the name stands 20 "
     "pixels left of it."},
    {"press any key", Run<PressAnyKey>, "", "", "Shows the picture and waits for a key or a click."},
    {},
    {},
    {"add name", Run<AddName>, "t", "NAME", "Sets the speaker's name that the next display dialog shows."},
    {"add dialog", Run<AddDialog>, "t", "TEXT",
     "Adds TEXT to the dialog that the next display dialog shows, after a blank."},
    {"display dialog", Run<DisplayDialog>, "", "",
     "Shows the name and the dialog text wrapped in the dialog area, waits for a key or a click, then "
     "forgets both."},
    {"clear dialog", Run<ClearDialog>, "", "",
     "Restores the dialog area (and the name's margin) from the background."},
    {},
    {"intensity in", Run<IntensityIn>, "", "", "Fades the picture to white."},
    {"intensity out", Run<IntensityOut>, "", "", "Fades from white back to the background."},
};

// Every signature is "*" or at most MaxArguments letters of the three kinds, and an empty slot has none;
// a signature of letters has a name for each argument.
constexpr bool SignaturesValid() {
  for (const THostCommand& Row : CommandRows) {
    // A handler on a nameless row could never run, because FindHostCommand gives nullptr for such
    // a row.
    if (Row.Name[0] == '\0' && (Row.Handler != nullptr || !Row.Arguments.empty())) return false;
    // "*" is skipped before the counting below: "VALUE, ..." would count as two names against a
    // signature of one character.
    if (Row.TakesAnyCount()) continue;
    const std::string_view Names = Row.Parameters;
    // Names are counted by their commas: "X, Y, FILE" has two commas and so three names, matching
    // "nnb". An empty list has to start at 0, or commands without arguments would fail.
    size_t NameCount = Names.empty() ? 0 : 1;
    for (const char Ch : Names) NameCount += Ch == ',' ? 1 : 0;
    if (NameCount != Row.Arguments.size()) return false;
    if (Row.Arguments.size() > static_cast<size_t>(MaxArguments)) return false;
    for (const char Kind : Row.Arguments)
      if (Kind != THostCommand::Number && Kind != THostCommand::Text && Kind != THostCommand::Bitmap)
        return false;
  }
  return true;
}
static_assert(SignaturesValid(), "a signature holds up to six of the letters n, t and b, or is \"*\"");

// A row's index is the Param.Command that HostCondition receives, so reordering rows changes which
// comparison runs. The lambdas capture nothing, which lets them convert to the plain function
// pointers of Holds.
constexpr THostCondition ConditionRows[] = {
    {"equal to", [](int32_t A, int32_t B) { return A == B; }, "Holds when A equals B."},
    {"greater than", [](int32_t A, int32_t B) { return A > B; }, "Holds when A is greater than B."},
    {"less than", [](int32_t A, int32_t B) { return A < B; }, "Holds when A is less than B."},
    {"greater equal", [](int32_t A, int32_t B) { return A >= B; },
     "Holds when A is greater than or equal to B."},
    {"less equal", [](int32_t A, int32_t B) { return A <= B; }, "Holds when A is less than or equal to B."},
};

constexpr int32_t SlotCount = static_cast<int32_t>(std::size(CommandRows));
// A new command has to take the place of an empty row. Inserting one would shift every later
// position, and this count stops the build; two rows swapped would still pass unnoticed.
static_assert(SlotCount == 32, "the command table has 32 slots");

}  // namespace

std::span<const THostCommand> HostCommands() { return CommandRows; }
std::span<const THostCondition> HostConditions() { return ConditionRows; }

const THostCommand* FindHostCommand(int32_t Position) {
  if (Position < 0 || Position >= SlotCount) return nullptr;
  const THostCommand& Row = CommandRows[Position];
  // A named row without a handler is still returned, as "close display" at position 12 is, so
  // callers must test Handler before calling it.
  return Row.Name[0] != '\0' ? &Row : nullptr;
}

int32_t HostCommandPosition(std::string_view Name) {
  // The empty name is excluded because it would otherwise match the first empty slot, position 4.
  // The comparison is exact, letter case included.
  for (int32_t Position = 0; Position < SlotCount; ++Position)
    if (!Name.empty() && Name == CommandRows[Position].Name) return Position;
  return -1;
}

std::vector<std::string> HostCommandNames() {
  std::vector<std::string> Names;
  // Empty slots go in as empty strings. Left out, they would move "init display" from position 10
  // to 4, and HostCommand would then run the wrong row.
  for (const THostCommand& Row : CommandRows) Names.emplace_back(Row.Name);
  return Names;
}

std::vector<std::string> HostConditionNames() {
  std::vector<std::string> Names;
  for (const THostCondition& Row : ConditionRows) Names.emplace_back(Row.Name);
  return Names;
}

int32_t HostCommand(THost& Host, TExcuteCommandParam& Param) {
  const THostCommand* Row = FindHostCommand(Param.Command);
  // An empty slot, a position outside the table and a row that does nothing all end here as 0.
  return Row != nullptr && Row->Handler != nullptr ? Row->Handler(Host, Param) : 0;
}

bool HostCondition(TExcuteCommandParam& Param) {
  // The negative test comes first, since a negative index cast to size_t would become a huge
  // number.
  if (Param.Command < 0 || static_cast<size_t>(Param.Command) >= std::size(ConditionRows)) return false;
  // The arguments count from 1, so A is Values[1] and B is Values[2]: command 2 with 3 and 5 asks
  // whether 3 is less than 5 and holds.
  return ConditionRows[Param.Command].Holds(Param.Values[1], Param.Values[2]);
}

TEngineHolder CreateHostEngine(TCommandCallback OnCommand) {
  // The holder owns the engine from the start, so it is disposed of even if setting the text step
  // throws.
  TEngineHolder Engine(
      TVEK::Create(std::move(OnCommand), HostCondition, HostCommandNames(), HostConditionNames(), false));
  Engine->TextStep = ReadScriptText;
  return Engine;
}

void InitializeVEKMain(THost& Host) {
  // Disposing of the old engine first lets this be called repeatedly without leaking one; it also
  // empties the dialog texts.
  FinalizeVEKMain(Host);
  // The callback keeps a reference to Host, so Host must outlive the engine. After release the
  // holder no longer disposes of it; that falls to FinalizeVEKMain.
  Host.ScriptEngine =
      CreateHostEngine([&Host](TExcuteCommandParam& Param) { return HostCommand(Host, Param); }).release();
  WatchEngine(*Host.ScriptEngine, Host.Diagnostics);
}

void FinalizeVEKMain(THost& Host) {
  // The null test and the reset below make a second call harmless, as is the call
  // InitializeVEKMain makes before there is an engine.
  if (Host.ScriptEngine != nullptr) {
    Host.ScriptEngine->Dispose();
    Host.ScriptEngine = nullptr;
  }
  Host.DialogName.clear();
  Host.DialogText.clear();
  Host.Printed.clear();
}
