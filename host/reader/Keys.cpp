// The player's keys and clicks, offered before the script's: each key's action from the table of actions.
#include "host/Comforts.h"
#include "host/Player.h"
#include "host/reader/Actions.h"
#include "host/reader/Translation.h"

bool TPlayer::TakeKey(uint16_t Key, TShiftState Shift) {
  // The player's screens take every key while they are open, Escape included.
  if (Comforts->Screen() != TComforts::TScreen::None) {
    ChooseSlot(Comforts->ScreenKey(Key));
    return true;
  }
  const std::optional<TAction> Action = ActionForKey(Key, Shift);
  if (Action && IsHeldKey(Key, Shift)) return true;  // its action looks at it held, and no page turns
  if (Action && Perform(*Action)) return true;
  // A key for the script (or the window's Escape and F8) ends auto-advance; the window's full screen and
  // screenshot leave it on.
  if (Action != TAction::FullScreen && Action != TAction::Screenshot) Comforts->StopAuto();
  return false;
}

bool TPlayer::Perform(TAction Action) {
  switch (Action) {
    case TAction::Skip:
      return true;  // skip's key, held or repeated: never a key that turns a page
    case TAction::Help:
      Comforts->Open(TComforts::TScreen::Help);
      return true;
    case TAction::SkipUnread:
      Comforts->ToggleSkipUnread();
      return true;
    case TAction::Auto:
      Comforts->ToggleAuto();
      return true;
    case TAction::History:
      Comforts->Open(TComforts::TScreen::History);
      return true;
    case TAction::QuickSave:
      SaveSlot(QuickSlot);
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
    case TAction::QuickLoad:
      LoadSlot(QuickSlot);
      return true;
    case TAction::Translation:
      if (Translation != nullptr) Translation->Cycle();
      return true;
    default:
      return false;
  }
}

bool TPlayer::TakeMouse(TMouseButton Button) {
  if (Comforts->Screen() == TComforts::TScreen::None) {
    if (Button != TMouseButton::Middle) Comforts->StopAuto();
    return false;
  }
  ChooseSlot(Comforts->ScreenClick(Button));
  return true;
}

void TPlayer::TakeWheel(int Steps) {
  // The wheel turned up on the page asks for its action of the table (the history); on a screen it scrolls.
  if (Steps > 0 && Comforts->Screen() == TComforts::TScreen::None) {
    if (const std::optional<TAction> Action = ActionForInput(ActionInput::WheelUp)) Perform(*Action);
    return;
  }
  Comforts->MouseWheel(Steps);
}

void TPlayer::TakeMove(int X, int Y) { Comforts->MouseMoved(X, Y); }
