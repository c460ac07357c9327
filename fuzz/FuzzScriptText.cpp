// Fuzz target: any bytes as a script file through the step that makes LF and UTF-8 scripts readable, and
// the messages that describe what it did; what the step promises is checked on every input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/Cp949.h"
#include "text/ScriptText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Original(reinterpret_cast<const char*>(Data), Size);
  std::string Text = Original;
  const TScriptTextReport Report = MakeScriptText(Text);
  volatile size_t Length = Report.Summary().size() + Report.CanonicalCommand("Main.Vek").size() +
                           Report.UnconvertibleMessage().size() + Report.LoneLineFeedMessage().size() +
                           Text.size();
  (void)Length;
  // A file read as CP949 keeps its bytes (line feeds alone aside); one that is CP949 is never converted.
  if (!Report.Utf8 && !Report.LineFeeds && Text != Original) std::abort();
  if (!Report.ByteOrderMark && IsCp949Text(Original) && Report.Utf8) std::abort();
  if (Report.Ambiguous && (Report.Utf8 || !Report.CanonicalCommand("Main.Vek").empty())) std::abort();
  // Bounded whatever the input: a few characters kept, the rest counted.
  if (Report.Unconvertible.size() > MaxUnconvertibleKept ||
      Report.UnconvertibleCount < Report.Unconvertible.size())
    std::abort();
  if (!std::is_sorted(Report.LoneLineFeedLines.begin(), Report.LoneLineFeedLines.end()) ||
      std::adjacent_find(Report.LoneLineFeedLines.begin(), Report.LoneLineFeedLines.end()) !=
          Report.LoneLineFeedLines.end())
    std::abort();
  return 0;
}
