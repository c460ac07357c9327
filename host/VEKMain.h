// The host unit: the host's command and condition tables, their dispatch, and the making of an engine wired
// to them, and the engine's creation on a host (THost, host/Host.h) and its disposal.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/VEKUnit.h"
#include "host/Host.h"

// One host command, at the position of its row in the table (a row without a name is an empty slot): its
// exact name, what runs it on the host (nullptr: it does nothing) and the arguments a script gives it,
// one letter each:
// 'n' a number, 't' a text, 'b' a bitmap file's name (".Bmp" appended); "*" any arguments at all. Then,
// for authors (the language server's hover and completion), the arguments' names ("X, Y, TEXT") and what
// the command does in a sentence or two.
struct THostCommand {
  const char* Name = "";
  int32_t (*Handler)(THost& Host, const TExcuteCommandParam& Param) = nullptr;
  std::string_view Arguments;
  const char* Parameters = "";
  const char* Doc = "";

  static constexpr char Number = 'n';
  static constexpr char Text = 't';
  static constexpr char Bitmap = 'b';
  static constexpr std::string_view AnyArguments = "*";

  constexpr bool TakesAnyCount() const { return Arguments == AnyArguments; }
  // Which argument (1-based) names a bitmap file; 0: none.
  constexpr int BitmapArgument() const {
    const size_t At = Arguments.find(Bitmap);
    return At == std::string_view::npos ? 0 : static_cast<int>(At) + 1;
  }
};

// One host condition, at the position of its row: its exact name, its comparison of Values[1] with
// Values[2] (its arguments A and B) and what it does, for authors.
struct THostCondition {
  const char* Name = "";
  bool (*Holds)(int32_t A, int32_t B) = nullptr;
  const char* Doc = "";
};

// The host's commands, a row for each of the 32 positions, empty slots included; the host's conditions,
// whose arguments are two numbers each. The engine's name lists, HostCommand's dispatch, the lint's checks
// and the editors' grammars (tested against them) all come from these rows.
std::span<const THostCommand> HostCommands();
std::span<const THostCondition> HostConditions();
// The row of the command at Position, or nullptr for an empty slot or a position beyond the table.
const THostCommand* FindHostCommand(int32_t Position);
// The position of the command named Name, or -1 when there is none (for code and tests that refer to one
// command by name).
int32_t HostCommandPosition(std::string_view Name);

// The names as the engine takes them: commands at their positions (empty slots keep their place, 32 in
// all) and the 5 conditions.
std::vector<std::string> HostCommandNames();
std::vector<std::string> HostConditionNames();

// The host's command callback: runs the row at Param.Command on Host; the result reaches brackets only.
int32_t HostCommand(THost& Host, TExcuteCommandParam& Param);
// The engine's condition callback: compares Values[1] with Values[2]; an unknown index is false.
bool HostCondition(TExcuteCommandParam& Param);

// An engine disposed of when its holder goes.
struct TDisposeEngine {
  void operator()(TVEK* Engine) const { Engine->Dispose(); }
};
using TEngineHolder = std::unique_ptr<TVEK, TDisposeEngine>;
// An engine with the host's tables and condition callback, OnCommand as its command callback (none: every
// command does nothing) and the hosts' text step (HasDescription false).
TEngineHolder CreateHostEngine(TCommandCallback OnCommand = nullptr);

// The host unit's initialisation: creates Host's ScriptEngine with the host's tables and callbacks, its
// commands running on Host and its complaints going to Host's diagnostics (disposing of the engine there
// was).
void InitializeVEKMain(THost& Host);
// The host unit's finalisation: disposes of Host's ScriptEngine, then clears the dialog texts.
void FinalizeVEKMain(THost& Host);
