// `vektool check`: where the run can go, followed over the stored lines as the run loop takes them.
#pragma once

#include <vector>

#include "tools/vektool/CheckRules.h"

class TVEK;

// The findings of the run's way through the loaded Engine, from its first line with no gosub waiting: a
// subroutine that the main script runs on into without a gosub (at its label's line), and a "return"
// that it can reach so (where the player goes back to the first line and starts again).
std::vector<TFinding> CheckFlow(const TVEK& Engine);
