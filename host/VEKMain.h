// The host unit: the one engine, the host's command and condition tables and callbacks, the dialog state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/VEKUnit.h"
#include "platform/Rect.h"  // TRect, shared with the drawing surface

// The 32 command names at their fixed positions (empty slots keep their place) and the 5 condition names.
extern const std::vector<std::string> HostCommandNames;
extern const std::vector<std::string> HostConditionNames;

// Positions in HostCommandNames.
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
