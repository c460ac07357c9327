// The player's window for tools, without a screen.
#pragma once

#include <cstdio>

#include "host/Player.h"
#include "platform/MemoryWindow.h"

// The player for tools, without a screen: on an in-memory window system, its start timer off (the tool
// runs the script itself), and every wait for input ended by a synthetic left click. Diagnostics: where
// the engine's complaints and the debug commands go (nullptr: nowhere).
class THeadlessWindow {
 public:
  explicit THeadlessWindow(std::FILE* Diagnostics = nullptr);
  TMemoryWindow Window;
  TPlayer Player;
};
