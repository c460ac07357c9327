// The history screen (F3, the wheel): the pages read, names on their own line, scrolled by keys and wheel.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Bitmap.h"
#include "host/SaveGame.h"
#include "host/reader/PageEvents.h"
#include "host/reader/ScreenLook.h"

// A history page in the translation the reader is shown; empty for none.
using THistoryTranslation = std::function<TTranslatedPage(const THistoryPage& Page)>;

class THistoryScreen {
 public:
  // Lines a notch of the wheel moves.
  static constexpr int WheelLines = 3;

  // The screen lays its lines out on Overlay, which it reads, in the reader's Look.
  THistoryScreen(const TBitmap& Overlay, const TScreenLook& Look) : Overlay(Overlay), Look(Look) {}

  // Opens on the pages: laid out at the next drawing, then shown from their end.
  void Open() { Top = -1; }
  // What a key did on the screen.
  enum class TKeyResult { Ignored, Moved, Close };
  TKeyResult Key(uint16_t Key);
  // Moves by Lines (down when positive); false when that turns past the end, which leaves the history,
  // as the wheel reads the pages onward to the page itself.
  bool Scroll(int Lines);
  // With Translate, each page's translation follows it, set apart by its colour.
  void Draw(TBitmap& Target, const std::vector<THistoryPage>& Pages,
            const THistoryTranslation& Translate = {});
  // The chosen page of Pages (those it was drawn with): the last one the view shows; null before the
  // screen was laid out or without pages.
  const THistoryPage* Chosen(const std::vector<THistoryPage>& Pages) const;
  // The history as the screen lays it out: one entry a line, CP949.
  const std::vector<std::string>& Lines() const { return Wrapped; }

 private:
  struct TLine {
    std::string Text;
    bool Name = false;
    int Page = -1;
    bool Translated = false;  // the history page it shows; -1 for the blank between two
  };
  int Visible() const;

  const TBitmap& Overlay;
  const TScreenLook& Look;
  std::vector<TLine> Laid;
  std::vector<std::string> Wrapped;
  int Top = 0;
};
