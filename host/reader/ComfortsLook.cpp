// The look of the player's screens (large text, high contrast): switched by the reader and remembered.
#include <cstdio>
#include <string>

#include "base/Printable.h"
#include "base/Words.h"
#include "host/Comforts.h"
#include "host/reader/ScreenLook.h"
#include "host/reader/Settings.h"

void TComforts::UseSettings(TSettings* Use) {
  Settings = Use;
  if (Settings != nullptr) Look = LookOf(*Settings);
  if (Settings != nullptr && !Settings->Problem().empty())
    Notify(
        Filled(Tr("Settings ignored: {1}. This run starts from the defaults and leaves that file as it is."),
               {Settings->Problem()}));
  HistoryView.Open();  // laid out again at its size, should it be open
  Window.ShowScreenLook(Look.Large, Look.HighContrast);
  Redraw();
}

void TComforts::ToggleLargeText() {
  Look.Large = !Look.Large;
  LookChanged(Look.Large ? Tr("Large text on") : Tr("Large text off"));
}

void TComforts::ToggleHighContrast() {
  Look.HighContrast = !Look.HighContrast;
  LookChanged(Look.HighContrast ? Tr("High contrast on") : Tr("High contrast off"));
}

void TComforts::LookChanged(const std::string& Said) {
  if (OpenScreen == TScreen::History) HistoryView.Open();  // laid out again in the new size
  Window.ShowScreenLook(Look.Large, Look.HighContrast);
  if (Settings != nullptr) {
    if (const std::string Why = Remember(*Settings, Look); !Why.empty())
      std::fputs(
          Filled(Tr("vek: the look of the player's screens is not remembered: {1}\n"), {Printable(Why)})
              .c_str(),
          stderr);
    else if (Stored)
      Stored();  // the page keeps its files in the browser's storage
  }
  // On a screen the new look shows itself; on the page the notice bar says what changed.
  if (OpenScreen == TScreen::None)
    Notify(Said);
  else
    Redraw();
}
