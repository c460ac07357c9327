// The host commands that need the window or the picture, one function each; HostCommand dispatches to them.
#pragma once

#include <cstdint>

#include "engine/VEKUnit.h"

// "halt program": closes the window, which ends the process (never returns normally).
void HaltProgram();

// Display and bitmaps (Display.cpp).
void InitDisplay();
void OpenDisplay(const TExcuteCommandParam& Param);
void LoadBackGround(const TExcuteCommandParam& Param);
void DrawBitmap(const TExcuteCommandParam& Param);
void RefreshBackGround();
void Print(const TExcuteCommandParam& Param);

// The dialog box (Dialog.cpp).
void SetDialogClip(const TExcuteCommandParam& Param);
void PressAnyKey();
void AddName(const TExcuteCommandParam& Param);
void AddDialog(const TExcuteCommandParam& Param);
void DisplayDialog();
void ClearDialog();

// Fades and shading (Effects.cpp).
void ShadeBitmap(const TExcuteCommandParam& Param);
void IntensityIn();
void IntensityOut();
