// The authors' loop: the start page and the count of pages.
#include "host/Pages.h"

#include <cstdio>

#include "base/Words.h"

// Counts a run's waits against the page it is to start at. Begin clears the count but keeps Start,
// so a start page set by a reload holds for the next run. BeginWait has to come before the policy
// is asked, because InWait stays false for a wait numbered below Start and the policy ends such a
// wait at once.
void TPages::SetStartPage(int64_t Page) { Start = Page < 1 ? 1 : Page; }

// During a wait its page is shown; between two waits the next page is being drawn.
int64_t TPages::CurrentPage() const { return InWait ? WaitsBegun : WaitsBegun + 1; }

void TPages::Begin() {
  WaitsBegun = 0;
  InWait = false;
  Counted = true;
}

void TPages::ResumeAt(int64_t Page) {
  Counted = Page > 0;
  WaitsBegun = Counted ? Page - 1 : 0;
  InWait = false;
}

void TPages::BeginWait() {
  ++WaitsBegun;
  InWait = WaitsBegun >= Start;
}

void TPages::EndWait() { InWait = false; }

// With Start 3 this is true until the second wait begins, so the fades leading into page 3 play in
// full.
bool TPages::BeforeStartPage() const { return WaitsBegun + 1 < Start; }

void TPages::SayIfStartPagePassed() const {
  if (!BeforeStartPage()) return;
  std::fprintf(stderr, "vek: page %lld is past the end of the script, which ended at page %lld\n",
               static_cast<long long>(Start), static_cast<long long>(CurrentPage()));
}

void TPages::Reloaded() {
  // After a load of a save that did not know its page, the count is not the script's: the run starts over.
  ReloadAt(Counted ? CurrentPage() : 0);
}

void TPages::ReloadAt(int64_t Page) {
  ReloadFromStart = Page <= 0;
  SetStartPage(Page);
  ReloadPending = true;
}

void TPages::Loading() {
  Start = 1;
  ReloadPending = ReloadFromStart = false;
}

std::string TPages::TakeReloadNotice(bool AtEnd) {
  if (!ReloadPending || (!AtEnd && !InWait)) return {};
  ReloadPending = false;
  if (ReloadFromStart) {
    ReloadFromStart = false;
    return Tr(
        "Reloaded at the start: the save loaded before was made by an older vek, which did not note "
        "its page");
  }
  if (AtEnd) return Filled(Tr("Reloaded; the story now ends before page {1}"), {std::to_string(Start)});
  return Filled(Tr("Reloaded at page {1}"), {std::to_string(WaitsBegun)});
}

TWaitVerdict TStartPagePolicy::Ask(const TWaitMoment& Moment) {
  if (Moment.Fade) return Pages.BeforeStartPage() ? TWaitVerdict::EndNow : TWaitVerdict::NoSay;
  return Moment.Beginning && !Pages.InWait ? TWaitVerdict::EndNow : TWaitVerdict::NoSay;
}
