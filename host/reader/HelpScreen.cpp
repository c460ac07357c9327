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
constexpr int Gap = 12;           // between the keys' column and what they do
constexpr int RowSize = 9;        // points: every row fits a 640-pixel display
constexpr int MaxKeysShare = 40;  // per cent of the width the keys' column may take
constexpr const char* PadJoin = " / ";

}  // namespace

void DrawHelpScreen(TBitmap& Target) {
  FillArea(Target, 0, 0, Target.Width(), Target.Height(), OverlayStyle::Panel);
  TCanvas Title = TextCanvas(Target, OverlayStyle::Title, OverlayStyle::TitleSize, true);
  Title.TextOut(Left, TitleY, "The player's keys");
  const std::vector<THelpLine> Lines = HelpLines(TActionPlace::Desktop);
  TCanvas Text = TextCanvas(Target, OverlayStyle::Text, RowSize);
  // The keys' column as wide as its widest entry (the controller's button after the keys), within bounds.
  int KeysWidth = 0;
  for (const THelpLine& Line : Lines)
    KeysWidth = std::max(KeysWidth, Text.TextWidth(Line.Keys + (Line.Pad.empty() ? "" : PadJoin + Line.Pad)));
  KeysWidth = std::min(KeysWidth, Target.Width() * MaxKeysShare / 100);
  // One line a row, and the closing hint: rows spread to the room there is.
  const int Rows = static_cast<int>(Lines.size()) + 1;
  const int Step = std::clamp((Target.Height() - FirstY - Gap) / std::max(1, Rows), 12, 26);
  const int HelpX = Left + KeysWidth + Gap;
  int Y = FirstY;
  for (const THelpLine& Line : Lines) {
    Text.Font.Color = OverlayStyle::Name;
    const std::string Keys = Fitted(Text, Line.Keys, KeysWidth);
    Text.TextOut(Left, Y, Keys);
    if (!Line.Pad.empty()) {
      // The controller's button, dimmer: a row may have no key at all (the menu's button).
      const int PadX = Left + (Keys.empty() ? 0 : Text.TextWidth(Keys));
      Text.Font.Color = OverlayStyle::Dim;
      Text.TextOut(PadX, Y, Fitted(Text, (Keys.empty() ? "" : PadJoin) + Line.Pad, Left + KeysWidth - PadX));
    }
    Text.Font.Color = OverlayStyle::Text;
    Text.TextOut(HelpX, Y, Fitted(Text, Line.Help, Target.Width() - HelpX - Left / 2));
    Y += Step;
  }
  Text.Font.Color = OverlayStyle::Dim;
  Text.TextOut(Left, Y + Gap / 2, "Any key or click returns to the page.");
}
