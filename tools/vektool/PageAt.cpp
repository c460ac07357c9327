// The page of a line: a headless run watched statement by statement.
#include "tools/vektool/PageAt.h"

#include <exception>

#include "host/MainUnit.h"
#include "tools/vektool/Headless.h"

TPageAt FindPageAt(const std::string& ScriptName, int32_t FileLine, int64_t MaxSteps) {
  THeadlessWindow Headless;
  TPlayer& Player = Headless.Player;
  TVEK& Engine = *Player.Host().ScriptEngine;
  TPageAt Result;
  TStepBudget Budget(Headless.Window, MaxSteps);
  try {
    Engine.LoadScript(ScriptName);
    // The statement lines of the file line asked for, or of the nearest line below that has any.
    int32_t Wanted = 0;
    for (int32_t I = 1; I <= Engine.LineCount; ++I) {
      const int32_t Source = Engine.Facts.SourceLines[I];
      if (Source >= FileLine && (Wanted == 0 || Source < Wanted)) Wanted = Source;
    }
    Engine.ResetScript();
    Player.Pages.Begin();
    while (!Engine.Halted && !Budget.Spent()) {
      const int32_t Next = Engine.CurrentLine + 1;
      if (Wanted != 0 && Next >= 1 && Next <= Engine.LineCount && Engine.Facts.SourceLines[Next] == Wanted) {
        Result.Reached = true;
        break;
      }
      Engine.StepLine();
      Budget.Count();
    }
  } catch (const TProcessExit&) {
    // "halt program": the run ends there.
  } catch (const std::exception&) {
    // A fault ends the run where it stands, as in the player.
  }
  Result.Page = Player.Pages.CurrentPage();
  return Result;
}
