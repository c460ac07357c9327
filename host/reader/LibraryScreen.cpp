// The library screen: its rows laid out on the overlay, and the reader's keys, clicks and buttons on it.
#include "host/reader/LibraryScreen.h"

#include <algorithm>
#include <utility>

#include "base/Words.h"
#include "graphics/Canvas.h"
#include "host/SaveGame.h"
#include "host/reader/Overlay.h"
#include "platform/VirtualKeys.h"

namespace {

// At the usual size; the look scales the text's.
constexpr int Margin = 16;
constexpr int RowGap = 8;
constexpr int LineStep = 17;
constexpr int FootHeight = 44;  // the hint and the notice

// A row's height: the thumbnail's, or three lines of text when they are taller.
int RowHeight(const TScreenLook& Look) {
  // At a scale of one, three lines of text need 3 * 17 = 51 pixels, and the thumbnail's height
  // counts only when it is larger. The gap is part of the row, so the drawing multiplies by this
  // height and RowAt divides by it.
  return std::max(SaveThumbnailHeight, 3 * Look.Scaled(LineStep)) + Look.Scaled(RowGap);
}

}  // namespace

// A missing game says so whatever was read of it. A negative Percent stands for nothing read, so 0
// still shows as "0% read".
std::string LibraryCardState(const TLibraryCard& Card) {
  if (Card.Missing) return Card.Zip ? Tr("The zip is not there now.") : Tr("The folder is not there now.");
  if (Card.Percent < 0) return Tr("Nothing read yet.");
  return Filled(Tr("{1}% read"), {std::to_string(Card.Percent)});
}

void TLibraryScreen::Show(std::vector<TLibraryCard> Shown) {
  Cards = std::move(Shown);
  // Cards.size() is a valid selection, the row that opens a game. With five games and row 4
  // selected, a new list of four leaves 4 selected, which is now that last row.
  Selected = std::min(Selected, Cards.size());
}

std::string TLibraryScreen::Hint() const {
  return Cards.empty()
             ? Tr("No game has been played yet. Drop a game's folder or .zip onto this window to play it.")
             : Tr("Enter or a click: play. Delete: take off the list. O: open a game. Escape: quit.");
}

std::string TLibraryScreen::Title() const { return Tr("Games played before"); }

std::string TLibraryScreen::Item() const {
  // The last row has no card behind it, so it is answered before Cards is indexed.
  if (OnOpenRow()) return Tr("Open a game…");
  const TLibraryCard& Card = Cards[Selected];
  return Card.Title + ": " + LibraryCardState(Card);
}

TLibraryChoice TLibraryScreen::Choose() {
  if (OnOpenRow()) return {TLibraryChoice::TKind::Browse, 0};
  return {TLibraryChoice::TKind::Play, Selected};
}

TLibraryChoice TLibraryScreen::Key(uint16_t Key) {
  const size_t Last = Cards.size();  // the row that opens a game
  const size_t Before = Selected;
  switch (Key) {
    case VirtualKey::Up:
      // Selected is unsigned: taking one from 0 would wrap to a huge row, so the first row is
      // tested for.
      Selected = Selected > 0 ? Selected - 1 : 0;
      break;
    case VirtualKey::Down:
      Selected = std::min(Selected + 1, Last);
      break;
    case VirtualKey::PageUp:
      // From row 3 a page up goes to 0, as 3 - 4 would wrap; from row 6 it goes to 2.
      Selected = Selected > 4 ? Selected - 4 : 0;
      break;
    case VirtualKey::PageDown:
      Selected = std::min(Selected + 4, Last);
      break;
    case VirtualKey::Home:
      Selected = 0;
      break;
    case VirtualKey::End:
      Selected = Last;
      break;
    case VirtualKey::Enter:
    case VirtualKey::Space:
      return Choose();
    case VirtualKey::Delete:
      // The row that opens a game cannot be taken off the list, and its index lies past the last
      // card.
      if (OnOpenRow()) return {};
      return {TLibraryChoice::TKind::Remove, Selected};
    case 'O':
      return {TLibraryChoice::TKind::Browse, 0};
    case VirtualKey::Escape:
      return {TLibraryChoice::TKind::Quit, 0};
    default:
      return {};
  }
  // Only a real change counts as a move: Up on the first row or Down on the last reports Nothing.
  return Selected != Before ? TLibraryChoice{TLibraryChoice::TKind::Moved, Selected} : TLibraryChoice{};
}

TLibraryChoice TLibraryScreen::Pad(TPadButton Button) {
  switch (Button) {
    case TPadButton::Up:
      return Key(VirtualKey::Up);
    case TPadButton::Down:
      return Key(VirtualKey::Down);
    case TPadButton::A:
    case TPadButton::Start:
      return Choose();
    case TPadButton::X:
      // Goes through Key, so the check for the last row holds for the controller too.
      return Key(VirtualKey::Delete);
    case TPadButton::B:
      return {TLibraryChoice::TKind::Quit, 0};
    default:
      return {};
  }
}

int TLibraryScreen::Fitting(int Height) const {
  // At least one row, however low the window: KeepInView and the drawing count on a view that can
  // hold the selection.
  return std::max(1, (Height - Look.TitleHeight() - Look.Scaled(FootHeight)) / RowHeight(Look));
}

int TLibraryScreen::RowAt(int X, int Y, int Width, int Height) const {
  const int Top0 = Look.TitleHeight();
  // The title band is ruled out before the division, which rounds toward zero: a Y just above the
  // rows would otherwise count as row 0.
  if (X < 0 || X >= Width || Y < Top0) return -1;
  const int Row = (Y - Top0) / RowHeight(Look);
  if (Row >= Fitting(Height)) return -1;
  // Top is what the last drawing left, so the row found is the one the reader sees under the
  // pointer.
  const size_t Index = Top + static_cast<size_t>(Row);
  // An index equal to Cards.size() is let through, as it is the row that opens a game.
  return Index <= Cards.size() ? static_cast<int>(Index) : -1;
}

TLibraryChoice TLibraryScreen::Point(int X, int Y, int Width, int Height) {
  const int Row = RowAt(X, Y, Width, Height);
  // A pointer that stays within the selected row reports nothing, so Moved comes once for each row
  // entered.
  if (Row < 0 || static_cast<size_t>(Row) == Selected) return {};
  Selected = static_cast<size_t>(Row);
  return {TLibraryChoice::TKind::Moved, Selected};
}

TLibraryChoice TLibraryScreen::Click(TMouseButton Button, int X, int Y, int Width, int Height) {
  if (Button == TMouseButton::Right) return {};
  const int Row = RowAt(X, Y, Width, Height);
  if (Row < 0) return {};
  // Set before Choose, which reads the selection to tell a game from the last row.
  Selected = static_cast<size_t>(Row);
  return Choose();
}

// Moves Top no further than the selection needs. With ten games there are eleven rows; if four fit
// and row 10 is selected, Top becomes 10 + 1 - 4 = 7, showing rows 7 to 10.
void TLibraryScreen::KeepInView(int Height) const {
  const auto Fit = static_cast<size_t>(Fitting(Height));
  if (Selected < Top) Top = Selected;
  if (Selected >= Top + Fit) Top = Selected + 1 - Fit;
  // Pulls the view back when the list has shrunk, so no space stays empty below the last row. The
  // comparison keeps the unsigned subtraction from wrapping when all rows fit.
  Top = std::min(Top, Cards.size() + 1 > Fit ? Cards.size() + 1 - Fit : 0);
}

void TLibraryScreen::Draw(TBitmap& Target) const {
  const int Width = Target.Width();
  const int Height = Target.Height();
  // Comes before the rows are drawn, as the loop starts at the Top it settles.
  KeepInView(Height);
  FillArea(Target, 0, 0, Width, Height, Look.Panel());
  const int Left = Look.Scaled(Margin);
  TCanvas TitleText = TextCanvas(Target, Look.Title(), Look.TitleSize(), true);
  TitleText.TextOut(Left, Look.Scaled(10), ScreenText(Title()));
  TCanvas Text = TextCanvas(Target, Look.Text(), Look.TextSize());
  const int Step = Look.Scaled(LineStep);
  const int Row = RowHeight(Look);
  const size_t Fit = static_cast<size_t>(Fitting(Height));
  // The bound includes Cards.size(), the row without a card; it is handled apart before Cards[I]
  // is read.
  for (size_t I = Top; I <= Cards.size() && I < Top + Fit; ++I) {
    const int Y = Look.TitleHeight() + static_cast<int>(I - Top) * Row;
    const int InnerHeight = Row - Look.Scaled(RowGap);
    FillArea(Target, Left / 2, Y, Width - Left, InnerHeight, I == Selected ? Look.Chosen() : Look.Card());
    const int TextX = Left + SaveThumbnailWidth + Left;
    const int TextWidth = Width - TextX - Left;
    if (I == Cards.size()) {
      // The last row: how to open a game that is not in the list.
      Text.Font.Color = Look.Name();
      Text.TextOut(TextX, Y + Step / 2, Fitted(Text, ScreenText(Tr("Open a game…")), TextWidth));
      Text.Font.Color = Look.Dim();
      Text.TextOut(
          TextX, Y + Step / 2 + Step,
          Fitted(Text, ScreenText(Tr("or drop a game's folder or .zip onto this window")), TextWidth));
      continue;
    }
    const TLibraryCard& Card = Cards[I];
    // Centres the thumbnail when larger text has made the row taller than it.
    const int ThumbY = Y + (InnerHeight - SaveThumbnailHeight) / 2;
    if (!Card.Thumbnail.Empty())
      TCanvas(Target).Draw(Left, ThumbY, Card.Thumbnail);
    else
      FillArea(Target, Left, ThumbY, SaveThumbnailWidth, SaveThumbnailHeight, Look.Empty());
    Text.Font.Color = Look.Name();
    Text.TextOut(TextX, Y + Step / 2, Fitted(Text, ScreenText(Card.Title), TextWidth));
    Text.Font.Color = Card.Missing ? Look.Refused() : Look.Text();
    Text.TextOut(TextX, Y + Step / 2 + Step, Fitted(Text, ScreenText(LibraryCardState(Card)), TextWidth));
  }
  Text.Font.Color = Look.Dim();
  // Fitting leaves this band out of the rows' space. The hint takes its first line and the notice,
  // when there is one, the line a Step below.
  const int FootY = Height - Look.Scaled(FootHeight);
  Text.TextOut(Left, FootY + Look.Scaled(4), Fitted(Text, ScreenText(Hint()), Width - 2 * Left));
  if (!Notice.empty()) {
    Text.Font.Color = Look.Refused();
    Text.TextOut(Left, FootY + Look.Scaled(4) + Step, Fitted(Text, ScreenText(Notice), Width - 2 * Left));
  }
}
