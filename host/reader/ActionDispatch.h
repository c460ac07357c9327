// Actions asked for by the page's menu or a game controller, handled as the key that asks for each would be.
#pragma once

#include "host/reader/Actions.h"

class TPlayer;  // host/Player.h

// Performs Action as its key or click does when no screen is open (the menu, on the player's side, is its
// help screen; quit, on a screen, goes back to the page). An action that lasts (skip), or one the player
// has no part in (the page's own, the reader's aids, one without a key yet), does nothing here.
void PerformAction(TPlayer& Player, TAction Action);
// Begins (On) or ends an action that lasts while its key is held: skip.
void HoldAction(TPlayer& Player, TAction Action, bool On);
// The page's action number Index (its row in the table); any other number does nothing. On false ends an
// action that lasts (skip), which On true begins.
void PerformActionNumber(TPlayer& Player, int Index, bool On);
// A game controller's button: on one of the player's screens the D-pad moves as the arrow keys, A chooses
// as Enter, B goes back as Escape and the shoulders turn pages as Page Up and Page Down; elsewhere the
// button's action of the table. A held button's action (skip) lasts while it is held (ActionHeld).
void PadButtonPressed(TPlayer& Player, TPadButton Button, bool Down);
