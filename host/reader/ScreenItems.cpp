// What self-voicing says of the player's own screens: the screen's name, and the item under its selection.
#include <algorithm>
#include <string>

#include "base/Words.h"
#include "engine/Syntax.h"
#include "host/Comforts.h"
#include "host/SaveFiles.h"
#include "host/reader/Actions.h"
#include "host/reader/Overlay.h"
#include "host/reader/Voicing.h"
#include "text/Cp949.h"

std::string SlotSaid(int Slot, const TSlotCard& Card) {
  const std::string Number = std::to_string(Slot);
  if (!Card.Exists) return Filled(Tr("Slot {1}: empty"), {Number});
  // A refusal is the player's own words; otherwise when the save was made and its page's first words.
  return Filled(Tr("Slot {1}: {2}"),
                {Number, Card.Refused.empty() ? SlotDescription(Card.SavedAt, Card.Summary) : Card.Refused});
}

std::string TComforts::ScreenTitle() const {
  switch (OpenScreen) {
    case TScreen::Help:
      return Tr("The player's keys");
    case TScreen::History:
      return Tr("History");
    case TScreen::Save:
      return Tr("Save: choose a slot");
    case TScreen::Load:
      return Tr("Load: choose a slot");
    case TScreen::None:
      break;
  }
  return {};
}

const THistoryPage* TComforts::ChosenHistoryPage() const {
  return OpenScreen == TScreen::History ? HistoryView.Chosen(PagesRead.Pages()) : nullptr;
}

std::string TComforts::ScreenItem() const {
  switch (OpenScreen) {
    case TScreen::Help: {
      // The help screen has no selection: all of it, key by key.
      std::string Said;
      for (const THelpLine& Line : HelpLines(TActionPlace::Desktop, Translated)) {
        if (Line.Keys.empty() || Line.Help.empty()) continue;
        if (!Said.empty()) Said += "\n";
        Said += Line.Keys + ": " + Line.Help + ".";
      }
      return Said;
    }
    case TScreen::History: {
      const THistoryPage* Page = ChosenHistoryPage();
      if (Page == nullptr) return Tr("No page has been read yet.");
      // As the page was spoken, without the word that a key was awaited.
      const std::string Printed = ShownText(Page->Printed);
      const std::string Dialog = SpokenText({0, TWaitKind::Dialog, Page->Name, Page->Text, {}, {}});
      return Printed.empty() ? Dialog : Dialog.empty() ? Printed : Printed + "\n" + Dialog;
    }
    case TScreen::Save:
    case TScreen::Load: {
      const int Selected = std::clamp(Slots.Selection(), 0, SlotCount - 1);
      const TSlotCard& Card = Slots.Shown()[static_cast<size_t>(Selected)];
      if (Slots.Asking() != 0)
        return Slots.Question() + "\n" +
               Filled(Tr("Slot {1}: {2}"),
                      {std::to_string(Selected + 1), SlotDescription(Card.SavedAt, Card.Summary)});
      return SlotSaid(Selected + 1, Card);
    }
    case TScreen::None:
      break;
  }
  return {};
}
