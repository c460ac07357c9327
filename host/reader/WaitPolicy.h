// The wait policies: an ordered list asked at every turn of a wait for input and at every fade frame
// whether the wait ends now, holds, or is none of its business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/SaveGame.h"  // TWaitKind

// What a policy says about the wait or fade frame under way.
enum class TWaitVerdict {
  NoSay,   // the next policy in the list decides
  EndNow,  // the wait ends now (a fade shows its last frame)
  Hold,    // the wait goes on, whatever the policies after this one would say
};

// The wait or fade frame a policy is asked about.
struct TWaitMoment {
  bool Fade = false;                // a fade frame, not a wait for input
  TWaitKind Kind = TWaitKind::Key;  // the kind of the wait (for a fade: Key)
  int64_t Page = 0;                 // the page shown now, counted from 1 in the run
  uint64_t Now = 0;                 // the window's clock, in milliseconds
  // The wait is about to begin: nothing of it is shown yet. A policy that ends it now passes the page
  // unseen, as the start page passes the pages before it.
  bool Beginning = false;
};

class TWaitPolicy {
 public:
  virtual ~TWaitPolicy() = default;
  // Whether the wait ends now, holds, or this policy has no say. Asked at every turn of the wait's loop
  // (after the window's messages were handled) and once for every fade frame.
  virtual TWaitVerdict Ask(const TWaitMoment& Moment) = 0;
  // True while auto-advance must not turn the page yet (speech still speaking it, say).
  virtual bool HoldsAutoAdvance(const TWaitMoment& Moment) {
    (void)Moment;
    return false;
  }
  // When the wait's loop should look again without any event (on the window's clock); none: an event
  // will come, or the policy posts one to the window itself.
  virtual std::optional<uint64_t> WakeAt(const TWaitMoment& Moment) {
    (void)Moment;
    return std::nullopt;
  }
};

// The policies in the order they are asked; the list holds them, it does not own them.
class TWaitPolicies {
 public:
  // Adds Policy to the list (it must outlive the list, or be removed first), after every policy added
  // before it and before those added by AddLast.
  void Add(TWaitPolicy& Policy);
  // Adds Policy at the very end: the player's skip and auto-advance, which the policies before may hold.
  void AddLast(TWaitPolicy& Policy);
  // Takes Policy out of the list; nothing when it is not in it.
  void Remove(TWaitPolicy& Policy);

  // The first verdict other than NoSay, in the list's order; NoSay when no policy has a say.
  TWaitVerdict Ask(const TWaitMoment& Moment) const;
  // Whether any policy holds auto-advance.
  bool AutoAdvanceHeld(const TWaitMoment& Moment) const;
  // The earliest time a policy wants to be woken at, if any does.
  std::optional<uint64_t> WakeAt(const TWaitMoment& Moment) const;

 private:
  std::vector<TWaitPolicy*> Policies;
  size_t Last = 0;  // how many at the end came by AddLast
};
