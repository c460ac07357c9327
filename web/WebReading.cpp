// The page hears of every shown page (UTF-8); its voice speaks the page once skip no longer passes it, and
// auto-advance holds while it does. The player's own screens and notices go to the page as text too.
#include "web/WebReading.h"

#include <emscripten.h>

#include <string>
#include <utility>
#include <vector>

#include "base/Words.h"
#include "host/Comforts.h"
#include "host/Player.h"
#include "host/SaveFiles.h"
#include "host/reader/Actions.h"
#include "host/reader/PageEvents.h"
#include "host/reader/ScreenWatch.h"
#include "host/reader/TextOut.h"
#include "host/reader/Transcript.h"
#include "host/reader/Translation.h"
#include "host/reader/Voicing.h"
#include "host/reader/WaitPolicy.h"
#include "text/Cp949.h"

// clang-format off
// Kind: "dialog" or "key"; Printed: what the page printed before its wait, a line each; Translation: the
// page in the translation shown (its printed lines, name and text, a line each; empty for none) and its
// Language.
EM_JS(void, VekPageShown,
      (double Number, const char* Kind, const char* Speaker, const char* Text, const char* Printed,
       const char* Translation, const char* Language), {
  Module.Page.pageShown(Number, UTF8ToString(Kind), UTF8ToString(Speaker), UTF8ToString(Text), UTF8ToString(Printed),
                        UTF8ToString(Translation), UTF8ToString(Language));
});
// The page's voice speaks page Number when it is on; the page posts a Spoken event once it has.
EM_JS(void, VekSpeakPage, (double Number), { Module.Page.speakPage(Number); });
// A screen of the player's (Title: its name when it has just opened, else empty) shows Item under its
// selection, in Language; Copy: what Ctrl+C copies there (empty: the page shown). All empty: no screen,
// and the page is read again unless Leaving (a load is under way: its own page comes next).
EM_JS(void, VekScreenShown,
      (const char* Title, const char* Item, const char* Language, const char* Copy, int Leaving), {
  Module.Page.screenShown(UTF8ToString(Title), UTF8ToString(Item), UTF8ToString(Language), UTF8ToString(Copy),
                      Leaving != 0);
});
// The open screen as data (TComforts::ScreenJson), for the page to draw it itself; each time it changes.
EM_JS(void, VekScreenData, (const char* Json), {
  if (Module.Page.screenData) Module.Page.screenData(UTF8ToString(Json));
});
// Slot Slot's thumbnail (Width x Height pixels, blue, green, red and a fourth byte), as its screen opens.
EM_JS(void, VekSlotPicture, (int Slot, const uint8_t* Pixels, int Width, int Height), {
  if (Module.Page.slotPicture) Module.Page.slotPicture(Slot, HEAPU8.slice(Pixels, Pixels + Width * Height * 4), Width, Height);
});
EM_JS(void, VekPlayerNotice, (const char* Text), { Module.Page.playerNotice(UTF8ToString(Text)); });
EM_JS(int, VekPageSpeaking, (double Number), { return Module.Page.pageSpeaking(Number) ? 1 : 0; });
// What the game can be read in, as JSON: {"choices": ["off", "en", "en below", ...], "choice": the one
// shown}; each time it changes.
EM_JS(void, VekTranslationsOffered, (const char* Json), {
  if (Module.Page.translationsOffered) Module.Page.translationsOffered(UTF8ToString(Json));
});
// clang-format on

namespace {

// The pages met in the game playing, for the menu's Transcript: each page with text once, as the reader met
// it (pages skip passes too), at most TranscriptPageLimit.
std::vector<TTranscriptPage> TranscriptPages;
constexpr char TranscriptFile[] = "/tmp/vek-transcript.html";
constexpr char TranscriptTitle[] = "/tmp/vek-transcript-title";

// Never ends or holds a wait itself. The page shown is spoken at the first turn of its wait that skip does
// not pass (pages skip passes are not spoken), and auto-advance does not turn it while the page's voice is
// still speaking it; the page's Spoken event wakes the wait when it is done.
class TSpokenPolicy : public TWaitPolicy {
 public:
  explicit TSpokenPolicy(const TWindowSystem& Window) : Window(Window) {}

  void Shown(int64_t Number) { Pending = Number; }

  TWaitVerdict Ask(const TWaitMoment& Moment) override {
    if (!Moment.Fade && Pending != 0 && Moment.Page == Pending && !ActionHeld(TAction::Skip, Window)) {
      Pending = 0;
      VekSpeakPage(static_cast<double>(Moment.Page));
    }
    return TWaitVerdict::NoSay;
  }
  bool HoldsAutoAdvance(const TWaitMoment& Moment) override {
    return !Moment.Fade && VekPageSpeaking(static_cast<double>(Moment.Page)) != 0;
  }

 private:
  const TWindowSystem& Window;
  int64_t Pending = 0;  // the page shown, until it is spoken
};

// The choice the page made (an index into the choices offered; -1: none), which the player takes at its
// next turn (the page wakes its wait).
int ChoiceFromPage = -1;

// The page shown goes to the page's readers' side.
void GivePage(const TShownPage& Page) {
  const bool Dialog = Page.Kind == TWaitKind::Dialog;
  VekPageShown(static_cast<double>(Page.Number), Dialog ? "dialog" : "key", Cp949ToUtf8(Page.Name).c_str(),
               Cp949ToUtf8(Page.Text).c_str(), Cp949ToUtf8(Page.Printed).c_str(),
               Page.Translation.Lines().c_str(), Page.Translation.Language.c_str());
}

// Never ends or holds a wait. Tells the page what the game can be read in and the reader's choice, as
// they change, and shows the choice the page made as the translation key would, the page shown now
// going to the page again in it.
class TOfferPolicy : public TWaitPolicy {
 public:
  explicit TOfferPolicy(TPlayer& Player) : Player(Player) {}

  TWaitVerdict Ask(const TWaitMoment&) override {
    TTranslation* Translation = Player.Translation.get();
    if (Translation == nullptr) return TWaitVerdict::NoSay;
    const std::vector<std::string> Choices = Translation->Choices();
    if (const int Chosen = std::exchange(ChoiceFromPage, -1);
        Chosen >= 0 && static_cast<size_t>(Chosen) < Choices.size()) {
      Translation->Pick(Choices[static_cast<size_t>(Chosen)]);
      TShownPage Page = Player.PageEvents.Shown();
      if (Page.Number != 0) {
        Page.Translation = Translation->Page(Page.Name, Page.Text, Page.Printed);
        GivePage(Page);
      }
    }
    std::string Json = "{\"choices\": [";
    for (const std::string& Choice : Choices) {
      if (Json.back() != '[') Json += ", ";
      AppendJsonString(Json, Choice);
    }
    Json += "], \"choice\": ";
    AppendJsonString(Json, Translation->Choice());
    Json += "}";
    if (Json != Told) {
      Told = std::move(Json);
      VekTranslationsOffered(Told.c_str());
    }
    return TWaitVerdict::NoSay;
  }

 private:
  TPlayer& Player;
  std::string Told;
};

}  // namespace

// The page chose the translation Index of those it was offered (VekTranslationsOffered).
extern "C" EMSCRIPTEN_KEEPALIVE void VekChooseTranslation(int Index) { ChoiceFromPage = Index; }

class TWebReading::TImpl {
 public:
  explicit TImpl(TPlayer& Player) : Player(Player), Policy(Player.Window), Offer(Player) {
    Listener = Player.PageEvents.Listen([this](const TShownPage& Page) {
      Policy.Shown(Page.Number);
      // The transcript keeps each page with text once, as the reader met it.
      if (HasText(Page) && Read.size() < TranscriptPageLimit &&
          (Read.empty() || Read.back().Number != Page.Number))
        Read.push_back({Page.Number, ShownText(Page.Printed), ShownText(Page.Name), ShownText(Page.Text)});
      GivePage(Page);
    });
    Player.WaitPolicies.Add(Policy);
    Player.WaitPolicies.Add(Offer);
    if (Player.Comforts != nullptr) Player.Comforts->ScreenChanged = [this] { ScreenDrawn(); };
    Read.clear();  // a new game's transcript
  }
  ~TImpl() {
    if (Player.Comforts != nullptr) Player.Comforts->ScreenChanged = nullptr;
    Player.WaitPolicies.Remove(Offer);
    Player.WaitPolicies.Remove(Policy);
    Player.PageEvents.Forget(Listener);
  }

 private:
  // The overlay was drawn afresh: what changed of the screen or the notice goes to the page.
  void ScreenDrawn() {
    const TComforts& Comforts = *Player.Comforts;
    const TScreenChange Change = Screens.Look(Comforts);
    if (Change.NoticeChanged && !Change.Notice.empty()) VekPlayerNotice(Change.Notice.c_str());
    GiveScreenData(Change.Screen);
    if (!Change.ItemChanged) return;
    const THistoryPage* Chosen = Comforts.ChosenHistoryPage();
    const std::string Copy =
        Chosen != nullptr ? ClipboardText(Chosen->Name, Chosen->Text, Chosen->Printed) : std::string();
    const std::string Language = CurrentLanguage().empty() ? "en" : CurrentLanguage();
    VekScreenShown(Change.Opened ? Comforts.ScreenTitle().c_str() : "", Change.Item.c_str(), Language.c_str(),
                   Copy.c_str(), Comforts.LoadUnderWay() ? 1 : 0);
  }

  // The page draws the player's screens itself from their data; a slot screen's thumbnails go first.
  void GiveScreenData(int Screen) {
    if (Screen == 0 && DataScreen == 0) return;
    const TComforts& Comforts = *Player.Comforts;
    const TSlotCards* Cards = Comforts.SlotCardsShown();
    if (Cards != nullptr && Screen != DataScreen)
      for (int Slot = 1; Slot <= SlotCount; ++Slot) {
        const TBitmap& Picture = (*Cards)[static_cast<size_t>(Slot - 1)].Thumbnail;
        if (!Picture.Empty()) VekSlotPicture(Slot, Picture.Bits(), Picture.Width(), Picture.Height());
      }
    DataScreen = Screen;
    std::string Json = Comforts.ScreenJson();
    if (Json == LastJson) return;
    LastJson = std::move(Json);
    VekScreenData(LastJson.c_str());
  }

  TPlayer& Player;
  TSpokenPolicy Policy;
  TOfferPolicy Offer;
  int DataScreen = 0;  // the screen whose data the page has
  std::string LastJson;
  int Listener = 0;
  TScreenWatch Screens;
  std::vector<TTranscriptPage>& Read = TranscriptPages;
};

TWebReading::TWebReading(TPlayer& Player) : Impl(std::make_unique<TImpl>(Player)) {}

// Writes the transcript of the pages met in the game playing (or played last) so far to TranscriptFile,
// headed by the title the page put in TranscriptTitle (UTF-8, the game's name as its files name it); 0 when
// written.
extern "C" EMSCRIPTEN_KEEPALIVE int VekWriteTranscript() {
  std::string Title, Why;
  try {
    if (!ReadRegularFile(TranscriptTitle, Title, 4096, true, "the transcript's title")) Title = "vek";
  } catch (const std::exception&) {
    Title = "vek";
  }
  return WriteFileAtomically(TranscriptFile, TranscriptHtml(Title, TranscriptPages), Why) ? 0 : 1;
}
TWebReading::~TWebReading() = default;

// The voice's words and hold rule (VoiceRuleJson), UTF-8, for web/page/speech.js; lives as long as the
// player.
extern "C" EMSCRIPTEN_KEEPALIVE const char* VekVoiceRule() {
  static const std::string Json = VoiceRuleJson();
  return Json.c_str();
}
