// The authors' loop: the page a run starts at (every wait before it ends at once) and the count of pages.
#pragma once

#include <cstdint>
#include <string>

#include "host/reader/WaitPolicy.h"

class TPages {
 public:
  // The page a run starts at: the waits before the Page-th one end at once, as do the fades before it.
  // Page 1 (the default) plays normally.
  void SetStartPage(int64_t Page);
  int64_t StartPage() const { return Start; }
  // The number of the page shown now: the number of the wait under way, else of the next wait.
  int64_t CurrentPage() const;
  // Called at the start of every run: counts the waits afresh.
  void Begin();
  // A run resumes at a saved page: its wait is page Page of the script (0: a save that does not know,
  // whose page then counts as the first).
  void ResumeAt(int64_t Page);
  // Called by every wait for input when it begins, and EndWait when it ends.
  void BeginWait();
  void EndWait();
  // True while the run is still before its start page: fades show their last frame only.
  bool BeforeStartPage() const;
  // Called when a run ends (its end, "halt program"): says on standard error when it ended before its
  // start page, which was then past the script's end.
  void SayIfStartPagePassed() const;

  // A reload (F8) is to come back to the page shown now: the next run starts there.
  void Reloaded();
  // A reload is to come back to page Page of the script (0: a page not known, the start, which the
  // notice says).
  void ReloadAt(int64_t Page);
  // The reader loads a save: its page shows, whatever start page a reload or --page left.
  void Loading();
  // The notice of a reload made by F8, once, when there is one to show: "Reloaded at page N" when the run
  // has come back to the page (AtEnd false: a wait of the start page has begun), or at the run's end when
  // it ended before that page. Empty otherwise.
  std::string TakeReloadNotice(bool AtEnd);

 private:
  friend class TStartPagePolicy;
  int64_t Start = 1;
  int64_t WaitsBegun = 0;  // in this run
  bool InWait = false;
  bool ReloadPending = false;  // by F8, and the notice not shown yet
  bool Counted = true;         // the count is from the script's start (not from an older save's page)
  bool ReloadFromStart = false;
};

// The first wait policy: the waits before the start page end before they begin, and the fades before it
// show their last frame only.
class TStartPagePolicy : public TWaitPolicy {
 public:
  explicit TStartPagePolicy(const TPages& Pages) : Pages(Pages) {}
  TWaitVerdict Ask(const TWaitMoment& Moment) override;

 private:
  const TPages& Pages;
};
