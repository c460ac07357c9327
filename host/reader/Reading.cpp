// The reader's aids hooked into the player.
#include "host/reader/Reading.h"

#include <optional>

#include "base/Words.h"
#include "host/Comforts.h"
#include "host/Player.h"
#include "host/reader/Actions.h"
#include "host/reader/Translation.h"

// Connects the voice and the text output to the player for as long as this object lives. Each page
// told by PageEvents goes to the text output and then to the voice, while a change on the player's
// own screens arrives through ScreenChanged and is spoken. Actions come in through Perform, and
// messages go out as notices of the comforts, when the player has them.
TReading::TReading(TPlayer& Player, TVoicing::TConnect Connect, TSettings* Settings)
    : Voicing(
          Player.Window, Player.PageEvents, std::move(Connect),
          [this](const std::string& Message) { Notify(Message); },
          [this] { return this->Player.Comforts != nullptr && this->Player.Comforts->Auto(); }, Settings),
      TextOut(Player.Window, Player.PageEvents, [this](const std::string& Message) { Notify(Message); }),
      Player(Player) {
  Listener = Player.PageEvents.Listen([this](const TShownPage& Page) {
    // A page that comes while Ctrl is up ends the held state first, so a release that was not
    // reported does not carry over to this page.
    if (!this->Player.Window.Modifiers().Ctrl) TextOut.CtrlUp();
    TextOut.PageShown(Page);
    Voicing.PageShown();
  });
  Player.WaitPolicies.Add(Voicing);
  if (Player.Comforts != nullptr) Player.Comforts->ScreenChanged = [this] { ScreenDrawn(); };
  Player.SetAids(this);
}

// Takes back each hook the constructor set, since they point to this object or its members and the
// player may outlive it.
TReading::~TReading() {
  if (Player.Comforts != nullptr) Player.Comforts->ScreenChanged = nullptr;
  Player.SetAids(nullptr);
  Player.WaitPolicies.Remove(Voicing);
  Player.PageEvents.Forget(Listener);
}

void TReading::ScreenDrawn() {
  // Comforts is not null here: this runs from the ScreenChanged hook, which is set only when there
  // are comforts.
  const TComforts& Comforts = *Player.Comforts;
  const std::string Language = CurrentLanguage().empty() ? "en" : CurrentLanguage();
  // Look is asked once a drawing, and both the notice and the item are judged from that one
  // answer.
  const TScreenChange Change = Screens.Look(Comforts);
  if (Change.NoticeChanged) Voicing.Notice(Change.Notice, Language);
  if (!Change.ItemChanged) return;
  // An item that changed with a notice (a slot saved into) is what the notice says: the notice is spoken.
  if (Change.NoticeChanged && !Change.Notice.empty() && !Change.Opened) return;
  if (Change.Item.empty()) {
    // While a load is under way the page is not repeated, as the reader is about to leave it.
    if (Change.Opened && !Comforts.LoadUnderWay()) Voicing.PageAgain();  // a screen closed on the page
    return;
  }
  // The title is spoken only as a screen opens; moving within it speaks the item alone.
  Voicing.ScreenItem(Change.Opened ? Comforts.ScreenTitle() + ".\n" + Change.Item : Change.Item, Language);
}

void TReading::Notify(const std::string& Message) {
  if (Player.Comforts != nullptr) Player.Comforts->Notify(Message);
}

void TReading::Perform(TAction Action, bool On) {
  switch (Action) {
    case TAction::Voice:
      Voicing.Toggle();
      return;
    case TAction::CopyPage:
      // On the history screen, the page chosen there.
      if (const THistoryPage* Chosen =
              Player.Comforts != nullptr ? Player.Comforts->ChosenHistoryPage() : nullptr)
        TextOut.Copy(Chosen->Name, Chosen->Text, Chosen->Printed,
                     Player.Translation != nullptr
                         ? Player.Translation->Page(Chosen->Name, Chosen->Text, Chosen->Printed)
                         : TTranslatedPage());
      else
        TextOut.CopyShown();
      return;
    case TAction::Skip:
      if (On)
        TextOut.CtrlDown();
      else
        TextOut.CtrlUp();
      return;
    default:
      return;
  }
}
