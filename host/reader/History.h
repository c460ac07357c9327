// The history: the dialog pages read in this run, oldest first, as many as a save keeps.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "host/SaveGame.h"

// The dialog pages the history keeps (and a save with it).
inline constexpr size_t HistoryLimit = SaveHistoryLimit;

class THistory {
 public:
  // Keeps a page shown: its speaker and its text without the blanks at its ends, each cut to what a save
  // holds (longer ones come only from a script that builds them in a loop). The oldest page goes beyond
  // HistoryLimit.
  void Add(std::string_view Name, std::string_view Text, std::string_view Printed = {});
  void Clear() { Kept.clear(); }
  void DropLast() {
    if (!Kept.empty()) Kept.pop_back();
  }
  void Set(std::vector<THistoryPage> Pages) { Kept = std::move(Pages); }
  const std::vector<THistoryPage>& Pages() const { return Kept; }

 private:
  std::vector<THistoryPage> Kept;
};
