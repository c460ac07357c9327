// The step loop's watch while a script computes between waits: the player still ends when asked to.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Window.h"

// Told of every statement a run steps through. Every StepsPerClock statements it reads the window's clock,
// and when AskInterval milliseconds (or ClocksPerAsk clock readings) have passed since it last asked, it
// asks the window whether the user wants the player to end (TWindowSystem::EndRequested: a close request,
// SIGTERM, SIGINT, Escape) and closes the window if so, which ends the player. Keys and clicks are not
// touched: they reach the script at its next wait, as ever.
class TComputeWatch {
 public:
  // End: what ends the player (closing its window).
  TComputeWatch(TWindowSystem& Window, std::function<void()> End) : Window(Window), End(std::move(End)) {}

  static constexpr uint32_t StepsPerClock = 64;
  static constexpr uint64_t AskInterval = 10;
  static constexpr uint32_t ClocksPerAsk = 256;

  void Step() {
    if (--Countdown == 0) Look();
  }

 private:
  void Look();

  TWindowSystem& Window;
  std::function<void()> End;
  uint32_t Countdown = StepsPerClock;
  uint32_t Clocks = 0;
  bool Started = false;
  uint64_t LastAsked = 0;
};
