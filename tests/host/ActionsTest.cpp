// The table of the player's actions: its look-ups, and the README, the manual page and `vek --help`
// held to it so that none of them can drift from the keys the player acts on.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/reader/Actions.h"
#include "platform/VirtualKeys.h"

namespace {

const std::filesystem::path Source = std::filesystem::path(VEK_FIXTURES).parent_path().parent_path();

std::vector<std::string> ReadLines(const std::filesystem::path& File) {
  std::ifstream In(File);
  std::vector<std::string> Lines;
  for (std::string Line; std::getline(In, Line);) Lines.push_back(Line);
  return Lines;
}

// The key texts of the rows that the documents must list: every row with a key, in the table's order.
std::vector<std::string> TableKeys() {
  std::vector<std::string> Keys;
  for (const TActionRow& Row : ActionRows())
    if (!Row.Keys.empty()) Keys.push_back(KeyText(Row));
  return Keys;
}

// The first column of README's key table (the table under "| Key | What it does |").
std::vector<std::string> ReadmeKeys() {
  std::vector<std::string> Keys;
  bool Inside = false;
  for (const std::string& Line : ReadLines(Source / "README.md")) {
    if (Line.starts_with("| Key | What it does |")) {
      Inside = true;
      continue;
    }
    if (!Inside) continue;
    if (!Line.starts_with("|")) break;
    if (Line.starts_with("|---")) continue;
    const size_t End = Line.find(" |", 2);
    Keys.push_back(Line.substr(2, End - 2));
  }
  return Keys;
}

// A manual page macro line's text as it prints: quoted words kept whole, escapes taken out; .B and .I
// join their words with blanks, the alternating macros (.BR, .IR...) join them with nothing.
std::string MacroText(const std::string& Line) {
  std::istringstream In(Line);
  std::string Macro;
  In >> Macro;
  std::vector<std::string> Words;
  std::string Rest;
  std::getline(In, Rest);
  for (size_t I = 0; I < Rest.size();) {
    if (Rest[I] == ' ') {
      ++I;
    } else if (Rest[I] == '"') {
      const size_t End = Rest.find('"', I + 1);
      Words.push_back(Rest.substr(I + 1, End - I - 1));
      I = End == std::string::npos ? Rest.size() : End + 1;
    } else {
      const size_t End = Rest.find(' ', I);
      Words.push_back(Rest.substr(I, End - I));
      I = End == std::string::npos ? Rest.size() : End;
    }
  }
  const bool Alternating = Macro.size() == 3;
  std::string Text;
  for (const std::string& Word : Words) {
    if (!Text.empty() && !Alternating) Text += ' ';
    Text += Word;
  }
  for (size_t At; (At = Text.find("\\-")) != std::string::npos;) Text.replace(At, 2, "-");
  return Text;
}

// The tags of the manual page's KEYS section: the line after each .TP.
std::vector<std::string> ManualKeys() {
  std::vector<std::string> Keys;
  const std::vector<std::string> Lines = ReadLines(Source / "docs" / "vek.6");
  bool Inside = false;
  for (size_t I = 0; I < Lines.size(); ++I) {
    if (Lines[I].starts_with(".SH")) {
      Inside = Lines[I] == ".SH KEYS";
      continue;
    }
    if (Inside && Lines[I] == ".TP" && I + 1 < Lines.size()) Keys.push_back(MacroText(Lines[I + 1]));
  }
  return Keys;
}

TEST(Actions, ReadmeAndManualListEveryKeyOfTheTable) {
  const std::vector<std::string> Keys = TableKeys();
  ASSERT_GT(Keys.size(), 10u);
  EXPECT_EQ(ReadmeKeys(), Keys) << "README's key table";
  EXPECT_EQ(ManualKeys(), Keys) << "the KEYS section of docs/vek.6";
}

TEST(Actions, HelpPrintsEveryDesktopKeyAndButton) {
  std::unique_ptr<FILE, int (*)(FILE*)> Pipe(popen(VEK_PLAYER " --help", "r"), pclose);
  ASSERT_NE(Pipe, nullptr);
  std::string Output;
  char Buffer[4096];
  for (size_t Read; (Read = fread(Buffer, 1, sizeof Buffer, Pipe.get())) > 0;) Output.append(Buffer, Read);
  // An entry stands at a line's start, its help beside it or on the next line.
  const auto Listed = [&Output](const std::string& Entry) {
    return Output.find("\n  " + Entry + " ") != std::string::npos ||
           Output.find("\n  " + Entry + "\n") != std::string::npos;
  };
  for (const TActionRow& Row : ActionRows()) {
    if (!OnDesktop(Row)) continue;
    if (!Row.Keys.empty()) {
      EXPECT_TRUE(Listed(KeyText(Row))) << Row.Id;
    }
    if (Row.Pad != TPadButton::None) {
      EXPECT_TRUE(Listed(PadName(Row.Pad))) << Row.Id;
    }
    if (!Row.Keys.empty() || Row.Pad != TPadButton::None) {
      EXPECT_NE(Output.find(std::string(Row.Help)), std::string::npos) << Row.Id;
    }
  }
}

// Each row stands at its action's place, ids are unique and stable in form, and no key, button or gesture
// asks for two actions.
TEST(Actions, RowsAreWholeAndAskedForOneWayEach) {
  std::set<std::string_view> Ids;
  std::set<std::string> Keys;
  std::set<TPadButton> Buttons;
  size_t Index = 0;
  for (const TActionRow& Row : ActionRows()) {
    EXPECT_EQ(static_cast<size_t>(Row.Action), Index++) << Row.Id;
    EXPECT_EQ(&ActionRow(Row.Action), &Row);
    EXPECT_EQ(FindAction(Row.Id), &Row);
    EXPECT_TRUE(Ids.insert(Row.Id).second) << Row.Id;
    EXPECT_EQ(Row.Id.find_first_not_of("abcdefghijklmnopqrstuvwxyz-"), std::string_view::npos) << Row.Id;
    EXPECT_FALSE(Row.Label.empty()) << Row.Id;
    EXPECT_FALSE(Row.Help.empty()) << Row.Id;
    for (const TActionKey& Key : Row.Keys) EXPECT_TRUE(Keys.insert(KeyName(Key)).second) << KeyName(Key);
    if (Row.Pad != TPadButton::None) {
      EXPECT_TRUE(Buttons.insert(Row.Pad).second) << Row.Id;
    }
    // What the desktop cannot reach by key, button or gesture is for the page's menu.
    if (Row.Keys.empty() && Row.Pad == TPadButton::None) {
      EXPECT_TRUE(InPage(Row)) << Row.Id;
    }
  }
  EXPECT_EQ(FindAction("no-such-action"), nullptr);
  EXPECT_EQ(FindAction(""), nullptr);
}

struct TKeyCase {
  const char* Name;
  uint16_t Key;
  TShiftState Shift;
  std::optional<TAction> Expected;
};

TEST(Actions, KeysFindTheirActionsWithTheirModifiers) {
  using enum TAction;
  const TShiftState None{}, Ctrl{false, true, false}, Alt{false, false, true}, Shift{true, false, false};
  const TKeyCase Cases[] = {
      {"F5", VirtualKey::F5, None, QuickSave},
      // Function keys and Escape answer whatever else is held: F2 while Ctrl holds skip.
      {"Ctrl+F2", VirtualKey::F2, Ctrl, Auto},
      {"Shift+F9", VirtualKey::F9, Shift, QuickLoad},
      {"Ctrl+Escape", VirtualKey::Escape, Ctrl, Quit},
      {"F8", VirtualKey::F8, None, Reload},
      {"Ctrl itself", VirtualKey::Ctrl, Ctrl, Skip},
      {"Ctrl without its flag", VirtualKey::Ctrl, None, Skip},
      {"Alt+Enter", VirtualKey::Enter, Alt, FullScreen},
      {"Enter is the script's", VirtualKey::Enter, None, std::nullopt},
      {"Ctrl+C", 'C', Ctrl, CopyPage},
      {"C is the script's", 'C', None, std::nullopt},
      {"V", 'V', None, Voice},
      {"Shift+V", 'V', Shift, Voice},
      {"Ctrl+V is the script's", 'V', Ctrl, std::nullopt},
      {"Alt+V is the script's", 'V', Alt, std::nullopt},
      {"A letter", 'A', None, std::nullopt},
      {"Space", VirtualKey::Space, None, std::nullopt},
      // The inputs beyond the keyboard never come as key codes.
      {"no key is the wheel", ActionInput::WheelUp, None, std::nullopt},
      {"no key is every key", ActionInput::OtherKeys, None, std::nullopt},
  };
  for (const TKeyCase& Case : Cases)
    EXPECT_EQ(ActionForKey(Case.Key, Case.Shift), Case.Expected) << Case.Name;
}

TEST(Actions, PadButtonsFindTheirActions) {
  using enum TAction;
  EXPECT_EQ(ActionForPad(TPadButton::A), GoOn);
  EXPECT_EQ(ActionForPad(TPadButton::B), Menu);
  EXPECT_EQ(ActionForPad(TPadButton::LeftShoulder), Skip);
  EXPECT_EQ(ActionForPad(TPadButton::RightShoulder), Auto);
  EXPECT_EQ(ActionForPad(TPadButton::Y), History);
  for (const TPadButton Button :
       {TPadButton::None, TPadButton::Up, TPadButton::Down, TPadButton::Left, TPadButton::Right})
    EXPECT_EQ(ActionForPad(Button), std::nullopt) << static_cast<int>(Button);
}

// The one look-up of every input: a key of no row's goes on (to the script), a release asks only for what
// lasts while held, and what no row has asks for nothing.
TEST(Actions, EveryInputFindsItsActionInTheOneLookUp) {
  using enum TAction;
  const TShiftState Ctrl{false, true, false};
  struct TCase {
    const char* Name;
    TInput Input;
    std::optional<TAction> Expected;
  };
  const TCase Cases[] = {
      {"F3", TInput::Key(VirtualKey::F3, {}), History},
      {"Ctrl+C", TInput::Key('C', Ctrl), CopyPage},
      {"a key of the script's", TInput::Key('A', {}), GoOn},
      {"Enter", TInput::Key(VirtualKey::Enter, {}), GoOn},
      {"Ctrl going down", TInput::Key(VirtualKey::Ctrl, Ctrl), Skip},
      {"Ctrl let go", TInput::Key(VirtualKey::Ctrl, {}, false), Skip},
      {"F3 let go", TInput::Key(VirtualKey::F3, {}, false), std::nullopt},
      {"a key of the script's let go", TInput::Key('A', {}, false), std::nullopt},
      {"left click", TInput::Click(TMouseButton::Left), GoOn},
      {"right click", TInput::Click(TMouseButton::Right), GoOn},
      {"middle click", TInput::Click(TMouseButton::Middle), std::nullopt},
      {"wheel up (a swipe down)", TInput::Wheel(2), History},
      {"wheel down", TInput::Wheel(-1), std::nullopt},
      {"A", TInput::Pad(TPadButton::A, true), GoOn},
      {"A let go", TInput::Pad(TPadButton::A, false), std::nullopt},
      {"the left shoulder let go", TInput::Pad(TPadButton::LeftShoulder, false), Skip},
      {"X", TInput::Pad(TPadButton::X, true), std::nullopt},
      {"the close button", TInput::Close(), Quit},
      {"the menu's quick save", TInput::Row(static_cast<int>(QuickSave), true), QuickSave},
      {"the menu's skip off", TInput::Row(static_cast<int>(Skip), false), Skip},
      {"the menu's quick save off", TInput::Row(static_cast<int>(QuickSave), false), std::nullopt},
      {"a number of no row", TInput::Row(999, true), std::nullopt},
      {"a negative number", TInput::Row(-1, true), std::nullopt},
  };
  for (const TCase& Case : Cases) EXPECT_EQ(ActionFor(Case.Input), Case.Expected) << Case.Name;
}

TEST(Actions, KeyTextsAsTheDocumentsWriteThem) {
  using enum TAction;
  EXPECT_EQ(KeyText(ActionRow(FullScreen)), "F11, Alt+Enter");
  EXPECT_EQ(KeyText(ActionRow(Skip)), "Ctrl (held)");
  EXPECT_EQ(KeyText(ActionRow(History)), "F3, mouse wheel up");
  EXPECT_EQ(KeyText(ActionRow(CopyPage)), "Ctrl+C");
  EXPECT_EQ(KeyText(ActionRow(Menu)), "");
  // The words among the keys go through the translation, the key names do not.
  const TTranslate Loud = [](std::string_view English) { return "<" + std::string(English) + ">"; };
  EXPECT_EQ(KeyText(ActionRow(History), Loud), "F3, <mouse wheel up>");
  EXPECT_EQ(KeyText(ActionRow(Skip), Loud), "Ctrl <(held)>");
  EXPECT_EQ(PadName(TPadButton::LeftShoulder, Loud), "<left shoulder>");
  EXPECT_EQ(PadName(TPadButton::A, Loud), "A");
}

TEST(Actions, JsonForThePageCarriesEveryRowTranslatedAndEscaped) {
  const std::string Json = ActionsJson();
  ASSERT_TRUE(Json.starts_with("[{\"id\": \"go-on\", \"index\": 0, "));
  EXPECT_TRUE(Json.ends_with("}]"));
  EXPECT_NE(
      Json.find("{\"id\": \"quick-save\", \"index\": 8, \"label\": \"Quick save\", \"help\": \"quick save\", "
                "\"keys\": \"F5\", \"pad\": \"\", \"gesture\": \"\", \"desktop\": true, \"page\": true, "
                "\"kind\": \"\"}"),
      std::string::npos)
      << Json;
  EXPECT_NE(Json.find("\"id\": \"open-game\", \"index\": 20, "), std::string::npos);
  EXPECT_NE(Json.find("\"desktop\": false, \"page\": true, \"kind\": \"\"}"), std::string::npos);
  // How each behaves, for the page's menu to show it: skip lasts while held, these switch on and off.
  const auto RowOf = [&Json](std::string_view Id) {
    const size_t At = Json.find("{\"id\": \"" + std::string(Id) + "\"");
    return At == std::string::npos ? std::string() : Json.substr(At, Json.find('}', At) + 1 - At);
  };
  const std::pair<std::string_view, std::string_view> Kinds[] = {
      {"skip", "held"},         {"auto", "toggle"},          {"skip-unread", "toggle"}, {"voice", "toggle"},
      {"large-text", "toggle"}, {"high-contrast", "toggle"}, {"history", ""},           {"go-on", ""}};
  for (const auto& [Id, Kind] : Kinds)
    EXPECT_TRUE(RowOf(Id).ends_with("\"kind\": \"" + std::string(Kind) + "\"}")) << RowOf(Id);
  size_t Objects = 0;
  for (size_t At = 0; (At = Json.find("{\"id\": ", At)) != std::string::npos; ++At) ++Objects;
  EXPECT_EQ(Objects, ActionRows().size());
  // A translation's quotes, backslashes and control characters stay inside their strings.
  const TTranslate Odd = [](std::string_view English) { return std::string(English) + "\"\\\n"; };
  const std::string Translated = ActionsJson(Odd);
  EXPECT_NE(Translated.find("\"label\": \"Quick save\\\"\\\\\\u000a\""), std::string::npos) << Translated;
}

}  // namespace

namespace {

TEST(Actions, HelpLinesListWhatEachPlaceHas) {
  const auto Find = [](const std::vector<THelpLine>& Lines, std::string_view Help) -> const THelpLine* {
    for (const THelpLine& Line : Lines)
      if (Line.Help == Help) return &Line;
    return nullptr;
  };
  const std::vector<THelpLine> Desktop = HelpLines(TActionPlace::Desktop);
  const std::vector<THelpLine> Page = HelpLines(TActionPlace::Page);
  // The desktop: every key of the documents (F8 among them) and every button, no gestures.
  size_t Keyed = 0;
  for (const THelpLine& Line : Desktop) {
    Keyed += !Line.Keys.empty();
    EXPECT_EQ(Line.Gesture, "") << Line.Help;
  }
  EXPECT_EQ(Keyed, TableKeys().size());
  ASSERT_NE(Find(Desktop, ActionRow(TAction::Reload).Help), nullptr);
  EXPECT_EQ(Find(Desktop, ActionRow(TAction::Reload).Help)->Keys, "F8");
  ASSERT_NE(Find(Desktop, ActionRow(TAction::Menu).Help), nullptr);
  EXPECT_EQ(Find(Desktop, ActionRow(TAction::Menu).Help)->Pad, "B");
  EXPECT_EQ(Find(Desktop, ActionRow(TAction::OpenGame).Help), nullptr);
  EXPECT_EQ(Find(Desktop, ActionRow(TAction::LargeText).Help), nullptr);  // no key or button yet
  EXPECT_EQ(Desktop.back().Pad, "D-pad");
  // The page: the gestures too; what only the menu reaches, the menu lists.
  EXPECT_EQ(Find(Page, ActionRow(TAction::OpenGame).Help), nullptr);
  ASSERT_NE(Find(Page, ActionRow(TAction::History).Help), nullptr);
  EXPECT_EQ(Find(Page, ActionRow(TAction::History).Help)->Gesture, "swipe down");
  EXPECT_EQ(Find(Page, ActionRow(TAction::Menu).Help)->Gesture, "long press, two-finger tap");
  EXPECT_EQ(Page.back().Pad, "D-pad");
  // Translated whole.
  const TTranslate Loud = [](std::string_view English) { return "<" + std::string(English) + ">"; };
  const std::vector<THelpLine> Translated = HelpLines(TActionPlace::Page, Loud);
  EXPECT_NE(Find(Translated, "<" + std::string(ActionRow(TAction::History).Help) + ">"), nullptr);
  EXPECT_EQ(Translated.back().Pad, "<D-pad>");
}

}  // namespace
