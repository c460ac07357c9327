// The help screen (F1): the player's actions as the table of actions lists them for the desktop.
#pragma once

#include "base/Bitmap.h"

// Draws the screen over all of Target.
void DrawHelpScreen(TBitmap& Target);
