// The frame pacer's schedule and the process's clock.
#include "platform/FramePacer.h"

#include <algorithm>
#include <thread>

TClock::TTime TSteadyClock::Now() { return std::chrono::steady_clock::now(); }

void TSteadyClock::SleepUntil(TTime Moment) { std::this_thread::sleep_until(Moment); }

TFramePacer::TFramePacer(TClock& Clock, int RefreshRate) : Clock(Clock) { SetRefreshRate(RefreshRate); }

void TFramePacer::SetRefreshRate(int RefreshRate) {
  const int Hertz = RefreshRate <= 0 ? DefaultRefreshRate : std::min(RefreshRate, 1000);
  // Whole nanoseconds, rounded down: 60 Hz gives 16,666,666.
  FPeriod = std::chrono::nanoseconds(std::chrono::seconds(1)) / Hertz;
}

TClock::TTime TFramePacer::WaitForSlot() {
  TClock::TTime Now = Clock.Now();
  // With a 10 ms period and a slot at 100, arriving at 104 goes at once and leaves the next slot
  // at 110; arriving at 110 restarts the schedule, so the next is 120.
  if (!Slot || Now >= *Slot + FPeriod) {
    Slot = Now;
  } else if (Now < *Slot) {
    Clock.SleepUntil(*Slot);
    // Keeps the returned moment from preceding the slot.
    Now = std::max(Clock.Now(), *Slot);
  }
  const TClock::TTime Going = Now;
  *Slot += FPeriod;
  return Going;
}
