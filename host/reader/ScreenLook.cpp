// The look of the player's screens in the reader's settings.
#include "host/reader/ScreenLook.h"

#include "host/Dialog.h"
#include "host/reader/Settings.h"
#include "text/Cp949.h"

namespace {

constexpr std::string_view LargeKey = "large-text";
constexpr std::string_view ContrastKey = "high-contrast";

}  // namespace

// A value that Flag does not recognise counts as off, just as a missing one does.
TScreenLook LookOf(const TSettings& Settings) {
  return {Settings.Flag(LargeKey, false), Settings.Flag(ContrastKey, false)};
}

// Each SetFlag writes the file itself, so a failure on the first returns before the contrast is
// touched.
std::string Remember(TSettings& Settings, const TScreenLook& Look) {
  if (std::string Why = Settings.SetFlag(LargeKey, Look.Large); !Why.empty()) return Why;
  return Settings.SetFlag(ContrastKey, Look.HighContrast);
}

std::string ScreenText(std::string_view Utf8) { return Utf8ToCp949Shown(Utf8); }

// Fills lines greedily: at one unit per byte and Width 10, "save the game now" gives "save the"
// and "game now".
std::vector<std::string> WrapScreenText(std::string_view Text, int Width,
                                        const std::function<int(std::string_view)>& Measure) {
  std::vector<std::string> Lines;
  std::string Line;
  size_t At = 0;
  while (At < Text.size()) {
    const size_t Blank = Text.find(' ', At);
    const std::string_view Word = Text.substr(At, Blank == std::string_view::npos ? Text.npos : Blank - At);
    At = Blank == std::string_view::npos ? Text.size() : Blank + 1;
    // Leading, trailing and repeated blanks give empty words; skipping them leaves one blank
    // between words.
    if (Word.empty()) continue;
    const std::string Longer = Line.empty() ? std::string(Word) : Line + " " + std::string(Word);
    if (Measure(Longer) <= Width) {
      Line = Longer;
      continue;
    }
    if (!Line.empty()) Lines.push_back(std::move(Line));
    // A moved-from string has no guaranteed content, so it is emptied before reuse.
    Line.clear();
    if (Measure(Word) <= Width) {
      Line = std::string(Word);
      continue;
    }
    // A word wider than a line: cut on characters' edges, the last piece going on with the next word.
    std::vector<std::string> Pieces = WrapDialogText(Word, Width, Measure);
    if (Pieces.empty()) continue;
    // Pieces "abcd" and "ef" at Width 6 leave "ef" open, so a following "g" makes "ef g".
    Line = std::move(Pieces.back());
    Pieces.pop_back();
    for (std::string& Piece : Pieces) Lines.push_back(std::move(Piece));
  }
  // Text that is empty or all blanks returns no lines.
  if (!Line.empty()) Lines.push_back(std::move(Line));
  return Lines;
}
