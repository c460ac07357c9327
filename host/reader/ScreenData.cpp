// The open screen as data, for a host that draws the player's screens itself (the page draws them in HTML,
// sized and read by the browser): the same lines, pages and cards the overlay draws, in one JSON object.
#include <algorithm>
#include <string>

#include "base/Words.h"
#include "host/Comforts.h"
#include "host/SaveFiles.h"
#include "host/reader/Actions.h"
#include "host/reader/PageEvents.h"

namespace {

void Field(std::string& Out, std::string_view Name, std::string_view Value) {
  Out += Out.back() == '{' ? "" : ", ";
  AppendJsonString(Out, Name);
  Out += ": ";
  AppendJsonString(Out, Value);
}

void Number(std::string& Out, std::string_view Name, int64_t Value) {
  Out += Out.back() == '{' ? "" : ", ";
  AppendJsonString(Out, Name);
  Out += ": " + std::to_string(Value);
}

std::string_view ScreenId(TComforts::TScreen Screen) {
  switch (Screen) {
    case TComforts::TScreen::Help:
      return "help";
    case TComforts::TScreen::History:
      return "history";
    case TComforts::TScreen::Save:
      return "save";
    case TComforts::TScreen::Load:
      return "load";
    case TComforts::TScreen::None:
      break;
  }
  return "none";
}

}  // namespace

const TSlotCards* TComforts::SlotCardsShown() const {
  return OpenScreen == TScreen::Save || OpenScreen == TScreen::Load ? &Slots.Shown() : nullptr;
}

// {"screen": "none"} without a screen. Help: "lines" of {keys, pad, gesture, help} as the page's help screen
// lists them. History: "pages" of {name, text, printed, and when the reader is shown a translation
// of the page its "translation": {language, name, text, printed}}, oldest first, and the "chosen" one's index
// (-1 for none). Slots: "slots" of {number, exists, said, picture (whether it has a thumbnail)}, the
// "selected" slot (1 to 10) and the one "asking" about replacing (0: none) with its "question". Every text is
// UTF-8.
std::string TComforts::ScreenJson() const {
  std::string Out = "{";
  Field(Out, "screen", ScreenId(OpenScreen));
  if (OpenScreen == TScreen::None) return Out + "}";
  Field(Out, "title", ScreenTitle());
  switch (OpenScreen) {
    case TScreen::Help:
      Out += ", \"lines\": [";
      for (const THelpLine& Line : HelpLines(PlayerPlace(Window), Translated)) {
        Out += Out.back() == '[' ? "{" : ", {";
        Field(Out, "keys", Line.Keys);
        Field(Out, "pad", Line.Pad);
        Field(Out, "gesture", Line.Gesture);
        Field(Out, "help", Line.Help);
        Out += "}";
      }
      Out += "]";
      break;
    case TScreen::History: {
      const std::vector<THistoryPage>& Pages = PagesRead.Pages();
      Out += ", \"pages\": [";
      for (const THistoryPage& Page : Pages) {
        Out += Out.back() == '[' ? "{" : ", {";
        Field(Out, "name", ShownText(Page.Name));
        Field(Out, "text", ShownText(Page.Text));
        Field(Out, "printed", ShownText(Page.Printed));
        if (HistoryTranslation)
          if (const TTranslatedPage In = HistoryTranslation(Page); !In.Empty()) {
            Out += ", \"translation\": {";
            Field(Out, "language", In.Language);
            Field(Out, "name", In.Name);
            Field(Out, "text", In.Text);
            Field(Out, "printed", In.Printed);
            Out += "}";
          }
        Out += "}";
      }
      Out += "]";
      const THistoryPage* Chosen = ChosenHistoryPage();
      Number(Out, "chosen", Chosen != nullptr ? Chosen - Pages.data() : -1);
      Field(Out, "empty", Tr("No page has been read yet."));
      break;
    }
    case TScreen::Save:
    case TScreen::Load:
      Out += ", \"slots\": [";
      for (int Slot = 1; Slot <= SlotCount; ++Slot) {
        const TSlotCard& Card = Slots.Shown()[static_cast<size_t>(Slot - 1)];
        Out += Out.back() == '[' ? "{" : ", {";
        Number(Out, "number", Slot);
        Out += std::string(", \"exists\": ") + (Card.Exists ? "true" : "false");
        Out += std::string(", \"picture\": ") + (Card.Thumbnail.Empty() ? "false" : "true");
        Field(Out, "said", SlotSaid(Slot, Card));
        Out += "}";
      }
      Out += "]";
      Number(Out, "selected", std::clamp(Slots.Selection(), 0, SlotCount - 1) + 1);
      Number(Out, "asking", Slots.Asking());
      Field(Out, "question", Slots.Question());
      break;
    case TScreen::None:
      break;
  }
  return Out + "}";
}
