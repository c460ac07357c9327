// The player's window on an in-memory window system for the tools, and the step budget of a run on it.
#include "tools/vektool/Headless.h"

#include "tools/vektool/Tool.h"

THeadlessWindow::THeadlessWindow(std::FILE* Diagnostics) : Player(Window, Diagnostics) {
  Player.Form.Timer.SetEnabled(false);
  Window.OnWait = [](TMemoryWindow& Memory) { Memory.PostMouse(TMouseButton::Left); };
}

std::string TStepBudget::Message() const {
  if (Shown() == 0) return StepLimitMessage(Limit);
  return "stopped after " + std::to_string(Statements) + " statements, " +
         std::to_string(Window.WaitCount - Waits) + " waits for input and " +
         std::to_string(Window.RepaintCount - Pictures) +
         " pictures shown (each wait and picture counting as " + std::to_string(StepsPerPicture) +
         " of the " + std::to_string(Limit) +
         " steps allowed): the script had not ended (it may start again for ever); --max-steps N sets the "
         "limit";
}
