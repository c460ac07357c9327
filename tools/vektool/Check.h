// `vektool check`: the nearest-name guess behind its hints, shared with the tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The candidate that Name most likely misspells. Case and blanks are ignored first (a candidate equal
// to Name then wins at once); otherwise the closest candidate by edit distance, a swap of two neighbours
// counting as one edit, provided the distance is at most a third of Name's length (rounded down). Ties
// go to the earlier candidate; empty candidates never match. Empty when nothing is that near.
std::string NearestName(std::string_view Name, const std::vector<std::string>& Candidates);
