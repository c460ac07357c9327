// Tells the page the look of the player's screens, so that its own boxes, notices and menu follow it, and
// whether auto-advance and skip unread are on, for its menu; the desktop has nothing else to tell.
#include "host/reader/ScreenLook.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// clang-format off
EM_JS(void, VekScreenLook, (int Large, int HighContrast), {
  if (typeof VekPage === 'object' && VekPage.screenLook) VekPage.screenLook(Large !== 0, HighContrast !== 0);
});
EM_JS(void, VekSwitches, (int Auto, int SkipUnread), {
  if (typeof VekPage === 'object' && VekPage.switchesShown) VekPage.switchesShown(Auto !== 0, SkipUnread !== 0);
});
// clang-format on

void ShowLookAround(const TScreenLook& Look) { VekScreenLook(Look.Large ? 1 : 0, Look.HighContrast ? 1 : 0); }
void ShowSwitchesAround(bool Auto, bool SkipUnread) { VekSwitches(Auto ? 1 : 0, SkipUnread ? 1 : 0); }
#else
void ShowLookAround(const TScreenLook&) {}
void ShowSwitchesAround(bool, bool) {}
#endif
