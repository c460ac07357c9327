// The help screen (F1): the player's actions as the table of actions lists them for the desktop (for the
// page in the page), in the reader's language and look; larger text that does not fit scrolls.
#pragma once

#include "base/Bitmap.h"
#include "host/reader/Actions.h"
#include "host/reader/ScreenLook.h"

// Where the help screen stands: the first row it shows (kept within the rows as it draws), how many rows
// it showed, and whether it has more than it can show at once.
struct THelpView {
  int Top = 0;
  int Shown = 0;
  bool Scrolls = false;
};

// Draws the screen over all of Target, with the lines of Place.
void DrawHelpScreen(TBitmap& Target, const TScreenLook& Look, THelpView& View, TActionPlace Place);
