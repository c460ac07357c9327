// The player's table of actions for the page (web/page/actions.js reads it once the player has loaded).
#include <emscripten.h>

#include <string>

#include "host/reader/Actions.h"

// The rows as JSON (ActionsJson), UTF-8; the text lives as long as the player.
extern "C" EMSCRIPTEN_KEEPALIVE const char* VekActions() {
  static const std::string Json = ActionsJson();
  return Json.c_str();
}
