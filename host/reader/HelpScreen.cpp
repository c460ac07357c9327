// The help screen, drawn from the table of actions.
#include "host/reader/HelpScreen.h"

#include <algorithm>
#include <vector>

#include "host/reader/Actions.h"
#include "host/reader/Overlay.h"

namespace {

constexpr int Left = 24;
constexpr int TitleY = 16;
constexpr int FirstY = 48;
constexpr int KeysWidth = 176;  // the keys' column; what they do stands beside it
constexpr int Gap = 12;

}  // namespace

void DrawHelpScreen(TBitmap& Target) {
  FillArea(Target, 0, 0, Target.Width(), Target.Height(), OverlayStyle::Panel);
  TCanvas Title = TextCanvas(Target, OverlayStyle::Title, OverlayStyle::TitleSize, true);
  Title.TextOut(Left, TitleY, "The player's keys");
  const std::vector<THelpLine> Lines = HelpLines(TActionPlace::Desktop);
  TCanvas Text = TextCanvas(Target, OverlayStyle::Text, OverlayStyle::TextSize);
  // One line a row, as many as fit above the closing hint; rows spread to the room there is.
  const int Rows = static_cast<int>(Lines.size()) + 1;
  const int Step = std::clamp((Target.Height() - FirstY - Gap) / std::max(1, Rows), 12, 26);
  const int HelpX = Left + KeysWidth + Gap;
  int Y = FirstY;
  for (const THelpLine& Line : Lines) {
    std::string Keys = Line.Keys;
    if (!Line.Pad.empty()) Keys += Keys.empty() ? Line.Pad : " / " + Line.Pad;
    Text.Font.Color = OverlayStyle::Name;
    Text.TextOut(Left, Y, Fitted(Text, Keys, KeysWidth));
    Text.Font.Color = OverlayStyle::Text;
    Text.TextOut(HelpX, Y, Fitted(Text, Line.Help, Target.Width() - HelpX - Left));
    Y += Step;
  }
  Text.Font.Color = OverlayStyle::Dim;
  Text.TextOut(Left, Y + Gap / 2, "Any key or click returns to the page.");
}
