// The speakers: the fake one's bookkeeping that the voicing tests lean on, the speech service where it
// runs, and the Korean voice speaking to a file where the synthesizer is installed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// The speech service itself, where one can be reached: the connection speaks a Korean text. Whether the
// audio reaches a loudspeaker is the service's affair (a machine without sound never says "done").
TEST(SpeechService, ConnectsOrSaysWhyNot) {
  std::string Why;
  std::unique_ptr<TSpeaker> Speaker = ConnectSpeechService(Why);
  if (Speaker == nullptr) {
    EXPECT_FALSE(Why.empty());
    GTEST_SKIP() << "no speech service: " << Why;
  }
  Speaker->SetRate(DefaultSpeechRate);
  EXPECT_NE(Speaker->Speak("안녕하세요.", DefaultSpeechLanguage), 0u);
  Speaker->Cancel();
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
