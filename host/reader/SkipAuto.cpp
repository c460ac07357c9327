// Skip, auto-advance and the open screen's hold.
#include "host/reader/SkipAuto.h"

#include "engine/Syntax.h"
#include "host/reader/Actions.h"

uint64_t AutoDelay(TWaitKind Kind, std::string_view Cp949Text) {
  if (Kind != TWaitKind::Dialog) return AutoPageMilliseconds;
  const std::string_view Text = Trim(Cp949Text);
  uint64_t Characters = 0;
  for (size_t I = 0; I < Text.size(); I += static_cast<unsigned char>(Text[I]) >= 128 ? 2 : 1) ++Characters;
  return AutoPageMilliseconds + AutoCharacterMilliseconds * Characters;
}

TWaitVerdict TScreenPolicy::Ask(const TWaitMoment&) {
  return State.ScreenOpen ? TWaitVerdict::Hold : TWaitVerdict::NoSay;
}

bool TSkipPolicy::Skipping() {
  const bool Held = Requested || ActionHeld(TAction::Skip, Window);  // Ctrl, a controller's button
  if (!Held) Blocked = false;
  bool Skip = !State.ScreenOpen && Held && !Blocked;
  if (Skip && State.Waiting && !Seen.SkipUnseen() && !Seen.Seen(State.WaitLine)) {
    Blocked = true;
    Skip = false;
  }
  if (Skip != MarkerShown) {
    MarkerShown = Skip;
    MarkerChanged = true;
    Redraw();
  }
  return Skip;
}

void TSkipPolicy::RunEnded() {
  Blocked = false;
  if (MarkerShown) {
    MarkerShown = false;
    Redraw();
  }
}

TWaitVerdict TSkipPolicy::Ask(const TWaitMoment& Moment) {
  if (Moment.Beginning || !Skipping()) return TWaitVerdict::NoSay;
  if (!Moment.Fade) Passed = true;
  return TWaitVerdict::EndNow;
}

std::optional<uint64_t> TSkipPolicy::WakeAt(const TWaitMoment& Moment) {
  // The marker changed after the window last drew: the loop goes round once more to show it before any
  // sleep, or the page would wait under a marker of skip that is no longer on.
  if (MarkerChanged) {
    MarkerChanged = false;
    return Moment.Now;
  }
  // Skip's key held alone, not long enough yet: the loop looks again when it will have been.
  if (const std::optional<uint64_t> From = ActionHeldFrom(TAction::Skip, Window); From && *From > Moment.Now)
    return From;
  return std::nullopt;
}

void TAutoPolicy::Toggle() {
  Enabled = !Enabled;
  Restart();
}

bool TAutoPolicy::Stop() {
  const bool Was = Enabled;
  Enabled = false;
  return Was;
}

void TAutoPolicy::PageBegun(TWaitKind Kind, std::string_view Cp949Text) {
  Delay = AutoDelay(Kind, Kind == TWaitKind::Dialog ? Cp949Text : std::string_view());
  Restart();
}

TWaitVerdict TAutoPolicy::Ask(const TWaitMoment& Moment) {
  if (Moment.Beginning || Moment.Fade || !Enabled || Moment.Now < Due) return TWaitVerdict::NoSay;
  return Policies.AutoAdvanceHeld(Moment) ? TWaitVerdict::NoSay : TWaitVerdict::EndNow;
}

std::optional<uint64_t> TAutoPolicy::WakeAt(const TWaitMoment& Moment) {
  // Once its time has passed, auto-advance waits for whatever holds it, which wakes the wait itself.
  if (!Enabled || State.ScreenOpen || Moment.Now >= Due) return std::nullopt;
  return Due;
}
