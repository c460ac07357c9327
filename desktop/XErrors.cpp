// The one X error the player lets pass, in a file of its own: Xlib's headers define names (None, Window,
// Status) that the rest of the platform layer uses for its own.
#include "desktop/XErrors.h"

#ifdef VEK_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

XErrorHandler PreviousHandler = nullptr;

// SDL wakes its own waits with an event sent to the window over a second connection to the X server. One
// sent just before the window is destroyed may reach the server after it, and the BadWindow it earns comes
// back when SDL closes that connection at the end, where Xlib's default handler would end the player with
// status 1 instead of 0. That error alone passes; every other goes on to the handler before.
int OnXError(Display* Connection, XErrorEvent* Error) {
  if (Error->error_code == BadWindow && Error->request_code == X_SendEvent) return 0;
  return PreviousHandler != nullptr ? PreviousHandler(Connection, Error) : 0;
}

}  // namespace

void LetLateWakeUpsPass() {
  static const bool Installed = [] {
    PreviousHandler = XSetErrorHandler(OnXError);
    return true;
  }();
  (void)Installed;
}
#else
void LetLateWakeUpsPass() {}
#endif
