// The player's diagnostics on standard error: the engine's complaints, merged, and the debug commands.
#include "host/Diagnostics.h"

#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "base/Printable.h"
#include "engine/Messages.h"
#include "host/ScriptFile.h"
#include "platform/Cp949.h"

namespace {

// "FILE:LINE: " of what the engine does now: the line being read while it loads, else the statement's.
std::string Place(const TVEK& Engine) {
  const int32_t Line = Engine.Facts.ReadingLine > 0 ? Engine.Facts.ReadingLine : FileLineNumber(Engine);
  return Cp949ToUtf8(Engine.ScriptFileName) + (Line > 0 ? ":" + std::to_string(Line) : std::string()) + ": ";
}

// One line, its script texts and names escaped where they hold control characters.
void Say(std::FILE* To, const std::string& Line) {
  std::fputs((Printable(std::string_view(Line).substr(0, Line.size() - 1)) + "\n").c_str(), To);
  std::fflush(To);
}

}  // namespace

void WatchEngine(TVEK& Engine, std::FILE* To) {
  // What has been said for this engine: (message, detail or "", line or 0).
  auto Said = std::make_shared<std::set<std::tuple<std::string, std::string, int32_t>>>();
  Engine.ErrorObserver = [&Engine, Said, To](const std::string& Message, const std::string& Detail) {
    if (To == nullptr) return;
    const TEnglishMessage* Row = FindEnglishMessage(Message);
    const bool Loading = Engine.Facts.ReadingLine > 0;
    const bool Full = Row != nullptr && Row->TableFull;
    const int32_t Line = Loading || Full ? 0 : FileLineNumber(Engine);
    if (!Said->emplace(Message, Full ? std::string() : Detail, Line).second) return;
    Say(To, Place(Engine) + "warning: " + Cp949ToUtf8(EnglishMessage(Message, Detail)) +
                (Full ? " (said once for all the lines it concerns)" : "") + "\n");
  };
}

void SayDebugValue(const TVEK* Engine, std::FILE* To, const TExcuteCommandParam& Param) {
  if (To == nullptr || Engine == nullptr) return;
  const std::string Value = std::to_string(Param.Values[1]);
  const std::string& Text = Param.Texts[1];
  Say(To,
      Place(*Engine) + "debug value: " + (Text == Value ? Value : Cp949ToUtf8(Text) + " = " + Value) + "\n");
}

void SayDebugString(const TVEK* Engine, std::FILE* To, const TExcuteCommandParam& Param) {
  if (To == nullptr || Engine == nullptr) return;
  Say(To, Place(*Engine) + "debug string: " + Cp949ToUtf8(Param.Texts[1]) + "\n");
}
