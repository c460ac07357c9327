// The help screen, drawn from the table of actions.
#include "host/reader/HelpScreen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/Words.h"
#include "host/Dialog.h"
#include "host/reader/Actions.h"
#include "host/reader/Overlay.h"

namespace {

// At the usual size; the look scales each.
constexpr int Left = 20;
constexpr int TitleY = 12;
constexpr int FirstY = 40;
constexpr int FootHeight = 42;  // the two lines of hints at the bottom
constexpr int LineStep = 17;
constexpr int RowGap = 3;
constexpr int Gap = 14;

// One row as it stands on the screen: what to press in the first column, what it does in the second, each
// wrapped to its column (CP949).
struct TRow {
  std::vector<std::string> Keys, Help;
};

}  // namespace

void DrawHelpScreen(TBitmap& Target, const TScreenLook& Look, THelpView& View, TActionPlace Place) {
  const std::vector<THelpLine> Lines = HelpLines(Place, Translated);
  const int Width = Target.Width();
  const int Height = Target.Height();
  FillArea(Target, 0, 0, Width, Height, Look.Panel());
  const int Margin = Look.Scaled(Left);
  TCanvas Title = TextCanvas(Target, Look.Title(), Look.TitleSize(), true);
  Title.TextOut(Margin, Look.Scaled(TitleY), ScreenText(Tr("The player's keys")));
  TCanvas Text = TextCanvas(Target, Look.Text(), Look.TextSize());
  const auto Measure = [&Text](std::string_view Part) { return Text.TextWidth(Part); };

  // The keys, the controller's button and the touch gesture with a middle dot between, in a column as wide
  // as its widest entry (up to two fifths of the screen); what the row does beside it.
  std::vector<std::string> Ways;
  int KeysWidth = 0;
  for (const THelpLine& Line : Lines) {
    std::string Way;
    for (const std::string* Each : {&Line.Keys, &Line.Pad, &Line.Gesture})
      if (!Each->empty()) Way += (Way.empty() ? "" : "  \xC2\xB7  ") + *Each;
    Ways.push_back(ScreenText(Way));
    KeysWidth = std::max(KeysWidth, Text.TextWidth(Ways.back()));
  }
  KeysWidth = std::max(1, std::min(KeysWidth, Width * 2 / 5));
  const int HelpX = Margin + KeysWidth + Look.Scaled(Gap);
  const int HelpWidth = std::max(40, Width - HelpX - Margin / 2);
  std::vector<TRow> Rows;
  for (size_t I = 0; I < Lines.size(); ++I)
    Rows.push_back({WrapScreenText(Ways[I], KeysWidth, Measure),
                    WrapScreenText(ScreenText(Lines[I].Help), HelpWidth, Measure)});
  const int Step = Look.Scaled(LineStep);
  const auto RowHeight = [&](const TRow& Row) {
    return static_cast<int>(std::max<size_t>({1, Row.Keys.size(), Row.Help.size()})) * Step +
           Look.Scaled(RowGap);
  };

  // The last first row that still fills the screen; the view never scrolls past it.
  const int Top = Look.Scaled(FirstY);
  const int Foot = Height - Look.Scaled(FootHeight);
  int Room = Foot - Top;
  int LastTop = static_cast<int>(Rows.size());
  while (LastTop > 0 && RowHeight(Rows[static_cast<size_t>(LastTop) - 1]) <= Room)
    Room -= RowHeight(Rows[static_cast<size_t>(--LastTop)]);
  View.Top = std::clamp(View.Top, 0, LastTop);
  View.Scrolls = LastTop > 0;
  View.Shown = 0;
  int Y = Top;
  for (size_t I = static_cast<size_t>(View.Top); I < Rows.size() && Y + RowHeight(Rows[I]) <= Foot; ++I) {
    Text.Font.Color = Look.Name();
    for (size_t Part = 0; Part < Rows[I].Keys.size(); ++Part)
      Text.TextOut(Margin, Y + static_cast<int>(Part) * Step, Rows[I].Keys[Part]);
    Text.Font.Color = Look.Text();
    for (size_t Part = 0; Part < Rows[I].Help.size(); ++Part)
      Text.TextOut(HelpX, Y + static_cast<int>(Part) * Step, Rows[I].Help[Part]);
    Y += RowHeight(Rows[I]);
    ++View.Shown;
  }

  Text.Font.Color = Look.Dim();
  const std::string Back =
      ScreenText(View.Scrolls ? Tr("Arrows: more. Any other key or a click returns to the page.")
                              : Tr("Any key or click returns to the page."));
  Text.TextOut(Margin, Height - Look.Scaled(38), Fitted(Text, Back, Width - 2 * Margin));
  Text.TextOut(Margin, Height - Look.Scaled(20),
               Fitted(Text, ScreenText(Tr("L: large text, C: high contrast")), Width - 2 * Margin));
  if (View.Scrolls) {
    // Where the view stands in the whole, as on the history screen.
    const int Track = Foot - Top;
    const int Total = std::max(1, static_cast<int>(Rows.size()));
    FillArea(Target, Width - 8, Top + Track * View.Top / Total, 4, std::max(4, Track * View.Shown / Total),
             Look.Bar());
  }
}
