// The slot screens' choosing and drawing.
#include "host/reader/SlotsScreen.h"

#include <algorithm>
#include <vector>

#include "base/Words.h"
#include "host/Dialog.h"
#include "host/LocalTime.h"
#include "host/SaveGame.h"
#include "host/reader/Overlay.h"
#include "platform/VirtualKeys.h"

namespace {

// Turns keys, clicks and pointer moves into a choice for the caller, and paints the slots as
// cards; it saves and loads nothing itself. Open hands over the cards and the mode, Key, Click and
// Point move the selection and return what the reader asked for, and Draw paints from that same
// state. Slots are numbered from 1 outwards while Selected counts from 0, and they run down the
// first column before the second. SlotAt and Draw each work out the grid from the title height, so
// a change of layout must be made in both.
constexpr int Rows = 5;     // the cards stand in two columns of five
constexpr int Columns = 2;  // Rows x Columns is SlotCount
static_assert(Rows * Columns == SlotCount, "the slot screen has a card for every slot");
constexpr int CellMargin = 6;    // around a card in its cell
constexpr int CardPadding = 6;   // inside a card, around the thumbnail
constexpr int NumberWidth = 26;  // the slot's number, before its time
constexpr int TextTop = 6;       // the number and the time, below the card's top
constexpr int TextGap = 8;       // between the thumbnail and the texts
constexpr int TextRight = 4;     // room left at the card's right
constexpr int TitleX = 16;       // the title at the left, the hint at the right
constexpr int TitleY = 8;
constexpr int HintY = 12;
constexpr int LineStep = 16;  // the summary's lines, or the reason a save cannot be loaded, as many as fit

}  // namespace

void TSlotsScreen::Open(bool Saving, TSlotCards Cards) {
  ForSaving = Saving;
  this->Cards = std::move(Cards);
  Asked = 0;
}

// A full slot on the save screen is asked about first; chosen again while asked, it is chosen.
TSlotChoice TSlotsScreen::Choose(int Slot) {
  Selected = Slot - 1;
  if (ForSaving && Cards[static_cast<size_t>(Slot - 1)].Exists && Asked != Slot) {
    Asked = Slot;
    return {TSlotChoice::TKind::Moved};
  }
  Asked = 0;
  return {TSlotChoice::TKind::Choose, Slot};
}

std::string TSlotsScreen::Question() const {
  if (Asked == 0) return {};
  return Filled(Tr("Replace the save in slot {1}? Enter or Y: replace it; any other key: keep it."),
                {std::to_string(Asked)});
}

TSlotChoice TSlotsScreen::Key(uint16_t Key) {
  if (Asked != 0) {
    if (Key == VirtualKey::Enter || Key == VirtualKey::Space || Key == 'Y' ||
        Key == static_cast<uint16_t>(Asked == SlotCount ? '0' : '0' + Asked))
      return Choose(Asked);
    Asked = 0;  // kept: the screen stays, as it was
    return {TSlotChoice::TKind::Moved};
  }
  if ((Key == VirtualKey::F6 && ForSaving) || (Key == VirtualKey::F7 && !ForSaving))
    return {TSlotChoice::TKind::Close};
  if (Key >= '1' && Key <= '9') return Choose(Key - '0');
  if (Key == '0') return Choose(SlotCount);
  if (Key == VirtualKey::Enter || Key == VirtualKey::Space) return Choose(Selected + 1);
  if (Key == VirtualKey::Up || Key == VirtualKey::Down) {
    Selected = (Selected / Rows) * Rows + (Selected % Rows + (Key == VirtualKey::Up ? Rows - 1 : 1)) % Rows;
    return {TSlotChoice::TKind::Moved};
  }
  if (Key == VirtualKey::Left || Key == VirtualKey::Right) {
    Selected = (Selected + Rows) % SlotCount;
    return {TSlotChoice::TKind::Moved};
  }
  return {};
}

TSlotChoice TSlotsScreen::Click(TMouseButton Button, int X, int Y, int Width, int Height) {
  if (Button == TMouseButton::Right && Asked != 0) {
    Asked = 0;
    return {TSlotChoice::TKind::Moved};
  }
  if (Button == TMouseButton::Right) return {TSlotChoice::TKind::Close};
  if (Button == TMouseButton::Left)
    if (const int Slot = SlotAt(X, Y, Width, Height); Slot > 0) return Choose(Slot);
  return {};
}

TSlotChoice TSlotsScreen::Point(int X, int Y, int Width, int Height) {
  const int Slot = SlotAt(X, Y, Width, Height);
  if (Slot <= 0 || Slot - 1 == Selected || Asked != 0) return {};
  Selected = Slot - 1;
  return {TSlotChoice::TKind::Moved};
}

int TSlotsScreen::SlotAt(int X, int Y, int Width, int Height) const {
  if (Overlay.Empty() || Width <= 0 || Height <= 0) return 0;
  // From image area to overlay pixels, in 64 bits so that the product cannot overflow: X 800 of
  // 1280 on an overlay 640 wide is 400, in column 1.
  const int64_t OX = int64_t{X} * Overlay.Width() / Width;
  const int64_t OY = int64_t{Y} * Overlay.Height() / Height;
  const int TitleHeight = Look.TitleHeight();
  if (OX < 0 || OY < TitleHeight || OX >= Overlay.Width() || OY >= Overlay.Height()) return 0;
  const int Column = static_cast<int>(OX * Columns / Overlay.Width());
  const int Row = static_cast<int>((OY - TitleHeight) * Rows / std::max(1, Overlay.Height() - TitleHeight));
  // The margins around a card count as part of it. Column 1, row 2 is slot 1 * 5 + 2 + 1 = 8.
  return Column * Rows + std::min(Row, Rows - 1) + 1;
}

void TSlotsScreen::Draw(TBitmap& Target) const {
  const int TitleHeight = Look.TitleHeight();
  FillArea(Target, 0, 0, Target.Width(), Target.Height(), Look.Panel());
  TCanvas Title = TextCanvas(Target, Look.Title(), Look.TitleSize(), true);
  if (Asked != 0) {
    // The question takes the whole band, over the cards that stay as they were.
    Title.TextOut(TitleX, Look.Scaled(TitleY),
                  Fitted(Title, ScreenText(Question()), Target.Width() - 2 * TitleX));
  }
  const std::string Heading =
      Asked != 0 ? std::string()
                 : ScreenText(ForSaving ? Tr("Save: choose a slot") : Tr("Load: choose a slot"));
  Title.TextOut(TitleX, Look.Scaled(TitleY), Heading);
  TCanvas Hint = TextCanvas(Target, Look.Dim(), Look.HintSize());
  // The hint takes the room the heading leaves, and gives way where there is too little.
  const int HintRoom = Target.Width() - Title.TextWidth(Heading) - 3 * TitleX;
  const std::string Help =
      Fitted(Hint, ScreenText(Tr("1-0, arrows, Enter or a click; Escape: back")), HintRoom);
  if (HintRoom > 40 && Asked == 0)
    Hint.TextOut(Target.Width() - Hint.TextWidth(Help) - TitleX, Look.Scaled(HintY), Help);

  const int CellWidth = Target.Width() / Columns;
  const int CellHeight = std::max(1, (Target.Height() - TitleHeight) / Rows);
  TCanvas Text = TextCanvas(Target, Look.Text(), Look.TextSize());
  const int Line = Look.Scaled(LineStep);
  const int Number = Text.TextWidth("10") + Look.Scaled(NumberWidth - 14);
  for (int Index = 0; Index < SlotCount; ++Index) {
    const TSlotCard& Slot = Cards[static_cast<size_t>(Index)];
    const int X = (Index / Rows) * CellWidth + CellMargin;
    const int Y = TitleHeight + (Index % Rows) * CellHeight + CellMargin / 2;
    if (Look.Outlined())
      FillArea(Target, X - 1, Y - 1, CellWidth - 2 * CellMargin + 2, CellHeight - CellMargin + 2,
               Look.Outline());
    FillArea(Target, X, Y, CellWidth - 2 * CellMargin, CellHeight - CellMargin,
             Index == Selected ? Look.Chosen() : Look.Card());
    const int ThumbX = X + CardPadding;
    const int ThumbY = Y + std::max(0, (CellHeight - CellMargin - SaveThumbnailHeight) / 2);
    if (!Slot.Thumbnail.Empty())
      TCanvas(Target).Draw(ThumbX, ThumbY, Slot.Thumbnail);
    else
      FillArea(Target, ThumbX, ThumbY, SaveThumbnailWidth, SaveThumbnailHeight, Look.Empty());
    const int TextX = ThumbX + SaveThumbnailWidth + TextGap;
    const int TextWidth = X + CellWidth - 2 * CellMargin - TextX - TextRight;
    Text.Font.Color = Look.Name();
    Text.TextOut(TextX, Y + TextTop, std::to_string(Index + 1));
    Text.Font.Color = Look.Text();
    if (!Slot.Exists) {
      Text.Font.Color = Look.Dim();
      Text.TextOut(TextX + Number, Y + TextTop, ScreenText(Tr("empty")));
      continue;
    }
    if (Slot.SavedAt != 0)
      Text.TextOut(TextX + Number, Y + TextTop, LocalTimeText(Slot.SavedAt, "%Y-%m-%d %H:%M"));
    const bool Refused = !Slot.Refused.empty();
    if (Refused) Text.Font.Color = Look.Refused();
    // Why a slot is refused is the player's (UTF-8); a summary is the script's own text (CP949).
    const auto Measure = [&Text](std::string_view Part) { return Text.TextWidth(Part); };
    const std::vector<std::string> Words = Refused
                                               ? WrapScreenText(ScreenText(Slot.Refused), TextWidth, Measure)
                                               : WrapDialogText(Slot.Summary, TextWidth, Measure);
    const int First = Y + TextTop + Line + Look.Scaled(4);
    for (size_t Row = 0; Row < Words.size() && First + static_cast<int>(Row + 1) * Line <= Y + CellHeight - 4;
         ++Row)
      Text.TextOut(TextX, First + static_cast<int>(Row) * Line, Words[Row]);
  }
}
