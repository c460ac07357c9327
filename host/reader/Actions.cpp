// The table of the player's actions and the look-ups the dispatch, the help screen and the page make in it.
#include "host/reader/Actions.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "base/Words.h"
#include "platform/VirtualKeys.h"

namespace {

using namespace ActionInput;
// The four helpers fill TActionKey by position: code, Ctrl, Alt, Held. A change to the order of
// its fields in the header would silently swap the meaning of these flags.
constexpr TActionKey Key(uint16_t Code) { return {Code, false, false, false}; }
constexpr TActionKey CtrlKey(uint16_t Code) { return {Code, true, false, false}; }
constexpr TActionKey AltKey(uint16_t Code) { return {Code, false, true, false}; }
constexpr TActionKey HeldKey(uint16_t Code) { return {Code, false, false, true}; }

// OtherKeys lies above 0xFF, so Matches never returns it for a real key. ActionFor asks for it by
// itself once no row has claimed the key, which is how an unclaimed key comes to mean "go on".
constexpr TActionKey GoOnKeys[] = {Key(OtherKeys), Key(LeftClick), Key(RightClick)};
constexpr TActionKey QuitKeys[] = {Key(VirtualKey::Escape), Key(CloseButton)};
constexpr TActionKey HelpKeys[] = {Key(VirtualKey::F1)};
constexpr TActionKey AutoKeys[] = {Key(VirtualKey::F2)};
constexpr TActionKey HistoryKeys[] = {Key(VirtualKey::F3), Key(WheelUp)};
// Skip's one key is a held one, which makes ActionKind call the row "held" and Lasts true for it.
// Adding a pressed key here would end that, and letting go of the shoulder button or the page's
// item would no longer be reported.
constexpr TActionKey SkipKeys[] = {HeldKey(VirtualKey::Ctrl)};
constexpr TActionKey SkipUnreadKeys[] = {Key(VirtualKey::F4)};
constexpr TActionKey QuickSaveKeys[] = {Key(VirtualKey::F5)};
constexpr TActionKey QuickLoadKeys[] = {Key(VirtualKey::F9)};
constexpr TActionKey SaveScreenKeys[] = {Key(VirtualKey::F6)};
constexpr TActionKey LoadScreenKeys[] = {Key(VirtualKey::F7)};
constexpr TActionKey ReloadKeys[] = {Key(VirtualKey::F8)};
constexpr TActionKey FullScreenKeys[] = {Key(VirtualKey::F11), AltKey(VirtualKey::Enter)};
constexpr TActionKey ScreenshotKeys[] = {Key(VirtualKey::F12)};
constexpr TActionKey VoiceKeys[] = {Key('V')};
constexpr TActionKey CopyPageKeys[] = {CtrlKey('C')};
// T switches the translation; Shift held shows the page in its other language meanwhile.
constexpr TActionKey TranslationKeys[] = {Key('T'), HeldKey(VirtualKey::Shift)};

using enum TAction;
using enum TActionPlace;
// The rows must stand in the order of TAction: ActionRow uses the enum's value as the index, and
// the page sends the same index back through TInput::Row. A new action needs its row at the same
// position and a larger array size. The look-ups walk from the top and take the first match, so of
// two rows sharing a key or button the earlier one wins. The key spans point into the static
// arrays above, so rows can be handed out by reference.
constexpr std::array<TActionRow, 24> Rows{{
    {GoOn, "go-on", GoOnKeys, TPadButton::A, TrLater("tap the picture"), Both, TrLater("Go on"),
     TrLater("go on after a page or a wait")},
    {Quit, "quit", QuitKeys, TPadButton::None, "", Both, TrLater("End"),
     TrLater("end the program (on one of the player's screens: back to the page)")},
    {Help, "help", HelpKeys, TPadButton::None, "", Both, TrLater("Help"),
     TrLater("the player's keys, buttons and gestures")},
    {Menu,
     "menu",
     {},
     TPadButton::B,
     TrLater("long press, two-finger tap"),
     Both,
     TrLater("Menu"),
     TrLater("the menu of every action (on the desktop: the help screen)")},
    {Auto, "auto", AutoKeys, TPadButton::RightShoulder, "", Both, TrLater("Auto"),
     TrLater("auto-advance on or off")},
    {History, "history", HistoryKeys, TPadButton::Y, TrLater("swipe down"), Both, TrLater("History"),
     TrLater("the last 100 pages")},
    {Skip, "skip", SkipKeys, TPadButton::LeftShoulder, "", Both, TrLater("Skip"),
     TrLater("skip pages read before; fades jump to their end")},
    {SkipUnread, "skip-unread", SkipUnreadKeys, TPadButton::None, "", Both, TrLater("Skip unread"),
     TrLater("skip unread pages too, or not (remembered)")},
    {QuickSave, "quick-save", QuickSaveKeys, TPadButton::None, "", Both, TrLater("Quick save"),
     TrLater("quick save")},
    {QuickLoad, "quick-load", QuickLoadKeys, TPadButton::None, "", Both, TrLater("Quick load"),
     TrLater("quick load")},
    {SaveScreen, "save-screen", SaveScreenKeys, TPadButton::None, "", Both, TrLater("Save"),
     TrLater("save: ten slots")},
    {LoadScreen, "load-screen", LoadScreenKeys, TPadButton::None, "", Both, TrLater("Load"),
     TrLater("load: ten slots")},
    {Reload, "reload", ReloadKeys, TPadButton::None, "", Both, TrLater("Reload"),
     TrLater("reload Main.Vek and return to the page shown")},
    {FullScreen, "full-screen", FullScreenKeys, TPadButton::None, "", Both, TrLater("Full screen"),
     TrLater("window or full screen")},
    {Screenshot, "screenshot", ScreenshotKeys, TPadButton::None, "", Both, TrLater("Screenshot"),
     TrLater("save the picture as a PNG file")},
    {Voice, "voice", VoiceKeys, TPadButton::None, "", Both, TrLater("Voice"),
     TrLater("read the pages aloud, or not")},
    {CopyPage, "copy-page", CopyPageKeys, TPadButton::None, "", Both, TrLater("Copy text"),
     TrLater("copy the page's text")},
    {Translation, "translation", TranslationKeys, TPadButton::None, "", Both, TrLater("Translation"),
     TrLater("translation in place, below, off; held: swap")},
    {LargeText,
     "large-text",
     {},
     TPadButton::None,
     "",
     Both,
     TrLater("Large text"),
     TrLater("larger text on the player's screens, or not")},
    {HighContrast,
     "high-contrast",
     {},
     TPadButton::None,
     "",
     Both,
     TrLater("High contrast"),
     TrLater("high contrast on the player's screens, or not")},
    {OpenGame,
     "open-game",
     {},
     TPadButton::None,
     "",
     Page,
     TrLater("Open a game…"),
     TrLater("play a game from a folder or a zip")},
    {ExportSaves,
     "export-saves",
     {},
     TPadButton::None,
     "",
     Page,
     TrLater("Export saves"),
     TrLater("this game's saves as one file")},
    {ImportSaves,
     "import-saves",
     {},
     TPadButton::None,
     "",
     Page,
     TrLater("Import saves"),
     TrLater("saves from an exported file")},
    {Transcript,
     "transcript",
     {},
     TPadButton::None,
     "",
     Page,
     TrLater("Transcript"),
     TrLater("the pages read here so far as a web page, for study and screen readers")},
}};

// An empty std::function tests false, so the default argument of the public functions yields the
// English text unchanged.
std::string Words(std::string_view English, const TTranslate& Translate) {
  return Translate ? Translate(English) : std::string(English);
}

// Whether Key, going down with Shift held, is the row key Want: its modifiers held and no others, except
// that the function keys and Escape have always answered whatever else was held (Ctrl held for skip
// included), and a modifier key itself reports its own modifier.
bool Matches(const TActionKey& Want, uint16_t Key, TShiftState Shift) {
  // Codes above 0xFF stand for the wheel, the clicks and the like. They are refused here even when
  // equal, so those inputs are found through ActionForInput alone.
  if (Want.Code != Key || Want.Code > 0xFF) return false;
  if (Want.Ctrl && !Shift.Ctrl) return false;
  if (Want.Alt && !Shift.Alt) return false;
  // With these keys, F5 still answers while Ctrl is held down to skip.
  const bool Loose = (Key >= VirtualKey::F1 && Key <= VirtualKey::F12) || Key == VirtualKey::Escape;
  if (Loose) return true;
  // A modifier that is held but not asked for spoils the match: V with Ctrl down is not the voice,
  // and Ctrl+Alt+C is not the copy. Ctrl's own key is let through because it may report itself as
  // held. Shift is not checked, so Shift+V still matches V.
  return (Want.Ctrl || !Shift.Ctrl || Key == VirtualKey::Ctrl) && (Want.Alt || !Shift.Alt);
}

}  // namespace

std::span<const TActionRow> ActionRows() { return Rows; }

// There is no range check: Action must be one of the enum's values that has a row.
const TActionRow& ActionRow(TAction Action) { return Rows[static_cast<size_t>(Action)]; }

// The comparison is exact, case included. The pointer leads into the static table, so the caller
// must not free it; an unknown Id gives nullptr.
const TActionRow* FindAction(std::string_view Id) {
  for (const TActionRow& Row : Rows)
    if (Row.Id == Id) return &Row;
  return nullptr;
}

// The places are bits: Both is 3, that is Desktop (1) plus Page (2), so 3 & 1 is not zero and the
// row counts for the desktop as well as for the page.
bool OnDesktop(const TActionRow& Row) {
  return (static_cast<int>(Row.Place) & static_cast<int>(TActionPlace::Desktop)) != 0;
}

bool InPage(const TActionRow& Row) {
  return (static_cast<int>(Row.Place) & static_cast<int>(TActionPlace::Page)) != 0;
}

// Enter alone shows the rule: its one entry wants Alt, Matches refuses it, and the result is none,
// which ActionFor then turns into "go on".
std::optional<TAction> ActionForKey(uint16_t Key, TShiftState Shift) {
  for (const TActionRow& Row : Rows)
    for (const TActionKey& Want : Row.Keys)
      if (Matches(Want, Key, Shift)) return Row.Action;
  return std::nullopt;
}

// This walks the table in the same order as ActionForKey and stops at the same entry, so the two
// agree on which key was meant. The answer belongs to the key and not to the row: in the
// translation's row T gives false and Shift gives true.
bool IsHeldKey(uint16_t Key, TShiftState Shift) {
  for (const TActionRow& Row : Rows)
    for (const TActionKey& Want : Row.Keys)
      if (Matches(Want, Key, Shift)) return Want.Held;
  return false;
}

std::optional<TAction> ActionForInput(uint16_t Input) {
  // Without this guard a plain key code would match here with its modifiers ignored: 'C' would
  // copy the page without Ctrl.
  if (Input <= 0xFF) return std::nullopt;
  for (const TActionRow& Row : Rows)
    for (const TActionKey& Key : Row.Keys)
      if (Key.Code == Input) return Row.Action;
  return std::nullopt;
}

std::optional<TAction> ActionForPad(TPadButton Button) {
  // Many rows carry None, so without this check None would find the first of them, which is Quit.
  if (Button == TPadButton::None) return std::nullopt;
  for (const TActionRow& Row : Rows)
    if (Row.Pad == Button) return Row.Action;
  return std::nullopt;
}

// Skip lasts; the translation does not, although Shift is held for it, because T in the same row
// is a pressed key.
bool Lasts(TAction Action) { return ActionKind(ActionRow(Action)) == "held"; }

std::optional<TAction> ActionFor(const TInput& Input) {
  switch (Input.Kind) {
    case TInput::TKind::Key:
      // A key let go is looked up with no modifiers, so that letting go of Shift is still noticed
      // while Ctrl stays down. Letting go of a pressed key such as T gives none, so its action
      // does not run a second time.
      if (!Input.Down) return IsHeldKey(Input.Code, {}) ? ActionForKey(Input.Code, {}) : std::nullopt;
      if (const std::optional<TAction> Action = ActionForKey(Input.Code, Input.Shift)) return Action;
      return ActionForInput(OtherKeys);
    case TInput::TKind::Click:
      if (Input.Code == static_cast<uint16_t>(TMouseButton::Left)) return ActionForInput(LeftClick);
      if (Input.Code == static_cast<uint16_t>(TMouseButton::Right)) return ActionForInput(RightClick);
      return std::nullopt;
    case TInput::TKind::Wheel:
      // Zero steps and steps toward the user ask for nothing.
      return Input.Steps > 0 ? ActionForInput(WheelUp) : std::nullopt;
    case TInput::TKind::Pad: {
      const std::optional<TAction> Action = ActionForPad(static_cast<TPadButton>(Input.Code));
      // Letting go of A gives none, while letting go of the left shoulder gives Skip, so that the
      // caller can end it.
      return Input.Down || (Action && Lasts(*Action)) ? Action : std::nullopt;
    }
    case TInput::TKind::Close:
      return ActionForInput(CloseButton);
    case TInput::TKind::Row:
      // TInput::Row turns a negative or too large index into 0xFFFF, which is beyond the table and
      // ends here.
      if (Input.Code >= Rows.size()) return std::nullopt;
      // Index 6 is Skip: it is returned both for on and for off. Index 4, Auto, is returned for on
      // and gives none for off.
      return Input.Down || Lasts(Rows[Input.Code].Action) ? std::optional(Rows[Input.Code].Action)
                                                          : std::nullopt;
  }
  return std::nullopt;
}

std::string KeyName(const TActionKey& Key, const TTranslate& Translate) {
  std::string Name;
  if (Key.Ctrl) Name += "Ctrl+";
  if (Key.Alt) Name += "Alt+";
  // The inputs beyond the keyboard return at once with a translated phrase. The keys proper add
  // their name and go on to the "(held)" mark below.
  switch (Key.Code) {
    case WheelUp:
      return Name + Words(TrLater("mouse wheel up"), Translate);
    case LeftClick:
      return Name + Words(TrLater("left click"), Translate);
    case RightClick:
      return Name + Words(TrLater("right click"), Translate);
    case OtherKeys:
      return Name + Words(TrLater("any other key"), Translate);
    case CloseButton:
      return Name + Words(TrLater("the close button"), Translate);
    case VirtualKey::Escape:
      Name += "Escape";
      break;
    case VirtualKey::Enter:
      Name += "Enter";
      break;
    case VirtualKey::Ctrl:
      Name += "Ctrl";
      break;
    case VirtualKey::Shift:
      Name += "Shift";
      break;
    default:
      // The function keys have consecutive codes, so F11 gives 10 + 1 and reads "F11". Letters and
      // digits have virtual-key codes equal to their ASCII capitals and digits, so the code itself
      // is the character. Other codes are shown as a number.
      if (Key.Code >= VirtualKey::F1 && Key.Code <= VirtualKey::F12)
        Name += "F" + std::to_string(Key.Code - VirtualKey::F1 + 1);
      else if ((Key.Code >= 'A' && Key.Code <= 'Z') || (Key.Code >= '0' && Key.Code <= '9'))
        Name += static_cast<char>(Key.Code);
      else
        Name += "key " + std::to_string(Key.Code);
      break;
  }
  if (Key.Held) Name += " " + Words(TrLater("(held)"), Translate);
  return Name;
}

// The names follow the order of the row's array, so the first key listed there is the first one
// the reader sees.
std::string KeyText(const TActionRow& Row, const TTranslate& Translate) {
  std::string Text;
  for (const TActionKey& Key : Row.Keys) {
    if (!Text.empty()) Text += ", ";
    Text += KeyName(Key, Translate);
  }
  return Text;
}

std::string PadName(TPadButton Button, const TTranslate& Translate) {
  switch (Button) {
    case TPadButton::None:
      return "";
    case TPadButton::A:
      return "A";
    case TPadButton::B:
      return "B";
    case TPadButton::X:
      return "X";
    case TPadButton::Y:
      return "Y";
    case TPadButton::Back:
      return Words(TrLater("Back"), Translate);
    case TPadButton::Start:
      return Words(TrLater("Start"), Translate);
    case TPadButton::LeftShoulder:
      return Words(TrLater("left shoulder"), Translate);
    case TPadButton::RightShoulder:
      return Words(TrLater("right shoulder"), Translate);
    case TPadButton::Up:
      return Words(TrLater("D-pad up"), Translate);
    case TPadButton::Down:
      return Words(TrLater("D-pad down"), Translate);
    case TPadButton::Left:
      return Words(TrLater("D-pad left"), Translate);
    case TPadButton::Right:
      return Words(TrLater("D-pad right"), Translate);
  }
  // Reached for a value outside the enum, which a cast from a number can produce.
  return "";
}

void AppendJsonString(std::string& Out, std::string_view Text) {
  Out += '"';
  for (const char C : Text) {
    // Where char is signed, a UTF-8 byte such as 0xC2 is negative and would pass for a control
    // character below 0x20. As an unsigned byte it falls through to the last branch and is copied
    // unchanged.
    const auto Byte = static_cast<unsigned char>(C);
    if (C == '"' || C == '\\') {
      Out += '\\';
      Out += C;
    } else if (Byte < 0x20) {
      char Escaped[8];
      std::snprintf(Escaped, sizeof Escaped, "\\u%04x", Byte);
      Out += Escaped;
    } else {
      Out += C;
    }
  }
  Out += '"';
}

// The check for an empty list matters because all_of is true of an empty range: without it Menu
// and the other rows without keys would count as held.
std::string_view ActionKind(const TActionRow& Row) {
  // A row whose every key is held lasts while held; one with a key pressed too is pressed.
  if (!Row.Keys.empty() &&
      std::all_of(Row.Keys.begin(), Row.Keys.end(), [](const TActionKey& Key) { return Key.Held; }))
    return "held";
  // That an action switches something on and off cannot be read from its keys, so such actions are
  // named here. A new one that is left out is reported as happening once.
  switch (Row.Action) {
    case TAction::Auto:
    case TAction::SkipUnread:
    case TAction::Voice:
    case TAction::LargeText:
    case TAction::HighContrast:
      return "toggle";
    default:
      return "";
  }
}

// The object is put together by hand, so each text goes through AppendJsonString, which adds the
// quotes and escapes; a translation may contain either. The index written here is the one
// ActionFor expects in a Row input.
std::string ActionsJson(const TTranslate& Translate) {
  std::string Out = "[";
  for (size_t Index = 0; Index < Rows.size(); ++Index) {
    const TActionRow& Row = Rows[Index];
    if (Index > 0) Out += ", ";
    Out += "{\"id\": ";
    AppendJsonString(Out, Row.Id);
    Out += ", \"index\": " + std::to_string(Index) + ", \"label\": ";
    AppendJsonString(Out, Words(Row.Label, Translate));
    Out += ", \"help\": ";
    AppendJsonString(Out, Words(Row.Help, Translate));
    Out += ", \"keys\": ";
    AppendJsonString(Out, KeyText(Row, Translate));
    Out += ", \"pad\": ";
    AppendJsonString(Out, PadName(Row.Pad, Translate));
    Out += ", \"gesture\": ";
    AppendJsonString(Out, Row.Gesture.empty() ? std::string() : Words(Row.Gesture, Translate));
    Out += std::string(", \"desktop\": ") + (OnDesktop(Row) ? "true" : "false") +
           ", \"page\": " + (InPage(Row) ? "true" : "false") + ", \"kind\": ";
    AppendJsonString(Out, ActionKind(Row));
    Out += "}";
  }
  return Out + "]";
}

std::optional<uint64_t> ActionHeldFrom(TAction Action, const TWindowSystem& Window) {
  const TActionRow& Row = ActionRow(Action);
  // The button needs no waiting time, since it takes part in no chords: the present tick is
  // returned, which ActionHeld finds already reached.
  if (Row.Pad != TPadButton::None && Window.PadHeld(Row.Pad)) return Window.Ticks();
  for (const TActionKey& Key : Row.Keys) {
    // Pressed keys in the row do not count: holding T does not hold the translation, while holding
    // Shift does.
    if (!Key.Held) continue;
    const TShiftState Now = Window.Modifiers();
    // The state comes from the window's modifiers, so a held key must be Ctrl, Alt or Shift to be
    // noticed here. If the table gave another key as held, this loop would pass it over.
    if (!((Key.Code == VirtualKey::Ctrl && Now.Ctrl) || (Key.Code == VirtualKey::Alt && Now.Alt) ||
          (Key.Code == VirtualKey::Shift && Now.Shift)))
      continue;
    // The keyboard's state may show the key down before its event is handled: until then it is not
    // known to be alone, and nothing starts.
    if (const std::optional<uint64_t> Since = Window.HeldAloneSince(Key.Code))
      return *Since + HeldKeyMilliseconds;
  }
  return std::nullopt;
}

// With a key that went down alone at tick 1000, ActionHeldFrom gives 1200: the answer is false at
// 1199 and true from 1200 on, as long as the key stays held alone.
bool ActionHeld(TAction Action, const TWindowSystem& Window) {
  const std::optional<uint64_t> From = ActionHeldFrom(Action, Window);
  return From && *From <= Window.Ticks();
}

std::vector<THelpLine> HelpLines(TActionPlace Place, const TTranslate& Translate) {
  std::vector<THelpLine> Lines;
  // Anything other than Page is treated as the desktop, Both included.
  const bool Page = Place == TActionPlace::Page;
  for (const TActionRow& Row : Rows) {
    // The row must exist in this place and then be reachable without the menu. Menu itself stays
    // on the desktop because of its B button, though its gestures count in the page alone;
    // LargeText has no key, button or gesture and is dropped in both places.
    if (!(Page ? InPage(Row) : OnDesktop(Row))) continue;
    // What only a menu reaches, the menu lists.
    if (Row.Keys.empty() && Row.Pad == TPadButton::None && (!Page || Row.Gesture.empty())) continue;
    Lines.push_back({KeyText(Row, Translate), PadName(Row.Pad, Translate),
                     Page && !Row.Gesture.empty() ? Words(Row.Gesture, Translate) : std::string(),
                     Words(Row.Help, Translate)});
  }
  // The D-pad belongs to no row, as it moves within the screens and starts no action, so its line
  // is added by hand after the table's.
  Lines.push_back({"", Words(TrLater("D-pad"), Translate), "",
                   Words(TrLater("move on the player's screens"), Translate)});
  return Lines;
}
