// The player's one input path: every input the window system queued is looked up once in the table of
// actions (ActionFor), and one Perform does each action whatever asked for it (a key, a click, the wheel
// or a swipe, a game controller, the page's menu). What is no action of the player's reaches the script.
#include "host/reader/ActionDispatch.h"

#include <optional>

#include "host/Comforts.h"
#include "host/Player.h"
#include "host/reader/Actions.h"
#include "host/reader/Translation.h"
#include "platform/VirtualKeys.h"

namespace {

// On one of the player's screens a game controller moves as the arrow keys, A chooses as Enter, B goes
// back as Escape and the shoulders turn pages as Page Up and Page Down; 0 for the other buttons.
uint16_t ScreenKeyOfPad(TPadButton Button) {
  switch (Button) {
    case TPadButton::Up:
      return VirtualKey::Up;
    case TPadButton::Down:
      return VirtualKey::Down;
    case TPadButton::Left:
      return VirtualKey::Left;
    case TPadButton::Right:
      return VirtualKey::Right;
    case TPadButton::A:
      return VirtualKey::Enter;
    case TPadButton::B:
      return VirtualKey::Escape;
    case TPadButton::LeftShoulder:
      return VirtualKey::PageUp;
    case TPadButton::RightShoulder:
      return VirtualKey::PageDown;
    default:
      return 0;
  }
}

}  // namespace

bool TPlayer::Take(const TInput& Input) {
  using TKind = TInput::TKind;
  std::optional<TAction> Action = ActionFor(Input);
  // T and Shift are the translation's only in a game that offers one: elsewhere they stay the script's
  // keys, as they always were, and go on as any other key does.
  const bool Translates = Translation != nullptr && !Translation->Offered().empty();
  if (Action == TAction::Translation && Input.Kind == TKind::Key && !Translates)
    Action = Input.Down ? std::optional(TAction::GoOn) : std::nullopt;
  // The page's skip is a switch: it holds skip on, as its held key does, until switched off.
  if (Action == TAction::Skip && Input.Kind == TKind::Row) Comforts->HoldSkip(Input.Down);
  const bool OnScreen = Comforts->Screen() != TComforts::TScreen::None;
  // A key its action looks at while it is held (Ctrl's skip, Shift's other language) turns no page, going
  // down or up; the action that lasts hears of both. On a screen, which takes every key, it goes there too.
  if (Input.Kind == TKind::Key && Action && Action != TAction::GoOn &&
      IsHeldKey(Input.Code, Input.Down ? Input.Shift : TShiftState{})) {
    if (Lasts(*Action)) Perform(*Action, Input.Down);
    if (!Input.Down || !OnScreen) return true;
  }
  if (!Input.Down) {
    if (Action) Perform(*Action, false);
    return true;
  }
  // The reader's aids answer on the player's screens too: Ctrl+C on the history copies its chosen page.
  if (Action == TAction::Voice || Action == TAction::CopyPage) return Perform(*Action);
  if (OnScreen) {
    // The screens take every key, click, turn of the wheel and button while they are open, Escape
    // included; of the page's menu, quit goes back as Escape does.
    switch (Input.Kind) {
      case TKind::Key:
        ChooseSlot(Comforts->ScreenKey(Input.Code));
        return true;
      case TKind::Click:
        ChooseSlot(Comforts->ScreenClick(static_cast<TMouseButton>(Input.Code)));
        return true;
      case TKind::Wheel:
        Comforts->MouseWheel(Input.Steps);
        return true;
      case TKind::Pad:
        if (const uint16_t Key = ScreenKeyOfPad(static_cast<TPadButton>(Input.Code)); Key != 0)
          ChooseSlot(Comforts->ScreenKey(Key));
        return true;
      case TKind::Row:
        if (Action == TAction::Quit) {
          ChooseSlot(Comforts->ScreenKey(VirtualKey::Escape));
          return true;
        }
        break;
      case TKind::Close:
        break;
    }
  }
  if (!Action) return false;
  // Going on by a key or a click is that key or click reaching the script; it ends auto-advance.
  if (*Action == TAction::GoOn && (Input.Kind == TKind::Key || Input.Kind == TKind::Click)) {
    Comforts->StopAuto();
    return false;
  }
  return Perform(*Action);
}

bool TPlayer::Perform(TAction Action, bool On) {
  const bool OnScreen = Comforts->Screen() != TComforts::TScreen::None;
  switch (Action) {
    case TAction::GoOn:
      // As the left click, which goes on or, on a screen, acts there.
      Form.FormMouseDown(TMouseButton::Left);
      return true;
    case TAction::Quit:
      Form.Close();
      return true;
    case TAction::Help:
      Comforts->Open(TComforts::TScreen::Help);
      return true;
    case TAction::Menu:
      // The window system's menu where there is one (the page's); on the desktop the help screen, which
      // lists every action.
      if (!OnScreen && !Window.OpenMenu()) Comforts->Open(TComforts::TScreen::Help);
      return true;
    case TAction::Auto:
      Comforts->ToggleAuto();
      return true;
    case TAction::History:
      Comforts->Open(TComforts::TScreen::History);
      return true;
    case TAction::Skip:
      // Skip itself asks whether its key or button is held (ActionHeld); held or repeated, it never
      // turns a page. The copy keeps the page skip began on.
      if (Aids != nullptr) Aids->Perform(Action, On);
      return true;
    case TAction::SkipUnread:
      Comforts->ToggleSkipUnread();
      return true;
    case TAction::QuickSave:
      SaveSlot(QuickSlot);
      return true;
    case TAction::QuickLoad:
      LoadSlot(QuickSlot);
      return true;
    case TAction::SaveScreen:
      if (const std::string Why = CannotSave(); !Why.empty())
        Comforts->Notify(Why);
      else
        OpenSlots(true);
      return true;
    case TAction::LoadScreen:
      OpenSlots(false);
      return true;
    case TAction::Reload:
      Comforts->StopAuto();
      ReloadScript();
      return true;
    case TAction::FullScreen:
      Window.ToggleFullScreen();
      return true;
    case TAction::Screenshot:
      Form.TakeScreenshot();
      return true;
    case TAction::Voice:
    case TAction::CopyPage:
      // The reader's aids' own; where the host does them itself (the page), they never reach the player.
      if (Aids != nullptr) Aids->Perform(Action, On);
      return true;
    case TAction::Translation:
      if (Translation != nullptr) Translation->Cycle();
      return true;
    case TAction::LargeText:
      Comforts->ToggleLargeText();
      return true;
    case TAction::HighContrast:
      Comforts->ToggleHighContrast();
      return true;
    case TAction::OpenGame:
    case TAction::ExportSaves:
    case TAction::ImportSaves:
    case TAction::Transcript:
      return true;  // the page's own
  }
  return false;
}

void TPlayer::TakeMove(int X, int Y) { Comforts->MouseMoved(X, Y); }
