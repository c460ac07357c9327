// The reader's aids beside the player: self-voicing (V) and text out (Ctrl+C, the text log), fed by the
// page-shown listeners and the wait policies, and offered the window's keys before the player.
#pragma once

#include <memory>
#include <string>

#include "host/reader/ScreenWatch.h"
#include "host/reader/TextOut.h"
#include "host/reader/Voicing.h"
#include "platform/Window.h"

class TPlayer;
class TSettings;

class TReading : public TWindowEvents {
 public:
  // Hooks itself into Player: its page listeners, its wait policies and its window's events (which it
  // passes on to the player's window part). Settings (may be null) must outlive it.
  TReading(TPlayer& Player, TVoicing::TConnect Connect, TSettings* Settings);
  ~TReading() override;
  TReading(const TReading&) = delete;
  TReading& operator=(const TReading&) = delete;

  TVoicing Voicing;
  TTextOut TextOut;

  // V and Ctrl+C are taken here; every other key, and Ctrl itself, goes on to the player.
  void KeyDown(uint16_t Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button) override;
  void CloseRequested() override;
  bool Idle() override;
  void MouseWheel(int Steps) override;
  void MouseMoved(int X, int Y) override;
  void PadButton(TPadButton Button, bool Down) override;

 private:
  void Notify(const std::string& Message);
  // A screen of the player's was drawn: its name when it opened, and its item when that changed.
  void ScreenDrawn();

  TPlayer& Player;
  int Listener = 0;
  TScreenWatch Screens;
};
