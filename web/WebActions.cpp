// The player's table of actions for the page (web/page/actions.js reads it once the player has loaded), and
// its one look-up of a key, which the page asks before the key goes anywhere.
#include <emscripten.h>

#include <optional>
#include <string>

#include "host/reader/Actions.h"

// The rows as JSON (ActionsJson), UTF-8; the text lives as long as the player.
extern "C" EMSCRIPTEN_KEEPALIVE const char* VekActions() {
  static const std::string Json = ActionsJson();
  return Json.c_str();
}

// The row of the action a key going down asks for (ActionFor: "go on" for a key of the script's), with
// the modifiers held (each 0 or 1).
extern "C" EMSCRIPTEN_KEEPALIVE int VekActionForKey(int Key, int Shift, int Ctrl, int Alt) {
  const std::optional<TAction> Action =
      ActionFor(TInput::Key(static_cast<uint16_t>(Key), {Shift != 0, Ctrl != 0, Alt != 0}));
  return Action ? static_cast<int>(*Action) : -1;
}
