// The host unit: the one engine, the host's command and condition tables and callbacks, the dialog state.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/Rect.h"  // TRect, shared with the drawing surface
#include "engine/VEKUnit.h"

// Named positions of host commands, for the code and tests that refer to one command.
enum THostCommandIndex : int32_t {
  cmdDebugValue = 0,
  cmdDebugString = 1,
  cmdHaltProgram = 2,
  cmdTestFunction = 3,
  cmdInitDisplay = 10,
  cmdOpenDisplay = 11,
  cmdCloseDisplay = 12,
  cmdLoadBackGround = 15,
  cmdDrawBitmap = 16,
  cmdShadeBitmap = 17,
  cmdRefreshBackGround = 18,
  cmdPrint = 20,
  cmdSetDialogClip = 21,
  cmdPressAnyKey = 22,
  cmdAddName = 25,
  cmdAddDialog = 26,
  cmdDisplayDialog = 27,
  cmdClearDialog = 28,
  cmdIntensityIn = 30,
  cmdIntensityOut = 31,
};

// One host command: where the engine finds it, its exact name, what runs it (nullptr: it does nothing),
// which argument (1-based) names a bitmap file (0: none), and whether it waits for the player's input.
struct THostCommand {
  int32_t Position = 0;
  const char* Name = "";
  int32_t (*Handler)(const TExcuteCommandParam& Param) = nullptr;
  int BitmapArgument = 0;
  bool Waits = false;
};

// One host condition, at the position of its row: its exact name and its comparison of Values[1] with
// Values[2].
struct THostCondition {
  const char* Name = "";
  bool (*Holds)(int32_t A, int32_t B) = nullptr;
};

// Every host command, one row each in the order of their positions; positions without a row are empty
// slots. The engine's name list, HostCommand's dispatch and the lint's checks all come from these rows.
extern const std::span<const THostCommand> HostCommands;
extern const std::span<const THostCondition> HostConditions;
// The row of the command at Position, or nullptr for an empty slot or a position beyond the table.
const THostCommand* FindHostCommand(int32_t Position);

// The names as the engine takes them: commands at their positions (empty slots keep their place, 32 in
// all) and the 5 conditions.
extern const std::vector<std::string> HostCommandNames;
extern const std::vector<std::string> HostConditionNames;

extern TVEK* ScriptEngine;
extern TRect DialogClip;
extern std::string DialogName;
extern std::string DialogText;

// The engine's command callback: switches on Param.Command; the result reaches brackets only.
int32_t HostCommand(TExcuteCommandParam& Param);
// The engine's condition callback: compares Values[1] with Values[2]; an unknown index is false.
bool HostCondition(TExcuteCommandParam& Param);

// Unit start-up: creates ScriptEngine with the host's callbacks and tables (HasDescription false).
void InitializeVEKMain();
// Unit shut-down: disposes of ScriptEngine, then clears the dialog texts and the dialog clip.
void FinalizeVEKMain();
