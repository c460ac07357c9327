// The speaker on speech-dispatcher, the desktop's speech service (which drives espeak-ng and other
// synthesizers); without its library at build time, a speaker that is never reachable.
#include <string>

#include "platform/Speech.h"

#ifdef VEK_HAVE_SPEECHD

#include <libspeechd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace {

class TSpeechDispatcher;

// The library's callbacks carry no pointer of the caller's: they find the one connection through this.
std::mutex LiveLock;
TSpeechDispatcher* Live = nullptr;

class TSpeechDispatcher : public TSpeaker {
 public:
  explicit TSpeechDispatcher(SPDConnection* Connection) : Connection(Connection) {
    {
      std::lock_guard Lock(LiveLock);
      Live = this;
    }
    Connection->callback_end = &Ended;
    Connection->callback_cancel = &Cut;
    spd_set_notification_on(Connection, SPD_END);
    spd_set_notification_on(Connection, SPD_CANCEL);
    spd_set_voice_rate(Connection, DefaultSpeechRate);
  }
  ~TSpeechDispatcher() override {
    {
      std::lock_guard Lock(LiveLock);
      if (Live == this) Live = nullptr;
    }
    spd_cancel(Connection);
    spd_close(Connection);  // joins the library's listening thread
  }

  TUtterance Speak(std::string_view Text, std::string_view Language) override {
    if (Text.empty()) return 0;
    spd_cancel(Connection);
    if (Language != SetLanguage) {
      SetLanguage = std::string(Language);
      spd_set_language(Connection, SetLanguage.c_str());
    }
    const int Id = spd_say(Connection, SPD_TEXT, std::string(Text).c_str());
    return Id > 0 ? static_cast<TUtterance>(Id) : 0;
  }
  void Cancel() override { spd_cancel(Connection); }
  void SetRate(int Rate) override { spd_set_voice_rate(Connection, std::clamp(Rate, -100, 100)); }

 private:
  static void Ended(size_t Message, size_t, SPDNotificationType) { Tell(Message, true); }
  static void Cut(size_t Message, size_t, SPDNotificationType) { Tell(Message, false); }
  static void Tell(size_t Message, bool Finished) {
    std::lock_guard Lock(LiveLock);
    if (Live != nullptr) Live->TellDone(static_cast<TUtterance>(Message), Finished);
  }

  SPDConnection* Connection;
  std::string SetLanguage;
};

}  // namespace

std::unique_ptr<TSpeaker> ConnectSpeechService(std::string& Why) {
  char* Error = nullptr;
  // Autospawn: a service installed but not running is started, as every client of it does.
  SPDConnection* Connection = spd_open2("vek", "reader", nullptr, SPD_MODE_THREADED, nullptr, 1, &Error);
  if (Connection == nullptr) {
    Why = Error != nullptr && *Error != '\0' ? Error : "speech-dispatcher could not be reached";
    while (!Why.empty() && (Why.back() == '\n' || Why.back() == '.')) Why.pop_back();
    std::free(Error);
    return nullptr;
  }
  std::free(Error);
  return std::make_unique<TSpeechDispatcher>(Connection);
}

#else

std::unique_ptr<TSpeaker> ConnectSpeechService(std::string& Why) {
  Why = "this vek was built without speech-dispatcher";
  return nullptr;
}

#endif
