// The player's window for tools, without a screen.
#pragma once

#include "host/MainUnit.h"
#include "platform/MemoryWindow.h"

// The window for tools, without a screen: Basic on an in-memory window system, its start timer off (the
// tool runs the script itself), and every wait for input ended by a synthetic left click.
class THeadlessWindow {
 public:
  THeadlessWindow();
  TMemoryWindow Window;
  TBasic Form;
};
