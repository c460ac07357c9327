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
  SetStartPage(CurrentPage());
  ReloadPending = true;
}

std::string TPages::TakeReloadNotice(bool AtEnd) {
  // Waits passed over leave InWait false, so the notice stays pending until a wait is held or the
  // run ends.
  if (!ReloadPending || (!AtEnd && !InWait)) return {};
  ReloadPending = false;
  if (AtEnd) return Filled(Tr("Reloaded; the story now ends before page {1}"), {std::to_string(Start)});
  return Filled(Tr("Reloaded at page {1}"), {std::to_string(WaitsBegun)});
}

TWaitVerdict TStartPagePolicy::Ask(const TWaitMoment& Moment) {
  if (Moment.Fade) return Pages.BeforeStartPage() ? TWaitVerdict::EndNow : TWaitVerdict::NoSay;
  return Moment.Beginning && !Pages.InWait ? TWaitVerdict::EndNow : TWaitVerdict::NoSay;
}
