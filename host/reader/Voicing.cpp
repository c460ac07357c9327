// Self-voicing: what is spoken for each page and screen item, and auto-advance held while it is spoken.
#include "host/reader/Voicing.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "base/Words.h"
#include "host/reader/Actions.h"
#include "host/reader/Settings.h"

namespace {

constexpr char VoiceKey[] = "voice";
constexpr char RateKey[] = "speech-rate";

}  // namespace

namespace {

// The page's parts (UTF-8) as they are read: what it printed comes first, as it was drawn before the wait.
std::string SpokenParts(TWaitKind Kind, const std::string& Printed, const std::string& Name,
                        const std::string& Text) {
  const std::string Rest = Kind == TWaitKind::Key ? Spoken::KeyAwaited
                           : Name.empty()         ? Text
                           : Text.empty()         ? Name
                                                  : Name + ". " + Text;
  if (Printed.empty()) return Rest;
  return Rest.empty() ? Printed : Printed + "\n" + Rest;
}

}  // namespace

std::string SpokenText(const TShownPage& Page) {
  const TTranslatedPage& In = Page.Translation;
  const auto Part = [](const std::string& Translated, std::string_view Cp949) {
    return Translated.empty() ? ShownText(Cp949) : Translated;
  };
  // Read in the translation's voice, which cannot say the player's Korean words that a key is awaited.
  if (!In.Empty() && Page.Kind == TWaitKind::Key) return Part(In.Printed, Page.Printed);
  if (!In.Empty())
    return SpokenParts(Page.Kind, Part(In.Printed, Page.Printed), Part(In.Name, Page.Name),
                       Part(In.Text, Page.Text));
  return SpokenParts(Page.Kind, ShownText(Page.Printed), ShownText(Page.Name), ShownText(Page.Text));
}

uint64_t SpeechHoldLimit(const std::string& Utf8) {
  const auto Characters = static_cast<uint64_t>(std::count_if(
      Utf8.begin(), Utf8.end(), [](char C) { return (static_cast<unsigned char>(C) & 0xC0) != 0x80; }));
  return SpeechHoldMargin + SpeechHoldPerCharacter * Characters;
}

std::string VoiceRuleJson() {
  std::string Out = "{\"keyAwaited\": ";
  AppendJsonString(Out, Spoken::KeyAwaited);
  Out += ", \"on\": ";
  AppendJsonString(Out, Spoken::On);
  Out += ", \"off\": ";
  AppendJsonString(Out, Spoken::Off);
  Out += ", \"holdMargin\": " + std::to_string(SpeechHoldMargin) +
         ", \"holdPerCharacter\": " + std::to_string(SpeechHoldPerCharacter) + "}";
  return Out;
}

// Written on the window's thread only: the speaker's news arrive as posted tasks.
struct TVoicing::TState {
  TVoicing* Owner = nullptr;
  TSpeaker::TUtterance PageUtterance = 0;    // the page's utterance while it is being spoken
  TSpeaker::TUtterance NoticeUtterance = 0;  // a notice's, likewise
};

bool VoiceOn(const TSettings& Settings) { return Settings.Flag(VoiceKey, false); }

TVoicing::TVoicing(TWindowSystem& Window, const TPageEvents& Pages, TConnect Connect, TNotify Notify,
                   std::function<bool()> Auto, TSettings* Settings)
    : Window(Window),
      Pages(Pages),
      Connect(std::move(Connect)),
      Notify(std::move(Notify)),
      Auto(std::move(Auto)),
      Settings(Settings),
      State(std::make_shared<TState>()) {
  State->Owner = this;
  Enabled = Settings != nullptr && VoiceOn(*Settings);
}

TVoicing::~TVoicing() {
  // The speaker first: once it is gone, nothing is told any more.
  Speaker.reset();
  State->Owner = nullptr;
}

bool TVoicing::Ready() {
  if (!Enabled || !Trouble.empty()) return false;
  if (Speaker != nullptr) return true;
  if (Tried) return false;
  Tried = true;
  Speaker = Connect ? Connect() : nullptr;
  const std::weak_ptr<TState> Weak = State;
  if (Speaker == nullptr) {
    Trouble = Tr("no speech service");
  } else {
    Speaker->OnDone([this, Weak](TSpeaker::TUtterance Utterance, bool) {
      Window.Post([Weak, Utterance] {
        const auto Shared = Weak.lock();
        if (Shared && Shared->PageUtterance == Utterance) Shared->PageUtterance = 0;
        if (Shared && Shared->NoticeUtterance == Utterance) Shared->NoticeUtterance = 0;
      });
    });
    Speaker->OnTrouble([this, Weak](const std::string& Why) {
      Window.Post([Weak, Why] {
        const auto Shared = Weak.lock();
        if (!Shared || Shared->Owner == nullptr || !Shared->Owner->Trouble.empty()) return;
        Shared->Owner->Trouble = Why;
        Shared->PageUtterance = Shared->NoticeUtterance = 0;
        if (Shared->Owner->Notify)
          Shared->Owner->Notify(Filled(Tr("No speech service ({1}); reading on without a voice."), {Why}));
      });
    });
    Speaker->SetRate(Settings != nullptr ? Settings->Number(RateKey, DefaultSpeechRate, -100, 100)
                                         : DefaultSpeechRate);
    return true;
  }
  if (Notify) Notify(Filled(Tr("No speech service ({1}); reading on without a voice."), {Trouble}));
  return false;
}

TSpeaker::TUtterance TVoicing::Speak(const std::string& Text, bool IsPage, const std::string& Language) {
  if (!Ready()) return 0;
  const TSpeaker::TUtterance Utterance = Speaker->Speak(Text, Language);
  State->PageUtterance = IsPage ? Utterance : 0;
  State->NoticeUtterance = 0;
  return Utterance;
}

void TVoicing::Notice(const std::string& Text, const std::string& Language) {
  if (!Enabled || Text.empty()) return;
  State->NoticeUtterance = Speak(Text, false, Language);
  NoticeUntil = Window.Ticks() + SpeechHoldLimit(Text);
}

bool TVoicing::NoticeSpeaking(uint64_t Now) const { return State->NoticeUtterance != 0 && Now < NoticeUntil; }

void TVoicing::Toggle() {
  // The notice says it, and is spoken as every notice is: going off, while the voice is still on; going
  // on, once it is, and the page shown now follows it.
  if (Enabled) {
    if (Notify) Notify(Tr("Self-voicing off (V)."));
    Enabled = false;
    PagePending = false;
    State->PageUtterance = State->NoticeUtterance = 0;
  } else {
    Enabled = true;
    Ready();  // a speech service found missing now is said after the notice below
    if (Notify) {
      if (!Trouble.empty())
        Notify(Filled(Tr("Self-voicing on (V), but without a voice: {1}."), {Trouble}));
      else
        Notify(Tr("Self-voicing on (V)."));
    }
    PagePending = Pages.Shown().Number != 0;
  }
  if (Settings != nullptr)
    if (const std::string Why = Settings->SetFlag(VoiceKey, Enabled); !Why.empty() && Notify)
      Notify(Filled(Tr("The setting is not remembered: {1}"), {Why}));
}

void TVoicing::PageShown() {
  // Spoken at the wait's next turn, unless skip passes the page first.
  PagePending = Enabled;
  State->PageUtterance = 0;
}

void TVoicing::SpeakPage(uint64_t Now) {
  const TShownPage& Shown = Pages.Shown();
  const std::string Text = SpokenText(Shown);
  // A page shown in translation is read in it, in its language's voice (the speech service's default
  // voice where it has none).
  Speak(Text, true,
        Shown.Translation.Empty() ? std::string(DefaultSpeechLanguage) : Shown.Translation.Language);
  HoldUntil = Now + SpeechHoldLimit(Text);
}

void TVoicing::PageAgain() {
  if (!Enabled || Pages.Shown().Number == 0) return;
  // After a notice being spoken (a save that closed its screen), as a page that comes with one is.
  if (NoticeSpeaking(Window.Ticks())) {
    PagePending = true;
    return;
  }
  PagePending = false;
  SpeakPage(Window.Ticks());
}

void TVoicing::ScreenItem(const std::string& Item, const std::string& Language) {
  if (!Enabled || Item.empty()) return;
  // The page is read again once the screen closes, not over it.
  PagePending = false;
  Speak(Item, false, Language);
}

TWaitVerdict TVoicing::Ask(const TWaitMoment& Moment) {
  const int64_t Page = Pages.Shown().Number;
  if (Moment.Fade || !PagePending || Page == 0 || Moment.Page != Page || ActionHeld(TAction::Skip, Window) ||
      NoticeSpeaking(Moment.Now))
    return TWaitVerdict::NoSay;
  PagePending = false;
  SpeakPage(Moment.Now);
  return TWaitVerdict::NoSay;
}

bool TVoicing::HoldsAutoAdvance(const TWaitMoment& Moment) {
  if (!Enabled || Moment.Fade || Moment.Page != Pages.Shown().Number) return false;
  return (State->PageUtterance != 0 && Moment.Now < HoldUntil) || (PagePending && NoticeSpeaking(Moment.Now));
}

std::optional<uint64_t> TVoicing::WakeAt(const TWaitMoment& Moment) {
  // The speaker's done wakes the wait itself; the limit is for one that never comes, and matters only
  // to auto-advance.
  // A page waiting for a notice to be spoken is looked at again when the notice's time is up.
  if (PagePending && NoticeSpeaking(Moment.Now)) return NoticeUntil;
  if (Auto && Auto() && HoldsAutoAdvance(Moment)) return HoldUntil;
  return std::nullopt;
}
