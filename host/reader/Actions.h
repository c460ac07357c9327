// The player's actions in one table: each row's keys, gamepad button, touch gesture, where it exists and
// its help text. The key dispatch, the help screen, `vek --help`, the page's menu and the documentation
// all read (or are tested against) this one table.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Window.h"

enum class TAction : uint8_t {
  GoOn,
  Quit,
  Help,
  Menu,
  Auto,
  History,
  Skip,
  SkipUnread,
  QuickSave,
  QuickLoad,
  SaveScreen,
  LoadScreen,
  Reload,
  FullScreen,
  Screenshot,
  Voice,
  CopyPage,
  Translation,
  LargeText,
  HighContrast,
  OpenGame,
  ExportSaves,
  ImportSaves,
  Transcript,
};

// Where an action exists: the desktop player, the page, or both.
enum class TActionPlace : uint8_t { Desktop = 1, Page = 2, Both = 3 };

// One way to ask for an action from the keyboard or the mouse: a Windows virtual-key code with the
// modifiers it needs, or one of the inputs beyond the keyboard below (codes above 255, which no key has).
struct TActionKey {
  uint16_t Code = 0;
  bool Ctrl = false;
  bool Alt = false;
  bool Held = false;  // the action lasts while the key is held
};

namespace ActionInput {
inline constexpr uint16_t WheelUp = 0x100;
inline constexpr uint16_t LeftClick = 0x101;
inline constexpr uint16_t RightClick = 0x102;
inline constexpr uint16_t OtherKeys = 0x103;    // any key that is no action's
inline constexpr uint16_t CloseButton = 0x104;  // the window's close button
}  // namespace ActionInput

struct TActionRow {
  TAction Action;
  std::string_view Id;  // stable: the page, settings and tests name actions by it
  std::span<const TActionKey> Keys;
  TPadButton Pad;            // None: no button of its own
  std::string_view Gesture;  // on a touch screen; empty when only the menu offers it
  TActionPlace Place;
  // English; each is also the message id the language catalogues translate.
  std::string_view Label;  // short, for a menu's button
  std::string_view Help;   // what it does, for the help screen
};

// A text of the table to show: by default the English itself.
using TTranslate = std::function<std::string(std::string_view English)>;

// Every row, in the order the help screen and the documentation list them.
std::span<const TActionRow> ActionRows();
const TActionRow& ActionRow(TAction Action);
const TActionRow* FindAction(std::string_view Id);

bool OnDesktop(const TActionRow& Row);
bool InPage(const TActionRow& Row);
// How an action behaves, for a menu to show it: "held" (lasts while its key is held: skip), "toggle" (each
// press turns it on or off: auto, skip unread, the voice, the screens' look), "" (it happens once).
std::string_view ActionKind(const TActionRow& Row);

// One input as the window system queued it, for the one look-up below: a key going down or up, a mouse
// button, the wheel, a game controller's button going down or up, the window's close button, or the page
// asking for a row of the table (its menu, on or off for an action that lasts).
struct TInput {
  enum class TKind : uint8_t { Key, Click, Wheel, Pad, Close, Row };
  TKind Kind = TKind::Key;
  uint16_t Code = 0;  // Key: the virtual-key code; Click: TMouseButton; Pad: TPadButton; Row: its index
  int Steps = 0;      // Wheel: notches, positive away from the user (up)
  TShiftState Shift;  // Key: the modifiers held with it
  bool Down = true;   // false: a key or a button let go, or the page's action that lasts ended

  static TInput Key(uint16_t Code, TShiftState Shift, bool Down = true) {
    return {TKind::Key, Code, 0, Shift, Down};
  }
  static TInput Click(TMouseButton Button) {
    return {TKind::Click, static_cast<uint16_t>(Button), 0, {}, true};
  }
  static TInput Wheel(int Steps) { return {TKind::Wheel, 0, Steps, {}, true}; }
  static TInput Pad(TPadButton Button, bool Down) {
    return {TKind::Pad, static_cast<uint16_t>(Button), 0, {}, Down};
  }
  static TInput Close() { return {TKind::Close, 0, 0, {}, true}; }
  static TInput Row(int Index, bool On) {
    return {TKind::Row, static_cast<uint16_t>(Index < 0 || Index > 0xFFFF ? 0xFFFF : Index), 0, {}, On};
  }
};

// The action Input asks for, from the table: every input the player gives a meaning is looked up here
// once. A key of no row's is "go on" (it reaches the script); a key let go asks only for the action of a
// held key (Ctrl's skip, Shift's other language), a button or the page's item let go only for an action
// that lasts while held (skip); none for what no row has (the middle button, the wheel
// turned down, a controller's X, a number of no row).
std::optional<TAction> ActionFor(const TInput& Input);
// Whether Action lasts while its keys or button are held (skip), rather than happening once (ActionKind).
bool Lasts(TAction Action);

// The action a key going down asks for (Alt and Ctrl as held with it); none for a key of the script's.
// Only keys proper: a row's held key is asked for here as well, its inputs beyond the keyboard are not.
std::optional<TAction> ActionForKey(uint16_t Key, TShiftState Shift);
// Whether that key is one its action takes while held (Ctrl's skip): pressing it does nothing more.
bool IsHeldKey(uint16_t Key, TShiftState Shift);
// The action of an input beyond the keyboard (ActionInput::WheelUp...); none for one no row has.
std::optional<TAction> ActionForInput(uint16_t Input);
// The action of a gamepad button; none for a button that has none of its own (the D-pad).
std::optional<TAction> ActionForPad(TPadButton Button);

// The row's keys as the help screen and the documentation write them: "F11, Alt+Enter", "Ctrl (held)",
// "F3, mouse wheel up"; empty for a row without keys.
std::string KeyText(const TActionRow& Row, const TTranslate& Translate = {});
std::string KeyName(const TActionKey& Key, const TTranslate& Translate = {});
// A gamepad button's name as the help screen writes it ("A", "left shoulder"); empty for None.
std::string PadName(TPadButton Button, const TTranslate& Translate = {});

// The table for the page: an array of objects, one a row, in the table's order: id, index (the number
// the page's action event carries), label, help, keys (the key text), pad, gesture, desktop, page, kind.
std::string ActionsJson(const TTranslate& Translate = {});
// Appends Text (UTF-8) to Out as a JSON string, quotes and escapes included.
void AppendJsonString(std::string& Out, std::string_view Text);

// A held key's action (skip on Ctrl) starts once the key has been held alone this long, so that a tap of
// the key, or a chord with it (Ctrl+C, Ctrl and a click), never starts it. The page runs the same rule.
inline constexpr uint64_t HeldKeyMilliseconds = 200;

// From when the action of a held key (skip) counts as held, on the window's clock: at once while its game
// controller button is held; while its key is held (as the window's modifiers tell) alone, from
// HeldKeyMilliseconds after the key went down. None when neither is held.
std::optional<uint64_t> ActionHeldFrom(TAction Action, const TWindowSystem& Window);
// Whether that moment has come.
bool ActionHeld(TAction Action, const TWindowSystem& Window);

// One line of the help screen: what to press, the game controller's button, the touch gesture (each empty
// when there is none) and what it does; all translated.
struct THelpLine {
  std::string Keys;
  std::string Pad;
  std::string Gesture;
  std::string Help;
};
// The help screen's lines for Place, in the table's order: each row it has that a key, a button or (in
// the page) a gesture reaches; the last line tells of the D-pad.
std::vector<THelpLine> HelpLines(TActionPlace Place, const TTranslate& Translate = {});

// Where the player runs in Window: the page or the desktop.
inline TActionPlace PlayerPlace(const TWindowSystem& Window) {
  return Window.InBrowser() ? TActionPlace::Page : TActionPlace::Desktop;
}
