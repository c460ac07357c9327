// The history of the pages read.
#include "host/reader/History.h"

#include <string>

#include "engine/Syntax.h"
#include "engine/VEKUnit.h"

void THistory::Add(std::string_view Name, std::string_view Text) {
  Text = Trim(Text);
  Kept.push_back({std::string(Name.substr(0, CutLength(Name, SaveShortTextLimit))),
                  std::string(Text.substr(0, CutLength(Text, SaveDialogLimit)))});
  if (Kept.size() > HistoryLimit) Kept.erase(Kept.begin());
}
