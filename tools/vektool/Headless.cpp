// The player's window on an in-memory window system for the tools, and the step budget of a run on it.
#include "tools/vektool/Headless.h"

#include "base/Po.h"
#include "base/Printable.h"
#include "host/reader/Translation.h"
#include "tools/vektool/Tool.h"

// Sets up the player on its in-memory window, loads and applies a translation for it, and words
// the message for a run that used up its steps. UseLanguage decides what Shown returns later: with
// a translation kept, the picture is composed with it, otherwise it is the plain one.
THeadlessWindow::THeadlessWindow(std::FILE* Diagnostics) : Player(Window, Diagnostics) {
  Player.Form.Timer.SetEnabled(false);
  Window.OnWait = [](TMemoryWindow& Memory) { Memory.PostMouse(TMouseButton::Left); };
}

bool THeadlessWindow::UseLanguage(const std::string& Language, const char* Subcommand) {
  Player.Translation = Player.MakeTranslation();
  try {
    // Relative to the working directory, so the game's folder must be entered first.
    Player.Translation->Use(std::filesystem::path("lang") / (Language + ".po"), Language);
  } catch (const TPoError& Fault) {
    std::fprintf(stderr, "vektool %s: %s\n", Subcommand, Printable(Fault.what()).c_str());
    // Dropped again after a failed load, so that Shown does not compose with a half-read
    // translation.
    Player.Translation.reset();
    return false;
  }
  return true;
}

TBitmap THeadlessWindow::Shown() {
  TBitmap Picture = Player.Form.MainImage.Shown();
  return Player.Translation != nullptr ? Player.Translation->Composed(Picture) : Picture;
}

std::string TStepBudget::Message() const {
  // With no waits or pictures, the statements alone reached the limit and the short message
  // suffices.
  if (Shown() == 0) return StepLimitMessage(Limit);
  return "stopped after " + std::to_string(Statements) + " statements, " +
         std::to_string(Window.WaitCount - Waits) + " waits for input and " +
         std::to_string(Window.RepaintCount - Pictures) +
         " pictures shown (each wait and picture counting as " + std::to_string(StepsPerPicture) +
         " of the " + std::to_string(Limit) +
         " steps allowed): the script had not ended (it may start again for ever); --max-steps N sets the "
         "limit";
}
