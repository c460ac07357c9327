// A clock for tests: time passes only when the test moves it or someone sleeps on it.
#pragma once

#include <chrono>

#include "platform/FramePacer.h"

class TFakeClock : public TClock {
 public:
  TTime Now() override { return Time; }
  // Wakes Overshoot after the moment asked for, as a real sleep may.
  void SleepUntil(TTime Moment) override {
    ++Sleeps;
    if (Moment > Time) Time = Moment + Overshoot;
  }
  TTime Time = TTime{} + std::chrono::hours(1);
  std::chrono::nanoseconds Overshoot{0};
  int Sleeps = 0;
};
