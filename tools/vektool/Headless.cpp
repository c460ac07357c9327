// The player's window on an in-memory window system, for the tools.
#include "tools/vektool/Headless.h"

THeadlessWindow::THeadlessWindow() : Form(Window) {
  Form.Timer.SetEnabled(false);
  Window.OnWait = [](TMemoryWindow& Memory) { Memory.PostMouse(TMouseButton::Left); };
}
