// The speakers: the fake one's bookkeeping that the voicing tests lean on, the speech service where it
// runs, and the Korean voice speaking to a file where the synthesizer is installed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/Speech.h"
#include "tests/TestFolder.h"

namespace {

struct TDone {
  TSpeaker::TUtterance Utterance;
  bool Finished;
  bool operator==(const TDone&) const = default;
};

}  // namespace

TEST(FakeSpeaker, TellsEachUtteranceDoneOnceFinishedOrCutOff) {
  TFakeSpeaker Speaker;
  std::vector<TDone> Done;
  Speaker.OnDone([&](TSpeaker::TUtterance Utterance, bool Finished) {
    Done.push_back({Utterance, Finished});
  });

  const auto First = Speaker.Speak("하나", "ko");
  const auto Second = Speaker.Speak("둘", "ko");  // cuts the first off
  Speaker.Finish();
  Speaker.Finish();  // nothing is being spoken: no second done
  const auto Third = Speaker.Speak("셋", "en");
  Speaker.Cancel();
  Speaker.Cancel();

  EXPECT_EQ(Speaker.Speak("", "ko"), 0u);  // nothing to speak: no utterance, no done
  EXPECT_EQ(Done, (std::vector<TDone>{{First, false}, {Second, true}, {Third, false}}));
  EXPECT_EQ(Speaker.Texts(), (std::vector<std::string>{"하나", "둘", "셋"}));
  EXPECT_EQ(Speaker.Spoken[2].Language, "en");
  EXPECT_FALSE(Speaker.Speaking());
}

// The speech service itself: the speaker never holds its caller, whether the service speaks, cannot be
// reached or hangs (on a machine without sound it may never say "done"), and ends without waiting long.
TEST(SpeechService, NeverHoldsTheCaller) {
  std::mutex Lock;
  std::condition_variable Changed;
  std::string Trouble;
  int Done = 0;
  const auto Start = std::chrono::steady_clock::now();
  {
    std::unique_ptr<TSpeaker> Speaker = CreateSpeechService();
    Speaker->OnDone([&](TSpeaker::TUtterance, bool) {
      std::lock_guard Guard(Lock);
      ++Done;
      Changed.notify_all();
    });
    Speaker->OnTrouble([&](const std::string& Why) {
      std::lock_guard Guard(Lock);
      Trouble = Why;
      Changed.notify_all();
    });
    Speaker->SetRate(DefaultSpeechRate);
    const auto First = Speaker->Speak("안녕하세요.", DefaultSpeechLanguage);
    const auto Second = Speaker->Speak("이야기를 읽어 드립니다.", DefaultSpeechLanguage);
    EXPECT_NE(First, 0u);
    EXPECT_GT(Second, First);
    EXPECT_EQ(Speaker->Speak("", DefaultSpeechLanguage), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::milliseconds(500));
    std::unique_lock Guard(Lock);
    Changed.wait_for(Guard, std::chrono::seconds(3), [&] { return !Trouble.empty() || Done > 0; });
    Guard.unlock();
    Speaker->Cancel();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(8));
  if (!Trouble.empty()) std::printf("speech service: %s\n", Trouble.c_str());
}

// A service that cannot be reached is told as trouble, once, from the speaker's own thread: an address the
// library cannot use, and a socket that is not there with a service that cannot be started (the path on
// which the library leaks the reason its start failed; the sanitized run must not count it). Nothing is
// started for the test.
TEST(SpeechService, AServiceThatCannotBeReachedIsToldAsTrouble) {
  const std::filesystem::path Folder = MakeTestFolder("vek-speech-");
  const char* Old = std::getenv("SPEECHD_ADDRESS");
  const std::string Saved = Old != nullptr ? Old : "";
  const std::string Addresses[] = {"no-such-method:", "unix_socket:" + (Folder / "none.sock").string()};
  ::setenv("SPEECHD_CMD", (Folder / "no-such-service").c_str(), 1);
  for (const std::string& Address : Addresses) {
    ::setenv("SPEECHD_ADDRESS", Address.c_str(), 1);
    std::mutex Lock;
    std::condition_variable Changed;
    std::vector<std::string> Troubles;
    {
      std::unique_ptr<TSpeaker> Speaker = CreateSpeechService();
      Speaker->OnTrouble([&](const std::string& Why) {
        std::lock_guard Guard(Lock);
        Troubles.push_back(Why);
        Changed.notify_all();
      });
      Speaker->Speak("안녕하세요.", DefaultSpeechLanguage);
      std::unique_lock Guard(Lock);
      Changed.wait_for(Guard, std::chrono::seconds(10), [&] { return !Troubles.empty(); });
    }
    ASSERT_EQ(Troubles.size(), 1u) << Address;
    EXPECT_FALSE(Troubles[0].empty()) << Address;
  }
  if (Old != nullptr)
    ::setenv("SPEECHD_ADDRESS", Saved.c_str(), 1);
  else
    ::unsetenv("SPEECHD_ADDRESS");
  ::unsetenv("SPEECHD_CMD");
  std::filesystem::remove_all(Folder);
}

// The Korean voice the service speaks with: the synthesizer writes a sentence to a wave file.
TEST(SpeechService, KoreanVoiceSpeaksToAFile) {
  if (std::system("command -v espeak-ng >/dev/null 2>&1") != 0) GTEST_SKIP() << "espeak-ng is not installed";
  const std::filesystem::path Wave = MakeTestFolder("vek-speech-") / "out.wav";
  const std::string Command = "espeak-ng -v " + std::string(DefaultSpeechLanguage) + " -w '" + Wave.string() +
                              "' '안녕하세요. 이야기를 읽어 드립니다.'";
  const int Status = std::system(Command.c_str());
  ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Command;
  std::ifstream In(Wave, std::ios::binary);
  const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  ASSERT_GT(Bytes.size(), 44u);
  EXPECT_EQ(Bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(Bytes.substr(8, 4), "WAVE");
  // Speech, not silence: a second of samples at least, and some far from zero.
  int Loud = 0;
  for (size_t I = 44; I + 1 < Bytes.size(); I += 2) {
    const auto Sample =
        static_cast<int16_t>(static_cast<uint8_t>(Bytes[I]) | (static_cast<uint8_t>(Bytes[I + 1]) << 8));
    if (Sample > 2000 || Sample < -2000) ++Loud;
  }
  EXPECT_GT(Bytes.size(), 22050u * 2);
  EXPECT_GT(Loud, 1000);
  std::filesystem::remove_all(Wave.parent_path());
}
