// Actions asked for by the page's menu or a game controller, handled as the key that asks for each would be.
#pragma once

#include "host/reader/Actions.h"

class TBasic;     // host/MainUnit.h
class TComforts;  // host/Comforts.h

// Performs Action as its key or click would (the menu, on the player's side, is its help screen). An
// action the player has no part in (the page's own, one without a key yet) does nothing.
void PerformAction(TBasic& Form, TComforts& Comforts, TAction Action);
// The page's action number Index (its row in the table); any other number does nothing. On false ends an
// action that lasts (skip), which On true begins.
void PerformActionNumber(TBasic& Form, TComforts& Comforts, int Index, bool On);
// A game controller's button: on one of the player's screens the D-pad moves as the arrow keys, A chooses
// as Enter, B goes back as Escape and the shoulders turn pages as Page Up and Page Down; elsewhere the
// button's action of the table. A held button's action (skip) lasts while it is held (ActionHeld).
void PadButtonPressed(TBasic& Form, TComforts& Comforts, TPadButton Button, bool Down);
