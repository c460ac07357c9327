// The speaker behind self-voicing: a speech service that speaks a UTF-8 text in a language and says when
// it is done, one backed by speech-dispatcher, and a fake one for tests that only records.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// Speech-dispatcher's rate runs from -100 (slowest) to 100 (fastest); 0 is the service's own default,
// which the user sets for every program in the service's configuration. The player keeps to it unless
// its settings say otherwise.
inline constexpr int DefaultSpeechRate = 0;
// The voice the player asks for: the stories are Korean.
inline constexpr char DefaultSpeechLanguage[] = "ko";

class TSpeaker {
 public:
  // Each text spoken gets a number, counted from 1; 0 is no utterance.
  using TUtterance = uint64_t;
  // Told once for each utterance: Finished when it was spoken to its end, false when it was cut off
  // (by Cancel, a newer Speak or the service). May come from a thread of the service's own: the
  // handler only hands the news over, to the window's thread for instance.
  using TDoneHandler = std::function<void(TUtterance Utterance, bool Finished)>;

  virtual ~TSpeaker() = default;

  // Speaks Text (UTF-8) in Language (a language tag: "ko", "en"), cutting off whatever is being spoken.
  // Returns the utterance's number; 0 when nothing will be spoken (an empty text, a refusal), and then
  // no done follows.
  virtual TUtterance Speak(std::string_view Text, std::string_view Language) = 0;
  // Stops what is being spoken now; its done (not Finished) follows.
  virtual void Cancel() = 0;
  // The speech rate, -100 to 100 (values beyond count as the nearest end).
  virtual void SetRate(int Rate) = 0;

  // Told when the speech service cannot be reached or gave up: why, in English. From any thread, as done.
  using TTroubleHandler = std::function<void(const std::string& Why)>;

  // Set before the first Speak.
  void OnDone(TDoneHandler Handler) {
    std::lock_guard Lock(HandlerLock);
    Done = std::move(Handler);
  }
  void OnTrouble(TTroubleHandler Handler) {
    std::lock_guard Lock(HandlerLock);
    Trouble = std::move(Handler);
  }

 protected:
  void TellTrouble(const std::string& Why) {
    TTroubleHandler Handler;
    {
      std::lock_guard Lock(HandlerLock);
      Handler = Trouble;
    }
    if (Handler) Handler(Why);
  }
  void TellDone(TUtterance Utterance, bool Finished) {
    TDoneHandler Handler;
    {
      std::lock_guard Lock(HandlerLock);
      Handler = Done;
    }
    if (Handler && Utterance != 0) Handler(Utterance, Finished);
  }

 private:
  std::mutex HandlerLock;
  TDoneHandler Done;
  TTroubleHandler Trouble;
};

// The speech-dispatcher speaker. It talks to the service on a thread of its own, so that a service that
// is slow or hangs never holds the caller: it connects there at the first request (starting the service
// when it is installed but not running), and a service that cannot be reached, or a player built without it,
// is told as trouble. Texts asked for while one waits to be spoken replace it (told done, not Finished).
std::unique_ptr<TSpeaker> CreateSpeechService();

// A speaker that speaks nothing: it records each text, and the test says when the speaking is done.
class TFakeSpeaker : public TSpeaker {
 public:
  struct TSpoken {
    std::string Text;
    std::string Language;
    TUtterance Utterance = 0;
  };

  TUtterance Speak(std::string_view Text, std::string_view Language) override {
    if (Text.empty()) return 0;
    Cancel();
    Spoken.push_back({std::string(Text), std::string(Language), ++Last});
    Current = Last;
    return Last;
  }
  void Cancel() override {
    if (Current == 0) return;
    const TUtterance Cut = Current;
    Current = 0;
    TellDone(Cut, false);
  }
  void SetRate(int Rate) override { this->Rate = Rate; }

  // The service fails: its trouble is told now.
  void Fail(const std::string& Why) { TellTrouble(Why); }
  // The utterance being spoken ends: its done is told now, on the caller's thread.
  void Finish() {
    if (Current == 0) return;
    const TUtterance Ended = Current;
    Current = 0;
    TellDone(Ended, true);
  }
  bool Speaking() const { return Current != 0; }
  // The texts alone, in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> Out;
    for (const TSpoken& Item : Spoken) Out.push_back(Item.Text);
    return Out;
  }

  std::vector<TSpoken> Spoken;
  int Rate = DefaultSpeechRate;

 private:
  TUtterance Last = 0;
  TUtterance Current = 0;
};
