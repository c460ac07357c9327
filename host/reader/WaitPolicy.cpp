// The ordered list of wait policies.
#include "host/reader/WaitPolicy.h"

#include <algorithm>

// Keeps the policies in one vector with two runs, the AddLast ones at the back, and puts each
// question to a copy of it. Add inserts where the runs meet: with five entries and Last 2, the new
// one lands at index 3.
void TWaitPolicies::Add(TWaitPolicy& Policy) {
  Policies.insert(Policies.end() - static_cast<std::ptrdiff_t>(Last), &Policy);
}

void TWaitPolicies::AddLast(TWaitPolicy& Policy) {
  Policies.push_back(&Policy);
  ++Last;
}

void TWaitPolicies::Remove(TWaitPolicy& Policy) {
  const auto At = std::find(Policies.begin(), Policies.end(), &Policy);
  if (At == Policies.end()) return;
  // Counted before the erase, while the distance to the end still includes the policy itself: of
  // five entries with Last 2, index 3 gives 2 and lowers Last, index 2 gives 3 and does not.
  if (Policies.end() - At <= static_cast<std::ptrdiff_t>(Last)) --Last;
  Policies.erase(At);
}

TWaitVerdict TWaitPolicies::Ask(const TWaitMoment& Moment) const {
  // Copied: a policy may take itself (or another) out of the list while it is asked.
  for (TWaitPolicy* Policy : std::vector<TWaitPolicy*>(Policies))
    if (const TWaitVerdict Verdict = Policy->Ask(Moment); Verdict != TWaitVerdict::NoSay) return Verdict;
  return TWaitVerdict::NoSay;
}

bool TWaitPolicies::AutoAdvanceHeld(const TWaitMoment& Moment) const {
  const std::vector<TWaitPolicy*> Asked(Policies);
  return std::any_of(Asked.begin(), Asked.end(),
                     [&Moment](TWaitPolicy* Policy) { return Policy->HoldsAutoAdvance(Moment); });
}

std::optional<uint64_t> TWaitPolicies::WakeAt(const TWaitMoment& Moment) const {
  std::optional<uint64_t> Earliest;
  // No early stop here: a later policy may name an earlier time.
  for (TWaitPolicy* Policy : std::vector<TWaitPolicy*>(Policies))
    if (const std::optional<uint64_t> At = Policy->WakeAt(Moment); At && (!Earliest || *At < *Earliest))
      Earliest = At;
  return Earliest;
}
