// The speaker on speech-dispatcher, the desktop's speech service (which drives espeak-ng and other
// synthesizers); without its library at build time, a speaker whose service is never reachable.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/Speech.h"

#ifdef VEK_HAVE_SPEECHD
#include <libspeechd.h>

#include <algorithm>
#include <cstdlib>
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// A request for the service's thread.
struct TCommand {
  enum class TKind { Speak, Cancel, Rate } Kind = TKind::Speak;
  TSpeaker::TUtterance Utterance = 0;
  std::string Text;
  std::string Language;
  int Rate = 0;
};

class TServiceSpeaker;

// How long a text may wait for the service's first word of it (its begin) before the service counts as
// not speaking at all: far longer than a synthesizer takes to start.
constexpr auto UnansweredLimit = std::chrono::seconds(5);

// What the speaker and its thread share. The thread may outlive the speaker (a service that hangs is
// left to itself when the speaker ends), so it holds this, not the speaker.
struct TShared {
  std::mutex Lock;
  std::condition_variable Wake;
  std::deque<TCommand> Commands;
  bool Ending = false;
  bool Ended = false;                // the thread is done
  bool Connected = false;            // the thread holds a connection to the service
  TServiceSpeaker* Owner = nullptr;  // null once the speaker is gone
  // The service's message numbers of the utterances it speaks, and the speaker's own for each.
  std::map<size_t, TSpeaker::TUtterance> Messages;
  // Ends the service told of before spd_say returned the message's number (Finished or not).
  std::map<size_t, bool> Early;
  // Since when a text was asked for and the service has said nothing (no begin, end or cancel): a service
  // that is stuck, or cannot reach the sound output, never answers.
  std::optional<std::chrono::steady_clock::time_point> Unanswered;
  bool Silent = false;  // told as trouble: nothing more is handed to the service
};

class TServiceSpeaker : public TSpeaker {
 public:
  TServiceSpeaker() : Shared(std::make_shared<TShared>()) { Shared->Owner = this; }
  ~TServiceSpeaker() override {
    std::unique_lock Lock(Shared->Lock);
    Shared->Owner = nullptr;
    if (!Started) return;
    Shared->Ending = true;
    Shared->Commands.clear();
    Shared->Wake.notify_all();
    // The thread stops the speech and closes the connection, which a service that answers does in a few
    // milliseconds. The player's end is held no longer than a reader would call at once: not at all while
    // the thread is still trying to reach the service (a start that hangs), and 300 ms for a service that
    // does not answer; the detached thread gives up on it alone.
    if (!Shared->Connected || Shared->Silent) return;
    Shared->Wake.wait_for(Lock, std::chrono::milliseconds(300), [this] { return Shared->Ended; });
  }

  TUtterance Speak(std::string_view Text, std::string_view Language) override {
    if (Text.empty()) return 0;
    bool Stuck = false;
    {
      std::lock_guard Lock(Shared->Lock);
      if (Shared->Silent) return 0;
      const auto Now = std::chrono::steady_clock::now();
      if (Shared->Unanswered && Now - *Shared->Unanswered > UnansweredLimit) {
        Stuck = Shared->Silent = true;
      } else if (!Shared->Unanswered) {
        Shared->Unanswered = Now;
      }
    }
    if (Stuck) {
      TellTrouble("the speech service gives no answer, perhaps for want of a sound output");
      return 0;
    }
    const TUtterance Utterance = ++Last;
    Push({TCommand::TKind::Speak, Utterance, std::string(Text), std::string(Language), 0});
    return Utterance;
  }
  void Cancel() override { Push({TCommand::TKind::Cancel, 0, {}, {}, 0}); }
  void SetRate(int Rate) override { Push({TCommand::TKind::Rate, 0, {}, {}, Rate}); }

  // For the thread: told with the shared lock held, so the speaker cannot go meanwhile.
  void Done(TUtterance Utterance, bool Finished) { TellDone(Utterance, Finished); }
  void Trouble(const std::string& Why) { TellTrouble(Why); }

 private:
  void Push(TCommand Command) {
    // The thread starts with the first request, once the caller has set its handlers: a trouble found
    // at once (no service) is not told before anyone listens.
    if (!Started) {
      Started = true;
      std::thread(&Serve, Shared).detach();
    }
    std::vector<TUtterance> Dropped;
    {
      std::lock_guard Lock(Shared->Lock);
      // A text not yet handed to the service is replaced by the next, or dropped by a cancel.
      if (Command.Kind != TCommand::TKind::Rate) {
        std::erase_if(Shared->Commands, [&](const TCommand& Waiting) {
          if (Waiting.Kind != TCommand::TKind::Speak) return false;
          Dropped.push_back(Waiting.Utterance);
          return true;
        });
      }
      Shared->Commands.push_back(std::move(Command));
      Shared->Wake.notify_all();
    }
    for (const TUtterance Utterance : Dropped) TellDone(Utterance, false);
  }

  static void Serve(std::shared_ptr<TShared> Shared);

  std::shared_ptr<TShared> Shared;
  TUtterance Last = 0;
  bool Started = false;  // the service's thread runs (only the caller's thread reads or writes this)
};

void Tell(const std::shared_ptr<TShared>& Shared, TSpeaker::TUtterance Utterance, bool Finished) {
  std::lock_guard Lock(Shared->Lock);
  if (Shared->Owner != nullptr) Shared->Owner->Done(Utterance, Finished);
}

void Complain(const std::shared_ptr<TShared>& Shared, const std::string& Why) {
  std::lock_guard Lock(Shared->Lock);
  if (Shared->Owner != nullptr) Shared->Owner->Trouble(Why);
}

void Finish(const std::shared_ptr<TShared>& Shared) {
  std::lock_guard Lock(Shared->Lock);
  Shared->Ended = true;
  Shared->Wake.notify_all();
}

#ifdef VEK_HAVE_SPEECHD

// The library's callbacks carry no pointer of the caller's: they find the one connection through this.
std::mutex LiveLock;
std::weak_ptr<TShared> Live;

// The connection's shared state while it is open; null before and after.
std::shared_ptr<TShared> LiveShared() {
  std::lock_guard Lock(LiveLock);
  return Live.lock();
}

void Reached(size_t Message, bool Finished) {
  const std::shared_ptr<TShared> Shared = LiveShared();
  if (Shared == nullptr) return;
  TSpeaker::TUtterance Utterance = 0;
  {
    std::lock_guard Lock(Shared->Lock);
    Shared->Unanswered.reset();
    const auto Found = Shared->Messages.find(Message);
    if (Found == Shared->Messages.end()) {
      Shared->Early[Message] = Finished;
      return;
    }
    Utterance = Found->second;
    Shared->Messages.erase(Found);
  }
  Tell(Shared, Utterance, Finished);
}

void Began(size_t, size_t, SPDNotificationType) {
  const std::shared_ptr<TShared> Shared = LiveShared();
  if (Shared == nullptr) return;
  std::lock_guard Lock(Shared->Lock);
  Shared->Unanswered.reset();
}
void Ended(size_t Message, size_t, SPDNotificationType) { Reached(Message, true); }
void Cut(size_t Message, size_t, SPDNotificationType) { Reached(Message, false); }

void TServiceSpeaker::Serve(std::shared_ptr<TShared> Shared) {
  char* Error = nullptr;
  // Autospawn: a service installed but not running is started, as every client of it does.
  // When it cannot start the service, the library keeps the text it formats for the reason and never frees
  // it: once a process and not ours to free, so the leak checker of a sanitized build is told to look away.
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
#endif
  SPDConnection* Connection = spd_open2("vek", "reader", nullptr, SPD_MODE_THREADED, nullptr, 1, &Error);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
  if (Connection == nullptr) {
    std::string Why = Error != nullptr && *Error != '\0' ? Error : "speech-dispatcher could not be reached";
    while (!Why.empty() && (Why.back() == '\n' || Why.back() == '.')) Why.pop_back();
    std::free(Error);
    Complain(Shared, Why);
    Finish(Shared);
    return;
  }
  std::free(Error);
  {
    std::lock_guard Lock(Shared->Lock);
    Shared->Connected = true;
  }
  {
    std::lock_guard Lock(LiveLock);
    Live = Shared;
  }
  Connection->callback_begin = &Began;
  Connection->callback_end = &Ended;
  Connection->callback_cancel = &Cut;
  spd_set_notification_on(Connection, SPD_BEGIN);
  spd_set_notification_on(Connection, SPD_END);
  spd_set_notification_on(Connection, SPD_CANCEL);
  spd_set_voice_rate(Connection, DefaultSpeechRate);
  std::string Language;
  for (;;) {
    TCommand Command;
    {
      std::unique_lock Lock(Shared->Lock);
      Shared->Wake.wait(Lock, [&] { return Shared->Ending || !Shared->Commands.empty(); });
      if (Shared->Ending) break;
      Command = std::move(Shared->Commands.front());
      Shared->Commands.pop_front();
    }
    switch (Command.Kind) {
      case TCommand::TKind::Rate:
        spd_set_voice_rate(Connection, std::clamp(Command.Rate, -100, 100));
        break;
      case TCommand::TKind::Cancel:
        spd_cancel(Connection);
        break;
      case TCommand::TKind::Speak: {
        spd_cancel(Connection);
        if (Command.Language != Language) {
          Language = Command.Language;
          spd_set_language(Connection, Language.c_str());
        }
        // Not under the lock: the library's thread may be telling of an earlier end meanwhile.
        const int Message = spd_say(Connection, SPD_TEXT, Command.Text.c_str());
        bool Told = Message <= 0;
        bool Finished = false;
        if (!Told) {
          std::lock_guard Lock(Shared->Lock);
          if (const auto Early = Shared->Early.find(static_cast<size_t>(Message));
              Early != Shared->Early.end()) {
            Told = true;
            Finished = Early->second;
            Shared->Early.erase(Early);
          } else {
            Shared->Messages[static_cast<size_t>(Message)] = Command.Utterance;
          }
        }
        if (Told) Tell(Shared, Command.Utterance, Finished);
        break;
      }
    }
  }
  spd_cancel(Connection);
  {
    std::lock_guard Lock(LiveLock);
    Live.reset();
  }
  spd_close(Connection);  // joins the library's listening thread
  Finish(Shared);
}

#else

void TServiceSpeaker::Serve(std::shared_ptr<TShared> Shared) {
  Complain(Shared, "this vek was built without speech-dispatcher");
  Finish(Shared);
}

#endif

}  // namespace

std::unique_ptr<TSpeaker> CreateSpeechService() { return std::make_unique<TServiceSpeaker>(); }
