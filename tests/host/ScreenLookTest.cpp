// The player's own screens in the reader's language and look: Korean words on them and in the notices for
// a Korean reader, larger text that scrolls where it does not fit, high contrast, and the look remembered
// in the reader's settings for the next run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/Words.h"
#include "host/Comforts.h"
#include "host/reader/ScreenLook.h"
#include "host/reader/Settings.h"
#include "platform/VirtualKeys.h"
#include "tests/host/HostFixture.h"

namespace {

class TScreenLookTest : public THostTest {
 protected:
  void SetUp() override {
    THostTest::SetUp();
    for (const char* Name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      const char* Value = std::getenv(Name);
      Saved.emplace_back(Name, Value ? std::optional<std::string>(Value) : std::nullopt);
    }
    ::setenv("XDG_DATA_HOME", (Folder.string() + "-data").c_str(), 1);  // beside the game, never in it
    SettingsFile = Folder.string() + "-settings";
    Script({"init display()", "open display(640, 480)", "press any key()", "press any key()"});
  }

  void TearDown() override {
    THostTest::TearDown();
    std::filesystem::remove_all(Folder.string() + "-data");
    std::filesystem::remove(SettingsFile);
    for (const auto& [Name, Value] : Saved) {
      if (Value)
        ::setenv(Name.c_str(), Value->c_str(), 1);
      else
        ::unsetenv(Name.c_str());
    }
    SetLanguage("");
  }

  // What the reader saw after each key.
  struct TSeen {
    TComforts::TScreen Screen;
    std::optional<TBitmap> Overlay;
    std::string Notice;
    TScreenLook Look;
  };

  // Plays the script with the settings in SettingsFile; at the first wait presses Keys one at a time (one
  // each time the player waits), then reads on to the end.
  std::vector<TSeen> Press(const std::vector<uint16_t>& Keys) {
    TSettings Settings(SettingsFile);
    Player->Comforts->UseSettings(&Settings);
    std::vector<TSeen> Seen;
    size_t Next = 0;
    Window->OnWait = [&](TMemoryWindow& W) {
      if (Next > 0) {
        const TComforts& Comforts = *Player->Comforts;
        Seen.push_back({Comforts.Screen(), std::nullopt, Comforts.Notice(), Comforts.CurrentLook()});
        if (W.Overlay() != nullptr) Seen.back().Overlay = *W.Overlay();
      }
      if (Next < Keys.size())
        W.PostKey(Keys[Next++]);
      else if (Next++ == Keys.size() && Player->Comforts->Screen() != TComforts::TScreen::None)
        W.PostKey(VirtualKey::Escape);
      else
        W.PostMouse(TMouseButton::Left);
    };
    Run();
    Window->OnWait = nullptr;
    Seen.resize(std::min(Seen.size(), Keys.size()));
    return Seen;
  }

  static uint32_t Pixel(const TBitmap& Bitmap, int X, int Y) {
    uint32_t Value = 0;
    std::memcpy(&Value, Bitmap.ScanLine(Y) + X * 4, 4);
    return Value;
  }

  std::string SettingsText() const {
    std::ifstream In(SettingsFile);
    std::stringstream Text;
    Text << In.rdbuf();
    return Text.str();
  }

  std::filesystem::path SettingsFile;
  std::vector<std::pair<std::string, std::optional<std::string>>> Saved;
};

TEST_F(TScreenLookTest, AKoreanReaderReadsTheScreensAndNoticesInKorean) {
  SetLanguage("");
  const std::vector<TSeen> English = Press({VirtualKey::F1, VirtualKey::Escape, VirtualKey::F4});
  Restart();
  SetLanguage("ko");
  const std::vector<TSeen> Korean = Press({VirtualKey::F1, VirtualKey::Escape, VirtualKey::F4});
  ASSERT_EQ(English.size(), 3u);
  ASSERT_EQ(Korean.size(), 3u);
  ASSERT_TRUE(English[0].Overlay && Korean[0].Overlay);
  EXPECT_EQ(Korean[0].Screen, TComforts::TScreen::Help);
  EXPECT_NE(*English[0].Overlay, *Korean[0].Overlay);  // the same screen in other words
  EXPECT_EQ(English[2].Notice, "Skip passes every page now, unread ones too (F4).");
  EXPECT_EQ(Korean[2].Notice, "이제 읽은 페이지만 건너뛰고 새 페이지에서 멈춥니다 (F4).");  // F4 again: back
}

TEST_F(TScreenLookTest, LargeTextScrollsTheHelpAndIsRememberedWithHighContrast) {
  using S = TComforts::TScreen;
  // The usual size: every row fits, and an arrow key leaves the help as any key does.
  const std::vector<TSeen> Usual = Press({VirtualKey::F1, VirtualKey::Down});
  ASSERT_EQ(Usual.size(), 2u);
  EXPECT_EQ(Usual[1].Screen, S::None);
  EXPECT_FALSE(Usual[0].Look.Large);

  Restart();
  const std::vector<TSeen> Large = Press({VirtualKey::F1, 'L', VirtualKey::Down, 'C', VirtualKey::Escape});
  ASSERT_EQ(Large.size(), 5u);
  EXPECT_TRUE(Large[1].Look.Large);
  ASSERT_TRUE(Large[0].Overlay && Large[1].Overlay && Large[2].Overlay && Large[3].Overlay);
  EXPECT_NE(*Large[0].Overlay, *Large[1].Overlay);
  // Larger text does not fit: Down scrolls the help, which stays.
  EXPECT_EQ(Large[2].Screen, S::Help);
  EXPECT_NE(*Large[1].Overlay, *Large[2].Overlay);
  // High contrast: a black ground where the usual one is dark blue; neither lets the page's text through.
  EXPECT_TRUE(Large[3].Look.HighContrast);
  EXPECT_EQ(Pixel(*Large[3].Overlay, 1, 1), 0xFF000000u);
  EXPECT_EQ(Pixel(*Large[2].Overlay, 1, 1), 0xFF10121Eu);
  EXPECT_EQ(Large[4].Screen, S::None);
  const std::string Kept = SettingsText();
  EXPECT_NE(Kept.find("large-text = on"), std::string::npos) << Kept;
  EXPECT_NE(Kept.find("high-contrast = on"), std::string::npos) << Kept;

  // The next run starts in the look the reader left, and the picture never takes it.
  Restart();
  const std::vector<TSeen> Again = Press({VirtualKey::F1});
  ASSERT_EQ(Again.size(), 1u);
  EXPECT_TRUE(Again[0].Look.Large && Again[0].Look.HighContrast);
  EXPECT_EQ(Pixel(*Again[0].Overlay, 1, 1), 0xFF000000u);
}

TEST(ScreenText, WordsStayWholeWhereTheyFit) {
  // Each byte one unit wide: a Korean syllable (two bytes in CP949) is two.
  const auto Bytes = [](std::string_view Part) { return static_cast<int>(Part.size()); };
  const std::string Ga = "\xB0\xA1", Na = "\xB3\xAA", Da = "\xB4\xD9";  // 가 나 다
  const struct {
    std::string Text;
    int Width;
    std::vector<std::string> Lines;
  } Cases[] = {
      {"ab cd ef", 5, {"ab cd", "ef"}},
      {"ab cd ef", 8, {"ab cd ef"}},
      {"abcdefgh ij", 3, {"abc", "def", "gh", "ij"}},    // a word wider than a line is cut
      {"  ab   cd ", 5, {"ab cd"}},                      // blanks between words count once
      {Ga + Na + " " + Da + Na, 5, {Ga + Na, Da + Na}},  // a Korean word is never cut where it fits
      {"", 5, {}},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(WrapScreenText(Case.Text, Case.Width, Bytes), Case.Lines) << Case.Text;
}

}  // namespace
