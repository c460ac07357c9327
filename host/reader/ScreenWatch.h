// What a reader hears of the player's screens: each time the overlay is drawn afresh, the notice newly
// shown, the screen that opened (or closed) and the item under its selection when it changed. The desktop's
// voice and the page's live region and voice hear the same changes.
#pragma once

#include <string>

class TComforts;

// What changed since the last look.
struct TScreenChange {
  bool NoticeChanged = false;  // Notice is another than before (empty: the notice went)
  std::string Notice;
  int Screen = 0;            // TComforts::TScreen as a number (0: none)
  bool Opened = false;       // Screen is another than before
  bool ItemChanged = false;  // Opened, or the item under the selection is another
  std::string Item;          // that item (empty: none, or no screen)
};

class TScreenWatch {
 public:
  // Looks at Comforts as drawn now, against what the last look saw.
  TScreenChange Look(const TComforts& Comforts);

 private:
  int LastScreen = 0;
  std::string LastItem;
  std::string LastNotice;
};
