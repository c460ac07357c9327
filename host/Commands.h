// The host commands, one function each on the player; HostCommand dispatches to them.
#pragma once

#include <cstdint>

#include "engine/VEKUnit.h"

class TPlayer;  // host/Player.h

// "debug value" and "debug string": said on the player's diagnostics (Display.cpp); both give 0.
int32_t DebugValue(TPlayer& Player, const TExcuteCommandParam& Param);
int32_t DebugString(TPlayer& Player, const TExcuteCommandParam& Param);

// "halt program": closes the window, which ends the process (never returns normally).
void HaltProgram(TPlayer& Player);

// Display and bitmaps (Display.cpp).
void InitDisplay(TPlayer& Player);
void OpenDisplay(TPlayer& Player, const TExcuteCommandParam& Param);
void LoadBackGround(TPlayer& Player, const TExcuteCommandParam& Param);
void DrawBitmap(TPlayer& Player, const TExcuteCommandParam& Param);
void RefreshBackGround(TPlayer& Player);
void Print(TPlayer& Player, const TExcuteCommandParam& Param);

// The dialog box (DialogCommands.cpp).
void SetDialogClip(TPlayer& Player, const TExcuteCommandParam& Param);
void PressAnyKey(TPlayer& Player);
void AddName(TPlayer& Player, const TExcuteCommandParam& Param);
void AddDialog(TPlayer& Player, const TExcuteCommandParam& Param);
void DisplayDialog(TPlayer& Player);
void ClearDialog(TPlayer& Player);

// Fades and shading (Effects.cpp).
void ShadeBitmap(TPlayer& Player, const TExcuteCommandParam& Param);
void IntensityIn(TPlayer& Player);
void IntensityOut(TPlayer& Player);
