// Self-voicing: the pages read aloud as they appear, through a speaker (platform/Speech.h), beside the
// picture and never in it. What is spoken, the same in the page's voice:
//   - "display dialog": the speaker's name, then ". ", then the text (CP949 decoded to UTF-8, the blanks
//     at its ends dropped); a page without a name is its text alone.
//   - "press any key": "키를 누르면 계속합니다." (a key is awaited).
//   - before either, what the page printed (a title, a caption), a line each in drawing order.
//   - the player's own screens, in the player's words' language: the screen's name as it opens, then
//     the item under the selection (the help screen: every key and what it does; the history: the
//     chosen page, the last one the view shows, name first; the slots: "Slot N: " and the page's first
//     words, or "empty"); back on the page, the page again.
//   - the notices (V on or off, saved, loaded, reloaded...), in the player's words' language, before the
//     page they come with.
// Voice "ko" at the service's own rate (settings: voice = on/off, speech-rate = -100..100). Pages that
// skip passes (Ctrl held) are not spoken; the page skip stops at is. Auto-advance waits until the page
// has been spoken (its time at least, as ever), but never longer than 3 s + 250 ms a character, for a
// service that never says it is done. A speech service that cannot be reached, or does not answer, is
// said once (standard error and the notice bar); the player goes on silent.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/reader/PageEvents.h"
#include "host/reader/WaitPolicy.h"
#include "platform/Speech.h"
#include "platform/Window.h"

class TSettings;

// The spoken words of the player's own, in the voice's language. The page's voice says On and Off as V
// turns it on and off (the desktop speaks its notice then).
namespace Spoken {
inline constexpr char KeyAwaited[] = "키를 누르면 계속합니다.";
inline constexpr char On[] = "음성 읽기를 켭니다.";
inline constexpr char Off[] = "음성 읽기를 끕니다.";
}  // namespace Spoken

// What is spoken for Page (UTF-8).
std::string SpokenText(const TShownPage& Page);
// Auto-advance waits for the speaker at most this margin and this time a character of the text spoken
// (milliseconds): some speakers never tell the end of an utterance.
inline constexpr uint64_t SpeechHoldMargin = 3000;
inline constexpr uint64_t SpeechHoldPerCharacter = 250;
// The longest auto-advance waits for the speaker on a text of this many bytes of UTF-8.
uint64_t SpeechHoldLimit(const std::string& Utf8);
// The spoken words and the hold rule above for the page's voice (web/page/speech.js), as JSON:
// {"keyAwaited", "on", "off": texts; "holdMargin", "holdPerCharacter": milliseconds}.
std::string VoiceRuleJson();

// Whether the reader's settings have the voice on (V, remembered): the library speaks then too.
bool VoiceOn(const TSettings& Settings);

class TVoicing : public TWaitPolicy {
 public:
  using TConnect = std::function<std::unique_ptr<TSpeaker>()>;
  using TNotify = std::function<void(const std::string& Message)>;

  // The page read is the one Pages shows now. Connect makes the speaker the first time voicing is on; Notify
  // shows a message in the notice bar; Auto tells whether auto-advance is on. Settings (may be null) holds
  // whether voicing is on, and the rate.
  TVoicing(TWindowSystem& Window, const TPageEvents& Pages, TConnect Connect, TNotify Notify,
           std::function<bool()> Auto, TSettings* Settings);
  ~TVoicing() override;
  TVoicing(const TVoicing&) = delete;
  TVoicing& operator=(const TVoicing&) = delete;

  bool On() const { return Enabled; }
  // V: on or off, said in the notice bar and spoken, and remembered in the settings.
  void Toggle();

  // The page shown now (Pages.Shown()) was presented: it is spoken at the wait's next turn.
  void PageShown();
  // The reader is back on the page from a screen of the player's: it is read again.
  void PageAgain();
  // A screen of the player's shows Item (UTF-8) under its selection, in the player's words' Language
  // ("ko", "en").
  void ScreenItem(const std::string& Item, const std::string& Language);
  // The notice bar says Text (UTF-8, in Language): it is spoken, and a page that waits to be spoken
  // follows once it is done (no longer than a service that never says so would take).
  void Notice(const std::string& Text, const std::string& Language);

  // Never ends or holds a wait; asked at each turn, it speaks the page once skip no longer passes it.
  TWaitVerdict Ask(const TWaitMoment& Moment) override;
  bool HoldsAutoAdvance(const TWaitMoment& Moment) override;
  std::optional<uint64_t> WakeAt(const TWaitMoment& Moment) override;

 private:
  struct TState;  // what the speaker's thread reports into, through the window's posted tasks
  TSpeaker::TUtterance Speak(const std::string& Text, bool Page,
                             const std::string& Language = DefaultSpeechLanguage);
  // Speaks the page shown now, in the translation's language when it is read in one.
  void SpeakPage(uint64_t Now);
  // A notice is being spoken, and the page waits for it.
  bool NoticeSpeaking(uint64_t Now) const;
  bool Ready();  // connects on first use; false when silent

  TWindowSystem& Window;
  const TPageEvents& Pages;
  TConnect Connect;
  TNotify Notify;
  std::function<bool()> Auto;
  TSettings* Settings;
  bool Enabled = false;
  bool Tried = false;
  std::string Trouble;  // why no speech, once known
  std::unique_ptr<TSpeaker> Speaker;
  std::shared_ptr<TState> State;
  // Whether the page shown now still waits to be spoken.
  bool PagePending = false;
  uint64_t HoldUntil = 0;
  uint64_t NoticeUntil = 0;  // the page waits for the notice being spoken until then at most
};
