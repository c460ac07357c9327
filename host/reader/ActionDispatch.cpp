// Actions from the page and the game controllers, through the player's own dispatch of the keys' actions.
#include "host/reader/ActionDispatch.h"

#include <algorithm>

#include "host/Comforts.h"
#include "host/MainUnit.h"
#include "host/Player.h"
#include "platform/VirtualKeys.h"

void PerformAction(TPlayer& Player, TAction Action) {
  TComforts& Comforts = *Player.Comforts;
  const bool OnScreen = Comforts.Screen() != TComforts::TScreen::None;
  switch (Action) {
    case TAction::GoOn:
      Player.Form.FormMouseDown(TMouseButton::Left);
      return;
    case TAction::Menu:
      // The page's menu where there is one; on the desktop the help screen, which lists every action.
      if (!OnScreen && !Player.Window.OpenMenu()) Player.Perform(TAction::Help);
      return;
    case TAction::Quit:
      // On one of the player's screens, Escape goes back to the page.
      if (OnScreen)
        Player.TakeKey(VirtualKey::Escape, {});
      else
        Player.Form.Perform(Action);
      return;
    case TAction::Skip:
      return;  // it lasts: begun and ended by HoldAction
    case TAction::LargeText:
      Comforts.ToggleLargeText();
      return;
    case TAction::HighContrast:
      Comforts.ToggleHighContrast();
      return;
    default:
      // As the action's key: the comforts' own first, then the window's.
      if (!Player.Perform(Action)) Player.Form.Perform(Action);
      return;
  }
}

void HoldAction(TPlayer& Player, TAction Action, bool On) {
  if (Action == TAction::Skip) Player.Comforts->HoldSkip(On);
}

void PerformActionNumber(TPlayer& Player, int Index, bool On) {
  const auto Rows = ActionRows();
  if (Index < 0 || static_cast<size_t>(Index) >= Rows.size()) return;
  const TActionRow& Row = Rows[static_cast<size_t>(Index)];
  // An action that lasts while held (skip) is begun and ended; one that also has a key pressed is done.
  const bool Lasts = ActionKind(Row) == "held";
  if (Lasts)
    HoldAction(Player, Row.Action, On);
  else if (On)
    PerformAction(Player, Row.Action);
}

void PadButtonPressed(TPlayer& Player, TPadButton Button, bool Down) {
  if (!Down) return;
  if (Player.Comforts->Screen() != TComforts::TScreen::None) {
    uint16_t Key = 0;
    switch (Button) {
      case TPadButton::Up:
        Key = VirtualKey::Up;
        break;
      case TPadButton::Down:
        Key = VirtualKey::Down;
        break;
      case TPadButton::Left:
        Key = VirtualKey::Left;
        break;
      case TPadButton::Right:
        Key = VirtualKey::Right;
        break;
      case TPadButton::A:
        Key = VirtualKey::Enter;
        break;
      case TPadButton::B:
        Key = VirtualKey::Escape;
        break;
      case TPadButton::LeftShoulder:
        Key = VirtualKey::PageUp;
        break;
      case TPadButton::RightShoulder:
        Key = VirtualKey::PageDown;
        break;
      default:
        return;
    }
    Player.Form.FormKeyDown(Key, {});
    return;
  }
  if (const std::optional<TAction> Action = ActionForPad(Button)) PerformAction(Player, *Action);
}

void TPlayer::TakePad(TPadButton Button, bool Down) { PadButtonPressed(*this, Button, Down); }

void TPlayer::TakeAction(int Index, bool On) { PerformActionNumber(*this, Index, On); }
