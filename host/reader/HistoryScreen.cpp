// The history screen's layout, scrolling and drawing.
#include "host/reader/HistoryScreen.h"

#include <algorithm>

#include "base/Words.h"
#include "host/Dialog.h"
#include "host/reader/Overlay.h"
#include "platform/VirtualKeys.h"

namespace {

constexpr int LineHeight = 18;  // at the usual size; the look scales every measure here
constexpr int Margin = 10;      // below the last line, and the title's and the lines' left edge
constexpr int NameX = 20;
constexpr int TextX = 40;
constexpr int WrapMargin = 60;  // the text's lines are this much narrower than the overlay
constexpr int MinWrap = 40;

}  // namespace

int THistoryScreen::Visible() const {
  return std::max(1, (Overlay.Height() - Look.TitleHeight() - Look.Scaled(Margin)) / Look.Scaled(LineHeight));
}

THistoryScreen::TKeyResult THistoryScreen::Key(uint16_t Key) {
  int Lines = 0;
  switch (Key) {
    case VirtualKey::F3:
      return TKeyResult::Close;
    case VirtualKey::Up:
      Lines = -1;
      break;
    case VirtualKey::Down:
      Lines = 1;
      break;
    case VirtualKey::PageUp:
      Lines = -Visible();
      break;
    case VirtualKey::PageDown:
      Lines = Visible();
      break;
    case VirtualKey::Home:
      Lines = -static_cast<int>(Laid.size());
      break;
    case VirtualKey::End:
      Lines = static_cast<int>(Laid.size());
      break;
    default:
      return TKeyResult::Ignored;
  }
  return Scroll(Lines) ? TKeyResult::Moved : TKeyResult::Close;
}

bool THistoryScreen::Scroll(int Lines) {
  const int Last = std::max(0, static_cast<int>(Laid.size()) - Visible());
  if (Lines > 0 && Top >= Last) return false;
  Top = std::clamp(Top + Lines, 0, Last);
  return true;
}

const THistoryPage* THistoryScreen::Chosen(const std::vector<THistoryPage>& Pages) const {
  if (Top < 0 || Laid.empty()) return nullptr;
  const int Bottom = std::min(Top + Visible(), static_cast<int>(Laid.size())) - 1;
  for (int Line = Bottom; Line >= 0; --Line) {
    const int Page = Laid[static_cast<size_t>(Line)].Page;
    if (Page >= 0 && static_cast<size_t>(Page) < Pages.size()) return &Pages[static_cast<size_t>(Page)];
  }
  return nullptr;
}

void THistoryScreen::Draw(TBitmap& Target, const std::vector<THistoryPage>& Pages,
                          const THistoryTranslation& Translate) {
  const int TitleHeight = Look.TitleHeight();
  FillArea(Target, 0, 0, Target.Width(), Target.Height(), Look.Panel());
  TCanvas Title = TextCanvas(Target, Look.Title(), Look.TitleSize(), true);
  Title.TextOut(NameX, Look.Scaled(8), ScreenText(Tr("History")));
  TCanvas Text = TextCanvas(Target, Look.Text(), Look.TextSize());
  if (Top < 0) {
    // Laid out once the screen opens: names on their own line, each text wrapped to the window.
    Laid.clear();
    Wrapped.clear();
    const int Width = std::max(MinWrap, Target.Width() - WrapMargin);
    for (size_t Index = 0; Index < Pages.size(); ++Index) {
      const THistoryPage& Page = Pages[Index];
      const int Of = static_cast<int>(Index);
      if (!Laid.empty()) Laid.push_back({"", false});
      // What the page printed, before its name, a line each as it was drawn.
      for (size_t Start = 0; Start < Page.Printed.size();) {
        const size_t End = std::min(Page.Printed.find('\n', Start), Page.Printed.size());
        for (std::string& Line :
             WrapDialogText(std::string_view(Page.Printed).substr(Start, End - Start), Width,
                            [&Text](std::string_view Part) { return Text.TextWidth(Part); }))
          Laid.push_back({std::move(Line), false, Of});
        Start = End + 1;
      }
      if (!Page.Name.empty()) Laid.push_back({Page.Name, true, Of});
      for (std::string& Line :
           WrapDialogText(Page.Text, Width, [&Text](std::string_view Part) { return Text.TextWidth(Part); }))
        Laid.push_back({std::move(Line), false, Of});
      // The translation after it, wrapped by words (in the screens' text, as their other words are).
      const std::string Translation = Translate ? Translate(Page).Lines() : std::string();
      for (size_t Start = 0; Start < Translation.size();) {
        const size_t End = std::min(Translation.find('\n', Start), Translation.size());
        for (std::string& Line :
             WrapScreenText(ScreenText(std::string_view(Translation).substr(Start, End - Start)), Width,
                            [&Text](std::string_view Part) { return Text.TextWidth(Part); }))
          Laid.push_back({std::move(Line), false, Of, true});
        Start = End + 1;
      }
    }
    for (const TLine& Line : Laid)
      if (!Line.Text.empty()) Wrapped.push_back(Line.Text);
    Top = std::max(0, static_cast<int>(Laid.size()) - Visible());
  }
  if (Laid.empty()) {
    Text.Font.Color = Look.Dim();
    Text.TextOut(30, TitleHeight + Look.Scaled(Margin), ScreenText(Tr("No page has been read yet.")));
    return;
  }
  const int Rows = Visible();
  for (int Row = 0; Row < Rows && Top + Row < static_cast<int>(Laid.size()); ++Row) {
    const TLine& Line = Laid[static_cast<size_t>(Top + Row)];
    Text.Font.Color = Line.Name ? Look.Name() : Line.Translated ? Look.Dim() : Look.Text();
    Text.TextOut(Line.Name ? NameX : TextX, TitleHeight + Row * Look.Scaled(LineHeight), Line.Text);
  }
  // Where the view stands in the whole: a thin bar at the right edge.
  const int Track = Target.Height() - TitleHeight - Look.Scaled(Margin);
  const int Total = std::max(static_cast<int>(Laid.size()), Rows);
  FillArea(Target, Target.Width() - 8, TitleHeight + Track * Top / Total, 4,
           std::max(4, Track * Rows / Total), Look.Bar());
}
