// The host's background as the commands draw and read it, and its translation's end.
#include "host/Host.h"

#include <memory>

#include "host/reader/Translation.h"

THost::THost(std::FILE* Diagnostics) : Diagnostics(Diagnostics) {}

THost::~THost() = default;

TBitmap& THost::Background() {
  if (!ScriptEngine->Background) ScriptEngine->Background = std::make_unique<TBitmap>();
  return *ScriptEngine->Background;
}

const TBitmap& THost::BackgroundOrEmpty() const {
  return ScriptEngine != nullptr && ScriptEngine->Background ? *ScriptEngine->Background : NoBackground;
}
