// The nearest-name search: names folded for case and blanks, then a bounded edit distance.
#include "tools/vektool/NearestName.h"

#include <algorithm>

#include "engine/Syntax.h"

// Text with ASCII letters in lower case and without blanks: the form in which near misses meet.
std::string Folded(std::string_view Text) {
  std::string Out;
  for (char Ch : Text) {
    if (IsBlank(Ch)) continue;
    Out.push_back(Ch >= 'A' && Ch <= 'Z' ? static_cast<char>(Ch - 'A' + 'a') : Ch);
  }
  return Out;
}

namespace {

// Edit distance in bytes where inserting, deleting, changing a byte and swapping two neighbours each
// cost one.
size_t EditDistance(std::string_view A, std::string_view B) {
  std::vector<size_t> Before(B.size() + 1), Previous(B.size() + 1), Current(B.size() + 1);
  for (size_t J = 0; J <= B.size(); ++J) Previous[J] = J;
  for (size_t I = 1; I <= A.size(); ++I) {
    Current[0] = I;
    for (size_t J = 1; J <= B.size(); ++J) {
      const size_t Change = A[I - 1] == B[J - 1] ? 0 : 1;
      Current[J] = std::min({Previous[J] + 1, Current[J - 1] + 1, Previous[J - 1] + Change});
      if (I > 1 && J > 1 && A[I - 1] == B[J - 2] && A[I - 2] == B[J - 1])
        Current[J] = std::min(Current[J], Before[J - 2] + 1);
    }
    std::swap(Before, Previous);
    std::swap(Previous, Current);
  }
  return Previous[B.size()];
}
}  // namespace

TNameIndex::TNameIndex(std::vector<std::string> Names) : Candidates(std::move(Names)) {
  FoldedCandidates.reserve(Candidates.size());
  for (const std::string& Candidate : Candidates) FoldedCandidates.push_back(Fold(Candidate));
  for (size_t I = 0; I < Candidates.size(); ++I)
    if (!Candidates[I].empty()) FirstByFold.try_emplace(FoldedCandidates[I], static_cast<int>(I));
}

std::string TNameIndex::Fold(std::string_view Text) const {
  Folds += Text.size();
  return Folded(Text);
}

int TNameIndex::FindFolded(std::string_view Name) const {
  const auto Found = FirstByFold.find(Fold(Name));
  return Found == FirstByFold.end() ? -1 : Found->second;
}

std::string TNameIndex::Nearest(std::string_view Name) const {
  const std::string Wanted = Fold(Name);
  if (Wanted.empty()) return {};
  if (Wanted.size() > MaxGuessedLength) {
    const auto Found = FirstByFold.find(Wanted);
    return Found == FirstByFold.end() ? std::string() : Candidates[static_cast<size_t>(Found->second)];
  }
  // Names of one or two bytes are all one edit apart from each other: only case and blanks count there.
  const size_t Limit = Wanted.size() / 3;
  const std::string* Best = nullptr;
  size_t BestDistance = Limit + 1;
  for (size_t I = 0; I < Candidates.size(); ++I) {
    if (Candidates[I].empty()) continue;
    // The distance is at least the difference in length, so most far candidates cost no table.
    const std::string& Other = FoldedCandidates[I];
    const size_t Longer = std::max(Wanted.size(), Other.size());
    if (Longer - std::min(Wanted.size(), Other.size()) >= BestDistance) continue;
    const size_t Distance = EditDistance(Wanted, Other);
    if (Distance == 0) return Candidates[I];
    if (Distance < BestDistance) {
      Best = &Candidates[I];
      BestDistance = Distance;
    }
  }
  return Best != nullptr ? *Best : std::string();
}

std::string NearestName(std::string_view Name, const std::vector<std::string>& Candidates) {
  return TNameIndex(Candidates).Nearest(Name);
}
