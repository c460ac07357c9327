// The comforts drawn over the window: the screen open, skip's or auto-advance's marker, the notice bar.
#include <algorithm>
#include <cstdio>
#include <exception>

#include "base/Printable.h"
#include "base/Words.h"
#include "host/Comforts.h"
#include "host/MainUnit.h"
#include "host/reader/HelpScreen.h"
#include "host/reader/Overlay.h"

using namespace OverlayStyle;

void TComforts::Redraw() {
  // Auto-advance and skip unread change only with what the overlay shows (the marker, the notice).
  Window.ShowSwitches(AutoAdvance.On(), Seen.SkipUnseen());
  try {
    Draw();
    if (ScreenChanged) ScreenChanged();
  } catch (const std::exception& Fault) {
    // Without a font nothing of the player's can be drawn; the story itself goes on.
    std::fprintf(stderr, "vek: %s\n", Printable(Fault.what()).c_str());
    Window.SetOverlay(nullptr);
  }
}

void TComforts::Draw() {
  const bool Translated = Under != nullptr && Under->Shown();
  if (OpenScreen == TScreen::None && !AutoAdvance.On() && !Skip.Shown() && NoticeText.empty() &&
      !Translated) {
    Window.SetOverlay(nullptr);
    return;
  }
  const int Width = std::clamp(Image.Width(), 1, OverlayStyle::MaxSide);
  const int Height = std::clamp(Image.Height(), 1, OverlayStyle::MaxSide);
  if (Overlay.Width() != Width || Overlay.Height() != Height) Overlay.SetSize(Width, Height);
  TCanvas(Overlay).Fill(Overlay.Rect(), {}, 0);
  if (Translated) Under->DrawOn(Overlay);

  switch (OpenScreen) {
    case TScreen::Help:
      DrawHelpScreen(Overlay, Look, HelpView, PlayerPlace(Window));
      break;
    case TScreen::History:
      HistoryView.Draw(Overlay, PagesRead.Pages(), HistoryTranslation);
      break;
    case TScreen::Save:
    case TScreen::Load:
      Slots.Draw(Overlay);
      break;
    case TScreen::None:
      break;
  }
  if (OpenScreen == TScreen::None && (AutoAdvance.On() || Skip.Shown())) {
    const std::string Mark = ScreenText(Skip.Shown() ? Tr("SKIP") : Tr("AUTO"));
    TCanvas Canvas = TextCanvas(Overlay, Look.Text(), Look.Scaled(MarkerSize), true);
    const int MarkWidth = Canvas.TextWidth(Mark) + 2 * Look.Scaled(MarkerPadding);
    FillArea(Overlay, Width - MarkWidth - MarkerMargin, MarkerMargin, MarkWidth, Look.Scaled(MarkerHeight),
             Look.Box());
    Canvas.TextOut(Width - MarkWidth - MarkerMargin + Look.Scaled(MarkerPadding),
                   MarkerMargin + Look.Scaled(2), Mark);
  }
  if (!NoticeText.empty()) {
    // The notice is the player's (UTF-8); the canvas draws CP949.
    TCanvas Canvas = TextCanvas(Overlay, Look.Text(), Look.Scaled(NoticeSize));
    const int Bar = Look.Scaled(NoticeHeight);
    FillArea(Overlay, 0, Height - Bar, Width, Bar, Look.Box());
    Canvas.TextOut(NoticeMargin, Height - Bar + Look.Scaled(4),
                   Fitted(Canvas, ScreenText(NoticeText), Width - 2 * NoticeMargin));
  }
  Window.SetOverlay(&Overlay);
  Window.Invalidate();
}
