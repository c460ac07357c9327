// What a reader hears of the player's screens, told once for the desktop and the page.
#include "host/reader/ScreenWatch.h"

#include "host/Comforts.h"

TScreenChange TScreenWatch::Look(const TComforts& Comforts) {
  TScreenChange Change;
  Change.NoticeChanged = Comforts.Notice() != LastNotice;
  if (Change.NoticeChanged) LastNotice = Comforts.Notice();
  Change.Notice = LastNotice;
  Change.Screen = static_cast<int>(Comforts.Screen());
  Change.Opened = Change.Screen != LastScreen;
  LastScreen = Change.Screen;
  Change.Item = Comforts.ScreenItem();
  Change.ItemChanged = Change.Opened || Change.Item != LastItem;
  if (Change.ItemChanged) LastItem = Change.Item;
  return Change;
}
