// The reader's aids beside the player: self-voicing (V) and text out (Ctrl+C, the text log), fed by the
// page-shown listeners and the wait policies, and handed the voice's and the copy's actions by the
// player's one dispatch.
#pragma once

#include <memory>
#include <string>

#include "host/reader/ActionDispatch.h"
#include "host/reader/ScreenWatch.h"
#include "host/reader/TextOut.h"
#include "host/reader/Voicing.h"

class TPlayer;
class TSettings;

class TReading : public TReaderAids {
 public:
  // Hooks itself into Player: its page listeners, its wait policies and its aids. Settings (may be null)
  // must outlive it.
  TReading(TPlayer& Player, TVoicing::TConnect Connect, TSettings* Settings);
  ~TReading() override;
  TReading(const TReading&) = delete;
  TReading& operator=(const TReading&) = delete;

  TVoicing Voicing;
  TTextOut TextOut;

  // The voice on or off; the copy of the page (on the history screen, its chosen page); skip's begin and
  // end, which the copy keeps the page of.
  void Perform(TAction Action, bool On) override;

 private:
  void Notify(const std::string& Message);
  // A screen of the player's was drawn: its name when it opened, and its item when that changed.
  void ScreenDrawn();

  TPlayer& Player;
  int Listener = 0;
  TScreenWatch Screens;
};
