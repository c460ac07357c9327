// The page a line of a script leads to, for "Play from here": the page the player's --page would start at.
#pragma once

#include <cstdint>
#include <string>

struct TPageAt {
  int64_t Page = 1;      // what --page takes
  bool Reached = false;  // the run took the line; otherwise Page is past the run's last page
};

// Runs the script ScriptName of the game in the current folder as `vektool trace` does (every wait ended by
// a click, within the step budget of MaxSteps) until it is about to take a statement of FileLine (1-based),
// or of the nearest line below it that holds one: the page then is that of the next wait. A run that never
// gets there gives the page after its last one, with which the player plays to the end.
TPageAt FindPageAt(const std::string& ScriptName, int32_t FileLine, int64_t MaxSteps);
