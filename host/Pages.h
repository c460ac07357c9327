// The authors' loop: the page a run starts at (every wait before it ends at once) and the count of pages.
#pragma once

#include <cstdint>
#include <string>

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
  // Called by every wait for input when it begins; true when it is to end at once. A wait that does not
  // calls EndWait when it ends.
  bool PassWait();
  void EndWait();
  // True while the run is still before its start page: fades show their last frame only.
  bool BeforeStartPage() const;
  // Called when a run ends (its end, "halt program"): says on standard error when it ended before its
  // start page, which was then past the script's end.
  void SayIfStartPagePassed() const;

  // A reload (F8) is to come back to the page shown now: the next run starts there.
  void Reloaded();
  // The notice of a reload made by F8, once, when there is one to show: "Reloaded at page N" when the run
  // has come back to the page (AtEnd false: a wait of the start page has begun), or at the run's end when
  // it ended before that page. Empty otherwise.
  std::string TakeReloadNotice(bool AtEnd);

 private:
  int64_t Start = 1;
  int64_t WaitsBegun = 0;  // in this run
  bool InWait = false;
  bool ReloadPending = false;  // by F8, and the notice not shown yet
};
