// The nearest-name search behind `vektool check`'s hints, shared with the tests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Text with ASCII letters in lower case and without blanks (bytes of 32 or less): the form in which near
// misses meet.
std::string Folded(std::string_view Text);

// Names longer than this (folded) are matched only ignoring case and blanks: the edit distance costs the
// product of two lengths, and a hostile script could otherwise make every hint cost that much.
inline constexpr size_t MaxGuessedLength = 48;

// A list of candidates folded once, for many searches among them: each search then costs what its own
// name costs, however long the candidates are (a label may be megabytes long).
class TNameIndex {
 public:
  explicit TNameIndex(std::vector<std::string> Candidates);
  // NearestName(Name, the candidates).
  std::string Nearest(std::string_view Name) const;
  // The place of the first candidate equal to Name ignoring case and blanks, found by hash; -1 when none.
  int FindFolded(std::string_view Name) const;
  const std::vector<std::string>& Names() const { return Candidates; }
  // The bytes folded so far, the candidates' and every searched name's: the work the searches did.
  size_t FoldedBytes() const { return Folds; }

 private:
  std::string Fold(std::string_view Text) const;

  std::vector<std::string> Candidates;
  std::vector<std::string> FoldedCandidates;
  std::unordered_map<std::string_view, int> FirstByFold;  // into FoldedCandidates
  mutable size_t Folds = 0;
};

// The candidate that Name most likely misspells. Case and blanks are ignored first (a candidate equal
// to Name then wins at once); otherwise the closest candidate by edit distance, a swap of two neighbours
// counting as one edit, provided the distance is at most a third of Name's length (rounded down) and Name
// is at most MaxGuessedLength bytes long folded. Ties go to the earlier candidate; empty candidates never
// match. Empty when nothing is that near.
std::string NearestName(std::string_view Name, const std::vector<std::string>& Candidates);
