// vek --watch: the game reloaded as F8 reloads it whenever one of its scripts or bitmaps is saved.
#pragma once

#include <string_view>

#include "desktop/FolderWatch.h"

class TPlayer;  // host/Player.h

class TReloadOnSave {
 public:
  // Watches the working directory, the game's folder, and the folders below it. A saved script (*.Vek) or
  // bitmap (*.Bmp), in any letter case, reloads the game at the page shown, through the window's thread,
  // once the files have been quiet for QuietMilliseconds. A folder that cannot be watched is a
  // TRunTimeFault.
  explicit TReloadOnSave(TPlayer& Player, int QuietMilliseconds = 200);

  // Whether a saved file of this name reloads the game.
  static bool Reloads(std::string_view Name);

 private:
  TFolderWatch Watch;
};
