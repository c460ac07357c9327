// The player's window for tools, without a screen, and the step budget of a run on it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "host/Player.h"
#include "platform/MemoryWindow.h"

// The player for tools, without a screen: on an in-memory window system, its start timer off (the tool
// runs the script itself), and every wait for input ended by a synthetic left click. Diagnostics: where
// the engine's complaints and the debug commands go (nullptr: nowhere).
class THeadlessWindow {
 public:
  explicit THeadlessWindow(std::FILE* Diagnostics = nullptr);
  TMemoryWindow Window;
  TPlayer Player;
  // --lang LANG: the game's lang/LANG.po (in the working directory's game) shown over its texts, as the
  // player shows it. False, said on standard error with the subcommand's name, when it cannot be read.
  bool UseLanguage(const std::string& Language, const char* Subcommand);
  // What the window shows now: the picture, with the translation over it when one is used.
  TBitmap Shown();
};

// What a wait for input or a picture shown counts toward a run's step limit: showing a picture costs
// about as much as that many statements (a fade shows 16 of them).
inline constexpr int64_t StepsPerPicture = 2000;

// The steps a run on Window has taken: one for each statement, StepsPerPicture for each wait for input
// and each picture shown. Counted so, a game that starts again for ever stops within seconds under the
// default limit, as a script that computes for ever does, while a game of any size that ends stays far
// below it.
class TStepBudget {
 public:
  TStepBudget(const TMemoryWindow& Window, int64_t Limit)
      : Window(Window), Limit(Limit), Waits(Window.WaitCount), Pictures(Window.RepaintCount) {}
  // Whether the next statement would go beyond the limit.
  bool Spent() const { return Statements + StepsPerPicture * Shown() >= Limit; }
  void Count() { ++Statements; }
  int64_t StatementCount() const { return Statements; }
  // The stop as the user is told of it, without the subcommand's prefix.
  std::string Message() const;

 private:
  int64_t Shown() const {
    return int64_t{Window.WaitCount} - Waits + int64_t{Window.RepaintCount} - Pictures;
  }

  const TMemoryWindow& Window;
  int64_t Limit = 0;
  int64_t Statements = 0;
  int64_t Waits = 0;  // the window's counts when the run began
  int64_t Pictures = 0;
};
