// The step loop's watch while a script computes between waits.
#include "host/Computing.h"

void TComputeWatch::Look() {
  Countdown = StepsPerClock;
  const uint64_t Now = Window.Ticks();
  if (!Started) {
    Started = true;
    LastAsked = Now;
  }
  if (++Clocks < ClocksPerAsk && Now - LastAsked < AskInterval) return;
  Clocks = 0;
  LastAsked = Now;
  if (Window.EndRequested()) End();
}
