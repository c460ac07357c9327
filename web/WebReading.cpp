// The page hears of every shown page (UTF-8); its voice speaks the page once skip no longer passes it, and
// auto-advance holds while it does.
#include "web/WebReading.h"

#include <emscripten.h>

#include <string>

#include "host/Player.h"
#include "host/reader/Actions.h"
#include "host/reader/PageEvents.h"
#include "host/reader/WaitPolicy.h"
#include "platform/Cp949.h"

// clang-format off
// Kind: "dialog" or "key".
EM_JS(void, VekPageShown, (double Number, const char* Kind, const char* Speaker, const char* Text), {
  VekPage.pageShown(Number, UTF8ToString(Kind), UTF8ToString(Speaker), UTF8ToString(Text));
});
// The page's voice speaks page Number when it is on; the page posts a Spoken event once it has.
EM_JS(void, VekSpeakPage, (double Number), { VekPage.speakPage(Number); });
EM_JS(int, VekPageSpeaking, (double Number), { return VekPage.pageSpeaking(Number) ? 1 : 0; });
// clang-format on

namespace {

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

}  // namespace

class TWebReading::TImpl {
 public:
  explicit TImpl(TPlayer& Player) : Player(Player), Policy(Player.Window) {
    Listener = Player.PageEvents.Listen([this](const TShownPage& Page) {
      Policy.Shown(Page.Number);
      const bool Dialog = Page.Kind == TWaitKind::Dialog;
      VekPageShown(static_cast<double>(Page.Number), Dialog ? "dialog" : "key",
                   Cp949ToUtf8(Page.Name).c_str(), Cp949ToUtf8(Page.Text).c_str());
    });
    Player.WaitPolicies.Add(Policy);
  }
  ~TImpl() {
    Player.WaitPolicies.Remove(Policy);
    Player.PageEvents.Forget(Listener);
  }

 private:
  TPlayer& Player;
  TSpokenPolicy Policy;
  int Listener = 0;
};

TWebReading::TWebReading(TPlayer& Player) : Impl(std::make_unique<TImpl>(Player)) {}
TWebReading::~TWebReading() = default;
