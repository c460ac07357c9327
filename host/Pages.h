// The authors' loop: starting at a given page (every wait before it ends at once) and reloading with F8.
#pragma once

#include <cstdint>
#include <string>

// The page a run starts at: the waits before the Page-th one end at once, as do the fades before it.
// Page 1 (the default) plays normally.
void SetStartPage(int64_t Page);
// The number of the page shown now: the number of the wait under way, else of the next wait.
int64_t CurrentPage();
// Called at the start of every run: counts the waits afresh.
void BeginPages();
// Called by every wait for input when it begins; true when it is to end at once. A wait that does not
// calls EndWait when it ends.
bool PassWait();
void EndWait();
// True while the run is still before its start page: fades show their last frame only.
bool BeforeStartPage();
// Called when a run ends (its end, "halt program"): says on standard error when it ended before its
// start page, which was then past the script's end.
void SayIfStartPagePassed();

// Thrown by F8 to end the run under way; the window catches it and runs the script anew. Not a
// std::exception, so that no handler for faults takes it.
struct TReloadRequest {};

// The notice of a reload made by F8, once, when there is one to show: "Reloaded at page N" when the run
// has come back to the page (AtEnd false: a wait of the start page has begun), or at the run's end when it
// ended before that page. Empty otherwise.
std::string TakeReloadNotice(bool AtEnd);

// F8: when the game's script loads without a fault, the run starts anew from the beginning and goes on
// to the page shown now; otherwise an error box says why and the run under way goes on. Running says
// whether a script run is under way (then the new run begins through TReloadRequest) or has ended.
void ReloadScript(bool Running);
