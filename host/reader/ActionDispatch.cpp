// Actions from the page and the game controllers, through the player's own handling of keys and clicks.
#include "host/reader/ActionDispatch.h"

#include "host/Comforts.h"
#include "host/MainUnit.h"
#include "platform/VirtualKeys.h"

void PerformAction(TBasic& Form, TComforts& Comforts, TAction Action) {
  switch (Action) {
    case TAction::GoOn:
      Form.FormMouseDown(TMouseButton::Left);
      return;
    case TAction::Menu:
      // The page's menu where there is one; on the desktop the help screen, which lists every action.
      if (Comforts.Screen() == TComforts::TScreen::None && !Form.Window.OpenMenu())
        Form.FormKeyDown(VirtualKey::F1, {});
      return;
    case TAction::Quit:
    case TAction::Help:
    case TAction::Auto:
    case TAction::History:
    case TAction::SkipUnread:
    case TAction::QuickSave:
    case TAction::QuickLoad:
    case TAction::SaveScreen:
    case TAction::LoadScreen:
    case TAction::Reload:
    case TAction::FullScreen:
    case TAction::Screenshot: {
      // The row's first key, with the modifiers it needs.
      const TActionKey& Key = ActionRow(Action).Keys.front();
      Form.FormKeyDown(Key.Code, {false, Key.Ctrl, Key.Alt});
      return;
    }
    case TAction::LargeText:
      Comforts.ToggleLargeText();
      return;
    case TAction::HighContrast:
      Comforts.ToggleHighContrast();
      return;
    default:
      return;
  }
}

void PerformActionNumber(TBasic& Form, TComforts& Comforts, int Index, bool On) {
  const auto Rows = ActionRows();
  if (Index < 0 || static_cast<size_t>(Index) >= Rows.size() || !On) return;
  PerformAction(Form, Comforts, Rows[static_cast<size_t>(Index)].Action);
}

void PadButtonPressed(TBasic& Form, TComforts& Comforts, TPadButton Button, bool Down) {
  if (!Down) return;
  if (Comforts.Screen() != TComforts::TScreen::None) {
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
    Form.FormKeyDown(Key, {});
    return;
  }
  if (const std::optional<TAction> Action = ActionForPad(Button)) PerformAction(Form, Comforts, *Action);
}
