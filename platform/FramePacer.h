// Paces the frames a window presents to the display's refresh, timed from the presents themselves.
#pragma once

#include <chrono>
#include <optional>

// Time as the pacer sees it: the process's monotonic clock, or a fake one in tests.
class TClock {
 public:
  using TTime = std::chrono::steady_clock::time_point;
  virtual ~TClock() = default;
  virtual TTime Now() = 0;
  // Returns at Moment or soon after; at once when Moment has passed.
  virtual void SleepUntil(TTime Moment) = 0;
};

class TSteadyClock : public TClock {
 public:
  TTime Now() override;
  void SleepUntil(TTime Moment) override;
};

// Refresh rate assumed when the display does not tell.
inline constexpr int DefaultRefreshRate = 60;

// Holds each present until one refresh period after the previous one, so that every frame of an animation
// stays on screen for a period, whatever the presentation path does about vertical sync. The slots follow
// a schedule (period after period), so that sleeps that overrun a little do not add up; a present that
// comes a period or more after its slot (the first after a wait, or one after a slow frame) goes at once
// and starts a new schedule, so that late frames are never hurried after it.
class TFramePacer {
 public:
  explicit TFramePacer(TClock& Clock, int RefreshRate = DefaultRefreshRate);
  // Hertz; 0 or less (unknown) counts as DefaultRefreshRate, more than 1000 as 1000.
  void SetRefreshRate(int RefreshRate);
  std::chrono::nanoseconds Period() const { return FPeriod; }
  // Call right before a present: sleeps until its slot; returns the moment the present goes.
  TClock::TTime WaitForSlot();

 private:
  TClock& Clock;
  std::chrono::nanoseconds FPeriod;
  std::optional<TClock::TTime> Slot;  // when the next present may go
};
