// The host commands, one function each on the host (host/Host.h); HostCommand dispatches to them.
#pragma once

#include <cstdint>

#include "engine/VEKUnit.h"

class THost;  // host/Host.h

// "debug value" and "debug string": said on the host's diagnostics (Display.cpp); both give 0.
int32_t DebugValue(THost& Host, const TExcuteCommandParam& Param);
int32_t DebugString(THost& Host, const TExcuteCommandParam& Param);

// "halt program": closes the window, which ends the process (never returns normally).
void HaltProgram(THost& Host);

// Display and bitmaps (Display.cpp).
void InitDisplay(THost& Host);
void OpenDisplay(THost& Host, const TExcuteCommandParam& Param);
void LoadBackGround(THost& Host, const TExcuteCommandParam& Param);
void DrawBitmap(THost& Host, const TExcuteCommandParam& Param);
void RefreshBackGround(THost& Host);
void Print(THost& Host, const TExcuteCommandParam& Param);

// The dialog box (DialogCommands.cpp).
void SetDialogClip(THost& Host, const TExcuteCommandParam& Param);
void PressAnyKey(THost& Host);
void AddName(THost& Host, const TExcuteCommandParam& Param);
void AddDialog(THost& Host, const TExcuteCommandParam& Param);
void DisplayDialog(THost& Host);
void ClearDialog(THost& Host);

// Fades and shading (Effects.cpp).
void ShadeBitmap(THost& Host, const TExcuteCommandParam& Param);
void IntensityIn(THost& Host);
void IntensityOut(THost& Host);
