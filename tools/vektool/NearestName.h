// The nearest-name search behind `vektool check`'s hints, shared with the tests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Text with ASCII letters in lower case and without blanks (bytes of 32 or less): the form in which near
// misses meet.
std::string Folded(std::string_view Text);

// Names longer than this (folded) are matched only ignoring case and blanks: the edit distance costs the
// product of two lengths, and a hostile script could otherwise make every hint cost that much.
inline constexpr size_t MaxGuessedLength = 48;

// The candidate that Name most likely misspells. Case and blanks are ignored first (a candidate equal
// to Name then wins at once); otherwise the closest candidate by edit distance, a swap of two neighbours
// counting as one edit, provided the distance is at most a third of Name's length (rounded down) and Name
// is at most MaxGuessedLength bytes long folded. Ties go to the earlier candidate; empty candidates never
// match. Empty when nothing is that near.
std::string NearestName(std::string_view Name, const std::vector<std::string>& Candidates);
