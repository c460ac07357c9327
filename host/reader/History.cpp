// The history of the pages read.
#include "host/reader/History.h"

#include <string>

#include "engine/Syntax.h"
#include "engine/VEKUnit.h"

// Trims the text and the printed lines, cuts them and the name to the lengths a save holds, and
// appends the result as the newest page.
void THistory::Add(std::string_view Name, std::string_view Text, std::string_view Printed) {
  Text = Trim(Text);
  Printed = Trim(Printed);
  Kept.push_back({std::string(Name.substr(0, CutLength(Name, SaveShortTextLimit))),
                  std::string(Text.substr(0, CutLength(Text, SaveDialogLimit))),
                  std::string(Printed.substr(0, CutLength(Printed, SaveDialogLimit)))});
  // Each call adds a single page, so removing the oldest one keeps a full history at HistoryLimit.
  if (Kept.size() > HistoryLimit) Kept.erase(Kept.begin());
}
