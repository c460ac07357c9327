// The frame pacer's schedule against a fake clock: slots a period apart, late frames, oversleeping.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/FramePacer.h"
#include "tests/platform/FakeClock.h"

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

constexpr nanoseconds Period60 = nanoseconds(16'666'666);

}  // namespace

TEST(FramePacer, PresentsOnePeriodApart) {
  struct TCase {
    const char* Name;
    int RefreshRate;
    nanoseconds Overshoot;
    std::vector<nanoseconds> Work;      // time spent before each present after the first
    std::vector<nanoseconds> Expected;  // when each present goes, from the first
  };
  const nanoseconds P = Period60;
  const TCase Cases[] = {
      {"frames drawn at once wait for their slot", 60, {}, {{}, {}, {}}, {{}, P, 2 * P, 3 * P}},
      {"an unknown rate counts as 60 Hz", 0, {}, {{}, {}}, {{}, P, 2 * P}},
      {"a rate of 120 Hz halves the period", 120, {}, {{}, {}}, {{}, P / 2, P}},
      {"work shorter than a period only fills the slot",
       60,
       {},
       {milliseconds(5), milliseconds(10)},
       {{}, P, 2 * P}},
      // Late by less than a period: it goes at once, and the next one keeps the schedule.
      {"a frame a little late keeps the schedule", 60, {}, {P + P / 2, {}}, {{}, P + P / 2, 2 * P}},
      // Late by a period or more (a wait, a slow frame): a new schedule from it, nothing hurried after.
      {"a frame a period late starts a new schedule", 60, {}, {3 * P, {}}, {{}, 3 * P, 4 * P}},
      {"a present after a long wait goes at once",
       60,
       {},
       {std::chrono::seconds(5), {}},
       {{}, std::chrono::seconds(5), std::chrono::seconds(5) + P}},
      // Sleeps that end late do not add up over the frames.
      {"oversleeping does not accumulate",
       60,
       microseconds(900),
       {{}, {}, {}},
       {{}, P + microseconds(900), 2 * P + microseconds(900), 3 * P + microseconds(900)}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TFakeClock Clock;
    Clock.Overshoot = Case.Overshoot;
    TFramePacer Pacer(Clock, Case.RefreshRate);
    const TClock::TTime Start = Pacer.WaitForSlot();
    EXPECT_EQ(Start, Clock.Time) << "the first present waits for nothing";
    std::vector<nanoseconds> Presents = {nanoseconds(0)};
    for (const nanoseconds Work : Case.Work) {
      Clock.Time += Work;
      Presents.push_back(Pacer.WaitForSlot() - Start);
    }
    EXPECT_EQ(Presents, Case.Expected);
  }
}

TEST(FramePacer, RefreshRatesOutsideReasonLimitThePeriod) {
  TFakeClock Clock;
  TFramePacer Pacer(Clock, -5);
  EXPECT_EQ(Pacer.Period(), Period60);
  Pacer.SetRefreshRate(1'000'000);
  EXPECT_EQ(Pacer.Period(), milliseconds(1));
  Pacer.SetRefreshRate(75);
  EXPECT_EQ(Pacer.Period(), nanoseconds(13'333'333));
}
