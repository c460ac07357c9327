// The reader's comforts: the screens of the player's own, the waits' marks and the notice; drawn in
// reader/ComfortsDraw.cpp, their look in reader/ComfortsLook.cpp.
#include "host/Comforts.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/Printable.h"
#include "base/Words.h"
#include "engine/Syntax.h"
#include "host/MainUnit.h"
#include "host/SaveFiles.h"
#include "host/reader/Overlay.h"
#include "platform/VirtualKeys.h"

using namespace OverlayStyle;

// Turns the waits of the script and the reader's keys, clicks and wheel into changes of the
// reader's state, then redraws the overlay from it. BeginRun opens the pages read; after that each
// wait goes through BeginWait, which records the page and starts skip and auto-advance on it, and
// EndWait, which marks its line as read if the reader turned it. The wait policies registered here
// share State with this class, so a screen opened or a wait begun shows in it. Policies must
// outlive this object, whose destructor takes the three out again.
TComforts::TComforts(TWindowSystem& Window, const TImage& Image, TWaitPolicies& Policies)
    : Window(Window),
      Image(Image),
      Policies(Policies),
      Skip(Window, Seen, State, [this] { Redraw(); }),
      AutoAdvance(Window, Policies, State) {
  // Stored is looked up when a file is written, so the host can set it after construction.
  Seen.Written = [this] {
    if (Stored) Stored();
  };
  Policies.Add(ScreenHold);
  Policies.AddLast(Skip);
  Policies.AddLast(AutoAdvance);
  Window.ShowScreenLook(Look.Large, Look.HighContrast);
}

TComforts::~TComforts() {
  // The policies are members, so they leave the list before they are destroyed.
  Policies.Remove(AutoAdvance);
  Policies.Remove(Skip);
  Policies.Remove(ScreenHold);
}

std::filesystem::path TComforts::Folder() {
  // Worked out once and then kept: GamePlace and ScriptFile have to be set before the first call,
  // as later changes to them do not move the folder.
  if (SaveFolder.empty())
    SaveFolder = GameSaveFolder(GamePlace.empty() ? std::filesystem::current_path() : GamePlace, ScriptFile);
  return SaveFolder;
}

void TComforts::BeginRun(const std::string& FileName, bool FromSave) {
  ScriptFile = FileName;
  // A script that cannot be hashed does not stop the run; it goes on with zeros for both values.
  if (!HashScriptFile(FileName, ScriptHash, ScriptSize)) ScriptHash = ScriptSize = 0;
  try {
    Seen.Open(Folder(), ScriptHash, ScriptSize);
  } catch (const std::exception& Fault) {
    Seen.Open({}, ScriptHash, ScriptSize);  // read pages kept for this run only
    std::fputs(Filled(Tr("vek: the pages read are not remembered: {1}\n"), {Printable(Fault.what())}).c_str(),
               stderr);
  }
  ToldOfSeen();
  Window.ShowSwitches(AutoAdvance.On(), Seen.SkipUnseen());  // skip unread is the game's, remembered
  if (!FromSave && !KeepHistory) PagesRead.Clear();
  // The flag serves one run; a later run from the start clears the history again.
  KeepHistory = false;
}

void TComforts::Reloading() {
  // The reloaded script adds this page again in BeginWait, so leaving it in would list it twice.
  // It has to happen while the page still waits, since EndWait resets Waiting.
  if (State.Waiting && PageInHistory) PagesRead.DropLast();
  KeepHistory = true;
}

void TComforts::RunEnded() { Skip.RunEnded(); }
void TComforts::ResumePage(std::vector<THistoryPage> Pages) {
  PagesRead.Set(std::move(Pages));
  Redraw();
  // The saved history already ends with the page about to wait, so the next BeginWait must not add
  // it again.
  ResumingPage = true;
}

void TComforts::BeginWait(const TShownPage& Page, int32_t Line) {
  State.Waiting = Page.Kind;
  // The page a load was bringing has arrived, so LoadUnderWay turns false.
  Leaving = false;
  // A dialog page goes into the history, and so does a page that printed text and waits for a key.
  PageInHistory = Page.Kind == TWaitKind::Dialog || !Trim(Page.Printed).empty();
  if (PageInHistory && !ResumingPage) PagesRead.Add(Page.Name, Page.Text, Page.Printed);
  ResumingPage = false;
  State.WaitLine = Line;
  Skip.WaitBegun();
  AutoAdvance.PageBegun(Page.Kind, Page.Text);
  // The exchange empties NextNotice, so the message appears on one page only.
  if (!NextNotice.empty()) Notify(std::exchange(NextNotice, {}));
}

void TComforts::EndWait(bool Turned) {
  State.Waiting.reset();
  // A page skip ran past was not read by anyone, and a wait ended by an exception was not turned;
  // neither is marked.
  if (Turned && !Skip.PassedWait()) {
    Seen.Mark(State.WaitLine);
    ToldOfSeen();
  }
  if (!NoticeText.empty()) {
    NoticeText.clear();
    Redraw();
  }
}

void TComforts::ToldOfSeen() {
  // The same trouble would come up at page after page, so it is printed once and again only when
  // its text changes.
  if (Seen.Problem().empty() || Seen.Problem() == SeenTrouble) return;
  SeenTrouble = Seen.Problem();
  std::fprintf(stderr, "vek: %s\n", Printable(SeenTrouble).c_str());
}

void TComforts::Notify(const std::string& Message) {
  std::fprintf(stderr, "vek: %s\n", Printable(Message).c_str());
  NoticeText = Message;
  Redraw();
}

void TComforts::Loading() {
  Leaving = true;
  NoticeText.clear();
  // Both branches redraw, which also takes away the notice cleared above.
  OpenScreen != TScreen::None ? Close() : Redraw();
}

void TComforts::ToggleSkipUnread() {
  Seen.SetSkipUnseen(!Seen.SkipUnseen());
  ToldOfSeen();
  Notify(Seen.SkipUnseen() ? Tr("Skip passes every page now, unread ones too (F4).")
                           : Tr("Skip passes pages read before only, and stops at a new one (F4)."));
}

void TComforts::ToggleAuto() {
  AutoAdvance.Toggle();
  Redraw();
}

void TComforts::StopAuto() {
  if (AutoAdvance.Stop()) Redraw();  // the marker goes
}

// ---- The screens.

void TComforts::SetScreen(TScreen Screen) {
  // The two are set together here because the policies see State, not OpenScreen; a screen set
  // without the flag would not hold the wait.
  OpenScreen = Screen;
  State.ScreenOpen = Screen != TScreen::None;
}

void TComforts::Open(TScreen Screen) {
  SetScreen(Screen);
  NoticeText.clear();
  HelpView.Top = 0;
  if (Screen == TScreen::History) HistoryView.Open();
  Redraw();
}

void TComforts::OpenSlots(bool Saving, TSlotCards Cards) {
  // The cards go in first, as Open draws the screen at once.
  Slots.Open(Saving, std::move(Cards));
  Open(Saving ? TScreen::Save : TScreen::Load);
}

void TComforts::Close() {
  SetScreen(TScreen::None);
  // The page's time for auto-advance starts again once the reader is back on it.
  AutoAdvance.Restart();
  Redraw();
}

TSlotChoice TComforts::ScreenKey(uint16_t Key) {
  if (OpenScreen == TScreen::Help && Key != VirtualKey::Escape) {
    // The help screen is where the desktop's reader changes the look; what does not fit (larger text)
    // scrolls with the arrows and the page keys; any other key leaves.
    if (Key == 'L') {
      ToggleLargeText();
    } else if (Key == 'C') {
      ToggleHighContrast();
    } else if (HelpView.Scrolls && (Key == VirtualKey::Up || Key == VirtualKey::Down)) {
      HelpView.Top += Key == VirtualKey::Up ? -1 : 1;
      Redraw();
    } else if (HelpView.Scrolls && (Key == VirtualKey::PageUp || Key == VirtualKey::PageDown)) {
      HelpView.Top += Key == VirtualKey::PageUp ? -HelpView.Shown : HelpView.Shown;
      Redraw();
    } else {
      Close();
    }
    return {};
  }
  // While a slot screen asks about a slot, Escape belongs to the question and goes on to Slots.Key
  // instead of closing the screen.
  const bool Asking = (OpenScreen == TScreen::Save || OpenScreen == TScreen::Load) && Slots.Asking() != 0;
  if ((Key == VirtualKey::Escape && !Asking) || OpenScreen == TScreen::Help) {
    Close();
    return {};
  }
  if (OpenScreen == TScreen::History) {
    const THistoryScreen::TKeyResult Result = HistoryView.Key(Key);
    if (Result == THistoryScreen::TKeyResult::Close)
      Close();
    else if (Result == THistoryScreen::TKeyResult::Moved)
      Redraw();
    return {};
  }
  // With help and history dealt with, the key is for the slot screens; callers send keys here only
  // while a screen is open.
  const TSlotChoice Choice = Slots.Key(Key);
  if (Choice.Kind == TSlotChoice::TKind::Close) Close();
  if (Choice.Kind == TSlotChoice::TKind::Moved) Redraw();
  return Choice;
}

TSlotChoice TComforts::ScreenClick(TMouseButton Button) {
  if (OpenScreen != TScreen::Save && OpenScreen != TScreen::Load) {
    Close();  // the help and the history close on any click
    return {};
  }
  // The click lands where MouseMoved last saw the pointer, or at (-1, -1) if it has not moved yet.
  const TSlotChoice Choice = Slots.Click(Button, PointerX, PointerY, Image.Width(), Image.Height());
  if (Choice.Kind == TSlotChoice::TKind::Close) Close();
  return Choice;
}

void TComforts::MouseWheel(int Steps) {
  if (OpenScreen == TScreen::None) {
    if (Steps > 0) Open(TScreen::History);
    return;
  }
  if (OpenScreen == TScreen::Help && HelpView.Scrolls) {
    // Steps are positive for wheel up, which shows earlier lines, hence the minus here and in the
    // history's scrolling.
    HelpView.Top -= Steps;
    Redraw();
    return;
  }
  if (OpenScreen != TScreen::History) return;
  // When the history reports that it did not scroll, the wheel closes it and the reader is back on
  // the page.
  if (HistoryView.Scroll(-Steps * THistoryScreen::WheelLines))
    Redraw();
  else
    Close();
}

void TComforts::MouseMoved(int X, int Y) {
  // Kept without a screen too, so that a slot screen opened later knows where a click falls.
  PointerX = X;
  PointerY = Y;
  if (OpenScreen != TScreen::Save && OpenScreen != TScreen::Load) return;
  // Redraws only when the selection changed, not on each movement of the mouse.
  if (Slots.Point(X, Y, Image.Width(), Image.Height()).Kind == TSlotChoice::TKind::Moved) Redraw();
}
