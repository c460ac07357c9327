// Tells the page the look of the player's screens, so that its own boxes, notices and menu follow it; the
// desktop has nothing else to tell.
#include "host/reader/ScreenLook.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// clang-format off
EM_JS(void, VekScreenLook, (int Large, int HighContrast), {
  if (typeof VekPage === 'object' && VekPage.screenLook) VekPage.screenLook(Large !== 0, HighContrast !== 0);
});
// clang-format on

void ShowLookAround(const TScreenLook& Look) { VekScreenLook(Look.Large ? 1 : 0, Look.HighContrast ? 1 : 0); }
#else
void ShowLookAround(const TScreenLook&) {}
#endif
