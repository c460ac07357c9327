// Fuzz target: any bytes as a script file through the step that makes LF and UTF-8 scripts readable, and
// the messages that describe what it did.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ScriptText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string Text(reinterpret_cast<const char*>(Data), Size);
  const TScriptTextReport Report = MakeScriptText(Text);
  volatile size_t Length = Report.Summary().size() + Report.CanonicalCommand("Main.Vek").size() +
                           Report.UnconvertibleMessage("Main.Vek").size() + Text.size();
  (void)Length;
  return 0;
}
