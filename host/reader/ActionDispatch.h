// The actions the reader's aids beside the player do themselves (the voice, the copy of the page), which
// the player's one dispatch (TPlayer::Perform, reader/ActionDispatch.cpp) hands to them.
#pragma once

#include "host/reader/Actions.h"

class TReaderAids {
 public:
  virtual ~TReaderAids() = default;
  // Action (the voice, the copy) was asked for; for an action that lasts (skip), On tells whether it
  // begins or ends, so that the copy knows the page it began on.
  virtual void Perform(TAction Action, bool On) = 0;
};
