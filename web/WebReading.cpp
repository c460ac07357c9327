// The page hears of every shown page (UTF-8) and holds auto-advance while its voice speaks the page.
#include "web/WebReading.h"

#include <emscripten.h>

#include <string>

#include "host/Player.h"
#include "host/reader/PageEvents.h"
#include "host/reader/WaitPolicy.h"
#include "platform/Cp949.h"

// clang-format off
// Kind: "dialog" or "key"; returns 1 when the page's voice speaks the page, and the page posts a Spoken
// event once it has.
EM_JS(int, VekPageShown, (double Number, const char* Kind, const char* Speaker, const char* Text), {
  return VekPage.pageShown(Number, UTF8ToString(Kind), UTF8ToString(Speaker), UTF8ToString(Text)) ? 1 : 0;
});
EM_JS(int, VekPageSpeaking, (double Number), { return VekPage.pageSpeaking(Number) ? 1 : 0; });
// clang-format on

namespace {

// Auto-advance does not turn a page while the page's voice is still speaking it; the page's Spoken event
// wakes the wait when it is done.
class TSpokenPolicy : public TWaitPolicy {
 public:
  TWaitVerdict Ask(const TWaitMoment&) override { return TWaitVerdict::NoSay; }
  bool HoldsAutoAdvance(const TWaitMoment& Moment) override {
    return !Moment.Fade && VekPageSpeaking(static_cast<double>(Moment.Page)) != 0;
  }
};

}  // namespace

class TWebReading::TImpl {
 public:
  explicit TImpl(TPlayer& Player) : Player(Player) {
    Listener = Player.PageEvents.Listen([](const TShownPage& Page) {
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
