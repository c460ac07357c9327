// The player's window on an in-memory window system, for the tools.
#include "tools/vektool/Headless.h"

THeadlessWindow::THeadlessWindow(std::FILE* Diagnostics) : Player(Window, Diagnostics) {
  Player.Form.Timer.SetEnabled(false);
  Window.OnWait = [](TMemoryWindow& Memory) { Memory.PostMouse(TMouseButton::Left); };
}
