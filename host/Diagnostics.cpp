// The player's diagnostics on standard error: the engine's complaints, merged, and the debug commands.
#include "host/Diagnostics.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include "base/Diagnostic.h"
#include "base/Words.h"
#include "engine/Messages.h"
#include "host/ScriptFile.h"
#include "text/Cp949.h"

namespace {

// Says "FILE:LINE: SEVERITY: MESSAGE" at what the engine does now: the line being read while it loads,
// else the statement's.
void Say(std::FILE* To, const TVEK& Engine, std::string_view Severity, const std::string& Message) {
  const int32_t Line = Engine.Facts.ReadingLine > 0 ? Engine.Facts.ReadingLine : FileLineNumber(Engine);
  std::fputs((DiagnosticLine(Cp949ToUtf8(Engine.ScriptFileName), Line, Severity, Message) + "\n").c_str(),
             To);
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
    // In the player's language: the English twin's translation, the detail as the script wrote it.
    std::string Text = Cp949ToUtf8(EnglishMessage(Message, Detail));
    if (Row != nullptr) {
      Text = Tr(std::string_view(Row->English));
      if (const size_t At = Text.find("%s"); At != std::string::npos)
        Text.replace(At, 2, Cp949ToUtf8(MessageDetail(*Row, Message, Detail)));
    }
    Say(To, Engine, "warning", Full ? Text + " " + Tr("(said once for all the lines it concerns)") : Text);
  };
}

void SayDebugValue(const TVEK* Engine, std::FILE* To, const TExcuteCommandParam& Param) {
  if (To == nullptr || Engine == nullptr) return;
  const std::string Value = std::to_string(Param.Values[1]);
  const std::string& Text = Param.Texts[1];
  Say(To, *Engine, "debug value", Text == Value ? Value : Cp949ToUtf8(Text) + " = " + Value);
}

void SayDebugString(const TVEK* Engine, std::FILE* To, const TExcuteCommandParam& Param) {
  if (To == nullptr || Engine == nullptr) return;
  Say(To, *Engine, "debug string", Cp949ToUtf8(Param.Texts[1]));
}
