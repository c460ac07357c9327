// The reader's aids on the player: pages spoken in order through a fake speaker, auto-advance held for
// the speaker's done, V remembered, Ctrl+C and the text log; none of it seen by the script or the picture.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/Words.h"
#include "host/Comforts.h"
#include "host/reader/Reading.h"
#include "host/reader/Settings.h"
#include "platform/VirtualKeys.h"
#include "tests/TestFolder.h"
#include "tests/host/HostFixture.h"
#include "tests/platform/FakeClock.h"
#include "text/Cp949.h"

namespace {

std::string Cp949(const std::string& Utf8) {
  std::string Out;
  EXPECT_TRUE(Utf8ToCp949(Utf8, Out)) << Utf8;
  return Out;
}

class TReadingTest : public THostTest {
 protected:
  void SetUp() override {
    THostTest::SetUp();
    SetLanguage("");  // the player's words in English, whatever the machine's locale
    // The pages read go beside the game, never to the user's own folder.
    if (const char* Value = std::getenv("XDG_DATA_HOME")) OldData = Value;
    ::setenv("XDG_DATA_HOME", (Folder.string() + "-data").c_str(), 1);
    Settings = std::make_unique<TSettings>(Folder / "config" / "settings");
  }
  void TearDown() override {
    Reading.reset();
    THostTest::TearDown();
    std::filesystem::remove_all(Folder.string() + "-data");
    if (OldData)
      ::setenv("XDG_DATA_HOME", OldData->c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
  }
  std::optional<std::string> OldData;
  // A new window and player, for a run of its own.
  void Fresh() {
    Reading.reset();
    EndPlayer();
    Window = std::make_unique<TMemoryWindow>();
    NewPlayer();
  }
  // The reader's aids with a fake speaker (none: no speech service at all).
  void Attach(bool WithSpeaker = true) {
    Reading = std::make_unique<TReading>(
        *Player,
        [this, WithSpeaker]() -> std::unique_ptr<TSpeaker> {
          ++Connects;
          if (!WithSpeaker) return nullptr;
          auto Made = std::make_unique<TFakeSpeaker>();
          Speaker = Made.get();
          return Made;
        },
        Settings.get());
  }
  void VoiceOn() { ASSERT_TRUE(Settings->SetFlag("voice", true).empty()); }
  // A named Korean page, "press any key", a page without a name; the script counts what it got past.
  void ThreePages() {
    Script({"variable seen", Cp949("add name(\"민지\")"), Cp949("add dialog(\"안녕, 오늘은 \")"),
            Cp949("add dialog(\"비가 와요.\")"), "display dialog()", "seen = 1", "press any key()",
            "seen = 2", "add dialog(\"Last words\")", "display dialog()", "seen = 3", "halt program()"});
  }
  int32_t Seen() {
    int32_t Value = 0;
    EXPECT_TRUE(Player->Host().ScriptEngine->FindVariable("seen", Value));
    return Value;
  }

  std::unique_ptr<TSettings> Settings;
  std::unique_ptr<TReading> Reading;
  TFakeSpeaker* Speaker = nullptr;
  int Connects = 0;
};

const std::vector<std::string> ThreePagesSpoken = {"민지. 안녕, 오늘은  비가 와요.", Spoken::KeyAwaited,
                                                   "Last words"};

TEST_F(TReadingTest, EachPageIsSpokenAsItAppearsNameFirst) {
  ThreePages();
  VoiceOn();
  Attach();
  Window->OnWait = [](TMemoryWindow& W) { W.PostMouse(TMouseButton::Left); };
  EXPECT_EQ(Run(), 0);
  ASSERT_NE(Speaker, nullptr);
  EXPECT_EQ(Speaker->Texts(), ThreePagesSpoken);
  for (const TFakeSpeaker::TSpoken& Item : Speaker->Spoken) EXPECT_EQ(Item.Language, "ko");
  EXPECT_EQ(Seen(), 3);
  EXPECT_EQ(Window->WaitCount, 3);
}

TEST_F(TReadingTest, PagesThatSkipPassesAreNotSpoken) {
  ThreePages();
  VoiceOn();
  Attach();
  // On the first page (already spoken): skip passes unread pages too, and Ctrl stays held to the end.
  Window->OnWait = [](TMemoryWindow& W) {
    W.PostKey(VirtualKey::F4);
    W.PostKey(VirtualKey::Ctrl);
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Seen(), 3);
  EXPECT_EQ(Window->WaitCount, 1);
  ASSERT_NE(Speaker, nullptr);
  // The first page, then F4's notice; nothing of the pages skip passed.
  EXPECT_EQ(Speaker->Texts(), (std::vector<std::string>{
                                  ThreePagesSpoken[0], "Skip passes every page now, unread ones too (F4)."}));
}

TEST_F(TReadingTest, SpeakingChangesNothingTheScriptOrThePictureShows) {
  // The same run with voicing off and on: the same frames, waits and clock.
  struct TRun {
    std::vector<TBitmap> Frames;
    int Waits = 0;
    uint64_t Clock = 0;
  } Runs[2];
  for (int On = 0; On < 2; ++On) {
    if (On) {
      Fresh();
      VoiceOn();
    }
    Script({"open display(64, 48)", "add dialog(\"One\")", "display dialog()", "press any key()",
            "halt program()"});
    Attach();
    Window->KeepFrames = true;
    Window->OnWait = [](TMemoryWindow& W) { W.PostKey('A'); };
    EXPECT_EQ(Run(), 0);
    Runs[On] = {Window->Frames, Window->WaitCount, Window->Clock};
  }
  ASSERT_NE(Speaker, nullptr);
  EXPECT_EQ(Speaker->Texts().size(), 2u);
  EXPECT_EQ(Runs[0].Waits, Runs[1].Waits);
  EXPECT_EQ(Runs[0].Clock, Runs[1].Clock);
  ASSERT_EQ(Runs[0].Frames.size(), Runs[1].Frames.size());
  for (size_t I = 0; I < Runs[0].Frames.size(); ++I)
    EXPECT_TRUE(Runs[0].Frames[I] == Runs[1].Frames[I]) << "frame " << I;
}

// Finishes the speaker's utterance at a time after the page showed (never: not at all).
class TFinishAt : public TWaitPolicy {
 public:
  TFinishAt(TFakeSpeaker*& Speaker, std::optional<uint64_t> After) : Speaker(Speaker), After(After) {}
  TWaitVerdict Ask(const TWaitMoment& Moment) override {
    if (Moment.Fade) return TWaitVerdict::NoSay;
    if (Moment.Page != Page) {
      Page = Moment.Page;
      ShownAt = Moment.Now;
    }
    if (After && Moment.Now >= ShownAt + *After && Speaker != nullptr && Speaker->Speaking())
      Speaker->Finish();
    return TWaitVerdict::NoSay;
  }
  std::optional<uint64_t> WakeAt(const TWaitMoment& Moment) override {
    if (!After || Moment.Now >= ShownAt + *After) return std::nullopt;
    return ShownAt + *After;
  }
  TFakeSpeaker*& Speaker;
  std::optional<uint64_t> After;
  int64_t Page = 0;
  uint64_t ShownAt = 0;
};

TEST_F(TReadingTest, AutoAdvanceWaitsUntilThePageWasSpoken) {
  const std::string Text = "One page";
  const uint64_t OwnTime = AutoDelay(TWaitKind::Dialog, " " + Text);
  struct TCase {
    const char* What;
    bool Voice;
    std::optional<uint64_t> DoneAfter;
    uint64_t Turned;  // the clock when the page turned
  };
  const TCase Cases[] = {
      {"without voicing, auto-advance's own time", false, std::nullopt, OwnTime},
      {"spoken after auto-advance's time: the page waits for it", true, 5000, 5000},
      {"spoken sooner: auto-advance's own time still", true, 100, OwnTime},
      {"a speaker that never says done: held no longer than the limit", true, std::nullopt,
       SpeechHoldLimit(Text)},
  };
  for (const TCase& Case : Cases) {
    Fresh();
    Speaker = nullptr;
    ASSERT_TRUE(Settings->SetFlag("voice", Case.Voice).empty());
    Script({"add dialog(\"" + Text + "\")", "display dialog()", "halt program()"});
    Attach();
    TFinishAt Finisher(Speaker, Case.DoneAfter);
    Player->WaitPolicies.Add(Finisher);
    Window->PostKey(VirtualKey::F2);
    Window->OnWait = [](TMemoryWindow&) { FAIL() << "auto-advance waited for input"; };
    EXPECT_EQ(Run(), 0) << Case.What;
    EXPECT_EQ(Window->Clock, Case.Turned) << Case.What;
    if (Case.Voice) {
      EXPECT_EQ(Speaker->Texts(), std::vector<std::string>{Text}) << Case.What;
    }
    Player->WaitPolicies.Remove(Finisher);
  }
}

TEST_F(TReadingTest, VTurnsVoicingOnAndOffRemembersItAndIsNoKeyOfTheScripts) {
  ThreePages();
  Attach();
  int Waits = 0;
  Window->OnWait = [&](TMemoryWindow& W) {
    // On the first page: V (the page is read once that is said), then a click; off again on the second.
    if (++Waits == 1)
      W.PostKey('V');
    else if (Waits == 3)
      W.PostKey('V');
    else
      W.PostMouse(TMouseButton::Left);
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Seen(), 3);  // V never ended a wait
  ASSERT_NE(Speaker, nullptr);
  // Each switch is said in the player's words, the page after the words that say so.
  EXPECT_EQ(Speaker->Texts(), (std::vector<std::string>{"Self-voicing on (V).", ThreePagesSpoken[0],
                                                        ThreePagesSpoken[1], "Self-voicing off (V)."}));
  EXPECT_EQ(Speaker->Spoken.front().Language, "en");
  EXPECT_EQ(TSettings(Settings->File()).Get("voice"), "off");
  EXPECT_EQ(Connects, 1);
}

TEST_F(TReadingTest, WithoutASpeechServiceItIsSaidOnceAndTheReadingGoesOn) {
  for (const bool ServiceFails : {false, true}) {
    Fresh();
    Connects = 0;
    ThreePages();
    VoiceOn();
    // No speaker at all, or one whose service reports that it cannot be reached.
    Attach(ServiceFails);
    std::vector<std::string> Notices;
    bool Failed = false;
    Window->OnWait = [&](TMemoryWindow& W) {
      Notices.push_back(Player->Comforts->Notice());
      if (ServiceFails && !Failed && Speaker != nullptr) {
        // The service's news arrive at the next turn of the wait, which a wheel notch of nothing makes.
        Failed = true;
        Speaker->Fail("no socket");
        W.PostWheel(0);
        return;
      }
      W.PostMouse(TMouseButton::Left);
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Seen(), 3);
    EXPECT_EQ(Connects, 1);
    int Said = 0;
    for (const std::string& Notice : Notices) Said += Notice.find("No speech service") != std::string::npos;
    EXPECT_EQ(Said, 1) << (ServiceFails ? "the service failed" : "no service");
    if (ServiceFails) {
      EXPECT_EQ(Speaker->Texts().size(), 1u);  // after the failure, silence
    }
    // Turned off and on again, voicing says that it has no voice.
    Reading->Voicing.Toggle();
    Reading->Voicing.Toggle();
    EXPECT_NE(Player->Comforts->Notice().find("without a voice"), std::string::npos)
        << Player->Comforts->Notice();
    EXPECT_EQ(Connects, 1);
  }
}

TEST_F(TReadingTest, CtrlCCopiesThePageShownWhenCtrlWentDown) {
  ThreePages();
  Attach();
  int Waits = 0;
  Window->OnWait = [&](TMemoryWindow& W) {
    ++Waits;
    if (Waits == 1) {
      W.PostKey(VirtualKey::Ctrl, {.Ctrl = true});
      W.PostKey('C', {.Ctrl = true});
      W.PostKeyUp(VirtualKey::Ctrl);
    } else if (Waits == 2) {
      EXPECT_EQ(W.Clipboard, "민지\n안녕, 오늘은  비가 와요.");
      // On "press any key" the dialog page before it is what the reader saw last.
      W.Clipboard.clear();
      W.PostKey('C', {.Ctrl = true});
    } else if (Waits == 3) {
      EXPECT_EQ(W.Clipboard, "민지\n안녕, 오늘은  비가 와요.");
      W.PostMouse(TMouseButton::Left);
    } else {
      W.PostMouse(TMouseButton::Left);
    }
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Seen(), 3);
  EXPECT_GE(Waits, 4);
}

TEST_F(TReadingTest, CtrlCCopiesThePageCtrlWentDownOnThoughSkipPassedIt) {
  Script({"add dialog(\"One\")", "display dialog()", "add dialog(\"Two\")", "display dialog()",
          "halt program()"});
  // A first run reads page 1 only.
  Attach();
  Window->OnWait = [Waits = 0](TMemoryWindow& W) mutable {
    if (++Waits == 1)
      W.PostMouse(TMouseButton::Left);
    else
      W.PostClose();
  };
  Run();
  Fresh();
  Attach();
  // Ctrl goes down on page 1, read before: skip passes it and stops at page 2, new; then the C comes.
  std::string Copied;
  Window->OnWait = [&, Waits = 0](TMemoryWindow& W) mutable {
    ++Waits;
    if (Waits == 1) {
      W.PostKey(VirtualKey::Ctrl, {.Ctrl = true});
    } else if (Waits == 2) {
      W.PostKey('C', {.Ctrl = true});
    } else {
      Copied = W.Clipboard;
      W.PostKeyUp(VirtualKey::Ctrl);
      W.PostMouse(TMouseButton::Left);
    }
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Copied, "One");
}

TEST_F(TReadingTest, AQuickChordWithCtrlOnAPageReadBeforeCopiesItAndSkipsNothing) {
  ThreePages();
  Attach();
  Window->OnWait = [](TMemoryWindow& W) { W.PostMouse(TMouseButton::Left); };
  ASSERT_EQ(Run(), 0);  // every page read
  // Each key at its moment (milliseconds from the first page's showing), as macros and assistive tools
  // send them. The keyboard shows Ctrl down as the page first shows, ahead of its event, as SDL's does.
  struct TKey {
    uint64_t At;
    uint16_t Key;
    bool Down;
  };
  struct TCase {
    const char* What;
    std::vector<TKey> Keys;
    bool Copies;
  };
  const TCase Cases[] = {
      {"Ctrl+C, 12 ms apart",
       {{0, VirtualKey::Ctrl, true}, {12, 'C', true}, {24, 'C', false}, {36, VirtualKey::Ctrl, false}},
       true},
      {"Ctrl+C, the C just inside the moment",
       {{0, VirtualKey::Ctrl, true}, {190, 'C', true}, {400, VirtualKey::Ctrl, false}},
       true},
      {"a tap of Ctrl", {{0, VirtualKey::Ctrl, true}, {150, VirtualKey::Ctrl, false}}, false},
      {"Ctrl and a click",
       {{0, VirtualKey::Ctrl, true}, {20, 0, true}, {400, VirtualKey::Ctrl, false}},
       false},
  };
  for (const TCase& Case : Cases) {
    Fresh();
    Attach();
    TFakeClock Clock;
    Window->PaceWith(Clock, 60);
    for (const TKey& Key : Case.Keys)
      Window->PostAt(Key.At, [Key](TMemoryWindow& W) {
        if (Key.Key == 0)
          W.PostMouse(TMouseButton::Middle);  // a click that turns no page
        else if (Key.Down)
          W.PostKey(Key.Key, {.Ctrl = Key.Key == 'C'});
        else
          W.PostKeyUp(Key.Key);
      });
    std::optional<int32_t> SeenThen;
    std::string Copied;
    Window->OnWait = [&](TMemoryWindow& W) {
      if (!SeenThen) {
        SeenThen = Seen();
        Copied = W.Clipboard;
      }
      W.PostClose();
    };
    Run();
    EXPECT_EQ(SeenThen, 0) << Case.What << ": the first page still waits";
    EXPECT_EQ(Copied, Case.Copies ? "민지\n안녕, 오늘은  비가 와요." : "") << Case.What;
  }
}

// Copy, go on, copy again, fast: the second Ctrl goes down as the next page appears, ahead of its event
// (as SDL's keyboard state runs ahead), after the first Ctrl was let go. The copy takes the page shown
// then, not the page of the first copy.
TEST_F(TReadingTest, ACopyOnTheNextPageRightAfterACopyTakesTheNextPage) {
  Script({"add dialog(\"One\")", "display dialog()", "add dialog(\"Two\")", "display dialog()",
          "halt program()"});
  Attach();
  int Waits = 0;
  bool Again = false;
  std::vector<std::string> Copied;
  Window->OnRepaint = [&](const TBitmap&) {
    if (!Again || Player->Pages.CurrentPage() != 2) return;
    Again = false;
    Window->PostKey(VirtualKey::Ctrl, {.Ctrl = true});
  };
  Window->OnWait = [&](TMemoryWindow& W) {
    if (++Waits == 1) {
      W.PostKey(VirtualKey::Ctrl, {.Ctrl = true});
      W.PostKey('C', {.Ctrl = true});
      W.PostKeyUp(VirtualKey::Ctrl);
      Copied.push_back("");  // filled once the keys are handled
      W.PostMouse(TMouseButton::Left);
      Again = true;
    } else if (Waits == 2) {
      Copied.back() = W.Clipboard;
      W.PostKey('C', {.Ctrl = true});
      W.PostKeyUp(VirtualKey::Ctrl);
    } else {
      Copied.push_back(W.Clipboard);
      W.PostClose();
    }
  };
  Run();
  EXPECT_EQ(Copied, (std::vector<std::string>{"One", "Two"}));
}

TEST_F(TReadingTest, TheScreensSpeakTheItemUnderTheSelectionAndTheHistoryCopiesItsChosenPage) {
  ThreePages();
  VoiceOn();
  Attach();
  std::string Copied;
  int Waits = 0;
  Window->OnWait = [&](TMemoryWindow& W) {
    switch (++Waits) {
      case 1:
      case 2:
        W.PostMouse(TMouseButton::Left);
        break;
      case 3:  // on the last page: the history, then Ctrl+C copies its chosen page
        W.PostKey(VirtualKey::F3);
        W.PostKey('C', {.Ctrl = true});
        break;
      case 4:
        Copied = W.Clipboard;
        W.PostKey(VirtualKey::Escape);
        W.PostKey(VirtualKey::F6);  // the save screen: slot 1, then 2
        W.PostKey(VirtualKey::Down);
        W.PostKey(VirtualKey::Escape);
        break;
      default:
        W.PostMouse(TMouseButton::Left);
    }
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Seen(), 3);
  EXPECT_EQ(Copied, "Last words");  // the history shows the newest page at its end
  ASSERT_NE(Speaker, nullptr);
  std::vector<std::string> Screens;
  for (const TFakeSpeaker::TSpoken& Item : Speaker->Spoken)
    if (Item.Language == "en") Screens.push_back(Item.Text);
  EXPECT_EQ(Screens,
            (std::vector<std::string>{"History.\nLast words", "The page's text is on the clipboard (Ctrl+C).",
                                      "Save: choose a slot.\nSlot 1: empty", "Slot 2: empty"}));
  // Back on the page from a screen, the page is read again, after the notice said on leaving (Ctrl+C's on
  // the history); here the save screen opened first, so the page is read once, after it.
  const std::vector<std::string> All = Speaker->Texts();
  EXPECT_EQ(std::count(All.begin(), All.end(), "Last words"), 2);
  EXPECT_EQ(All.back(), "Last words");
}

TEST_F(TReadingTest, TheTextLogHasEachDialogPageAsAJsonLine) {
  ThreePages();
  Attach();
  const std::filesystem::path Log = Folder / "pages.jsonl";
  std::ofstream(Log) << "{\"page\": 9, \"name\": \"\", \"text\": \"from an earlier run\"}\n";
  Reading->TextOut.LogTo(Log.string());
  Window->OnWait = [](TMemoryWindow& W) { W.PostMouse(TMouseButton::Left); };
  EXPECT_EQ(Run(), 0);
  Reading.reset();
  EXPECT_EQ(ReadAll(Log),
            "{\"page\": 9, \"name\": \"\", \"text\": \"from an earlier run\"}\n"
            "{\"page\": 1, \"name\": \"민지\", \"text\": \"안녕, 오늘은  비가 와요.\", \"printed\": \"\"}\n"
            "{\"page\": 3, \"name\": \"\", \"text\": \"Last words\", \"printed\": \"\"}\n");
  EXPECT_THROW(TTextLog((Folder / "no-such-folder" / "log").string()), TRunTimeFault);
}

// A log on a pipe whose reader reads nothing while the whole run plays: the run goes on as without a log,
// the log leaves pages out and says so once, and what reached the reader are whole lines in order.
TEST_F(TReadingTest, ATextLogReadTooSlowlyHoldsNoPage) {
  Script({"variable seen", "again:", "add dialog(\"" + std::string(200, 'x') + "\")", "display dialog()",
          "seen = seen + 1", "if less than(seen, 60)", "   goto(again)", "halt program()"});
  Attach();
  const std::filesystem::path Log = Folder / "log";
  ASSERT_EQ(::mkfifo(Log.c_str(), 0600), 0);
  const int Reader = ::open(Log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(Reader, 0);
  ASSERT_GT(::fcntl(Reader, F_SETPIPE_SZ, 4096), 0);
  // Should a write hold the run, the reader drains the pipe after a while, and the test fails.
  std::atomic<bool> Ended = false, Rescued = false;
  std::thread Rescue([&] {
    const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Ended && std::chrono::steady_clock::now() < Until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    char Bytes[4096];
    while (!Ended) {
      Rescued = true;
      (void)!::read(Reader, Bytes, sizeof Bytes);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  Reading->TextOut.LogTo(std::make_unique<TTextLog>(Log.string(), 2048));
  Window->OnWait = [](TMemoryWindow& W) { W.PostMouse(TMouseButton::Left); };
  testing::internal::CaptureStderr();
  const int Code = Run();
  Ended = true;
  Rescue.join();
  const std::string Said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(Rescued) << "a write to the log held the run";
  EXPECT_EQ(Code, 0);
  EXPECT_EQ(Seen(), 60);
  const std::string Behind = "is read too slowly";
  ASSERT_NE(Said.find(Behind), std::string::npos) << Said;
  EXPECT_EQ(Said.find(Behind, Said.find(Behind) + 1), std::string::npos) << Said;
  EXPECT_EQ(Said.find("cannot be written"), std::string::npos) << Said;
  Reading.reset();
  std::string Got;
  char Bytes[4096];
  for (ssize_t Count; (Count = ::read(Reader, Bytes, sizeof Bytes)) > 0;) Got.append(Bytes, size_t(Count));
  ::close(Reader);
  int64_t Page = 0;
  for (size_t At = 0, End; (End = Got.find('\n', At)) != std::string::npos; At = End + 1) {
    const std::string Line = Got.substr(At, End - At);
    const int64_t Number = std::stoll(Line.substr(Line.find(' ') + 1));
    EXPECT_GT(Number, Page);
    Page = Number;
    EXPECT_EQ(Line, TextLogLine({Number, TWaitKind::Dialog, "", " " + std::string(200, 'x'), "", {}}));
  }
  EXPECT_GE(Page, 1);
  EXPECT_LT(Page, 60);
}

TEST_F(TReadingTest, ATextLogThatCannotBeWrittenIsSaidOnceAndThePagesGoOn) {
  ThreePages();
  Attach();
  Reading->TextOut.LogTo(std::make_unique<TTextLog>("/dev/full"));
  Window->OnWait = [](TMemoryWindow& W) { W.PostMouse(TMouseButton::Left); };
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run(), 0);
  const std::string Broken =
      "The text log \"/dev/full\" cannot be written: " + std::string(std::strerror(ENOSPC));
  // The log's thread says so through the window, which may come after the last page on a loaded machine.
  std::string Said = testing::internal::GetCapturedStderr();
  for (const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       Said.find(Broken) == std::string::npos && std::chrono::steady_clock::now() < Until;) {
    testing::internal::CaptureStderr();
    Window->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Said += testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(Seen(), 3);
  ASSERT_NE(Said.find(Broken), std::string::npos) << Said;
  EXPECT_EQ(Said.find(Broken, Said.find(Broken) + 1), std::string::npos) << Said;
}

TEST(TextOutTest, LinesAndClipboardTextsDecodeAndEscape) {
  struct TCase {
    std::string Name, Text, Printed;  // CP949
    std::string Line, Clipboard;
  };
  std::string Korean, Title;
  ASSERT_TRUE(Utf8ToCp949("가\"나\\", Korean));
  ASSERT_TRUE(Utf8ToCp949("비 오는 날\n- 끝 -", Title));
  const TCase Cases[] = {
      {"", " plain ", "", "{\"page\": 4, \"name\": \"\", \"text\": \"plain\", \"printed\": \"\"}", "plain"},
      {"A", Korean, "", "{\"page\": 4, \"name\": \"A\", \"text\": \"가\\\"나\\\\\", \"printed\": \"\"}",
       "A\n가\"나\\"},
      {"", "tab\there\x01", "",
       "{\"page\": 4, \"name\": \"\", \"text\": \"tab\\there\\u0001\", \"printed\": \"\"}", "tab\there\x01"},
      // A byte CP949 has no character for is the replacement character, not a broken line.
      {"\xFF", "x", "", "{\"page\": 4, \"name\": \"\xEF\xBF\xBD\", \"text\": \"x\", \"printed\": \"\"}",
       "\xEF\xBF\xBD\nx"},
      // What the page printed comes first, a line each.
      {"A", "words", Title,
       "{\"page\": 4, \"name\": \"A\", \"text\": \"words\", \"printed\": \"비 오는 날\\n- 끝 -\"}",
       "비 오는 날\n- 끝 -\nA\nwords"},
  };
  for (const TCase& Case : Cases) {
    EXPECT_EQ(TextLogLine({4, TWaitKind::Dialog, Case.Name, Case.Text, Case.Printed, {}}), Case.Line);
    EXPECT_EQ(ClipboardText(Case.Name, Case.Text, Case.Printed), Case.Clipboard);
  }
}

TEST(SettingsTest, ReadsKeepsAndWritesTheUsersSettings) {
  const std::filesystem::path Folder =
      std::filesystem::temp_directory_path() / ("vek-settings-" + std::to_string(::getpid()));
  std::filesystem::remove_all(Folder);
  const std::filesystem::path File = Folder / "vek" / "settings";
  {
    TSettings Missing(File);  // no file: no settings, nothing written yet
    EXPECT_FALSE(Missing.Get("voice"));
    EXPECT_TRUE(Missing.Flag("voice", true));
    EXPECT_FALSE(std::filesystem::exists(File));
  }
  std::filesystem::create_directories(File.parent_path());
  std::ofstream(File) << "# comfort and voice\nlarge-text = on\nvoice = yes\nspeech-rate = 30\nvoice=off\n"
                         "garbage line\nrate-too-high = 500\n";
  TSettings Read(File);
  EXPECT_TRUE(Read.Flag("large-text", false));
  EXPECT_FALSE(Read.Flag("voice", true));  // the last line of a key counts
  EXPECT_EQ(Read.Number("speech-rate", 0, -100, 100), 30);
  EXPECT_EQ(Read.Number("rate-too-high", 7, -100, 100), 7);
  EXPECT_FALSE(Read.Flag("garbage line", false));
  EXPECT_TRUE(Read.SetFlag("voice", true).empty());
  EXPECT_TRUE(Read.Set("new-key", "1").empty());
  EXPECT_EQ(ReadAll(File),
            "# comfort and voice\nlarge-text = on\nvoice = on\nspeech-rate = 30\ngarbage line\n"
            "rate-too-high = 500\nnew-key = 1\n");
  EXPECT_TRUE(TSettings(File).Flag("voice", false));

  // Where the file is: the configuration folder when it is set (and absolute), else under HOME.
  const char* Config = std::getenv("XDG_CONFIG_HOME");
  const std::string Saved = Config != nullptr ? Config : "";
  setenv("XDG_CONFIG_HOME", "/somewhere", 1);
  EXPECT_EQ(TSettings::UserFile(), std::filesystem::path("/somewhere/vek/settings"));
  setenv("XDG_CONFIG_HOME", "relative", 1);
  EXPECT_EQ(TSettings::UserFile(),
            std::filesystem::path(std::getenv("HOME")) / ".config" / "vek" / "settings");
  if (Config != nullptr)
    setenv("XDG_CONFIG_HOME", Saved.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(Folder);
}

}  // namespace

TEST_F(TReadingTest, AfterALoadTheLoadedPageIsSpokenAndVReadsIt) {
  ThreePages();
  VoiceOn();
  Attach();
  struct TCase {
    const char* How;
    std::vector<uint16_t> Keys;  // on the third page: what loads the first one back
  };
  const TCase Cases[] = {{"quick load", {VirtualKey::F9}}, {"the load screen", {VirtualKey::F7, '1'}}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.How);
    Fresh();
    Attach();
    std::vector<std::string> AfterLoad;
    std::string SavedNotice, LoadedNotice;
    size_t SpokenAtLoad = 0;
    Window->OnWait = [&, Waits = 0](TMemoryWindow& W) mutable {
      ++Waits;
      if (Waits == 1) {
        W.PostKey(Case.Keys.front() == VirtualKey::F9 ? VirtualKey::F5 : VirtualKey::F6);
        if (Case.Keys.front() != VirtualKey::F9) W.PostKey('1');
        return;
      } else if (Waits == 2) {
        SavedNotice = Player->Comforts->Notice();
      } else if (Waits == 3) {
        SpokenAtLoad = Speaker->Spoken.size();
        for (uint16_t Key : Case.Keys) W.PostKey(Key);
        return;
      } else if (Waits == 4) {
        LoadedNotice = Player->Comforts->Notice();
        // The loaded page, read again by V off and on.
        W.PostKey('V');
        W.PostKey('V');
      } else if (Waits == 5) {
        for (size_t I = SpokenAtLoad; I < Speaker->Spoken.size(); ++I)
          AfterLoad.push_back(Speaker->Spoken[I].Text);
        W.PostClose();
        return;
      }
      W.PostMouse(TMouseButton::Left);
    };
    Run();
    ASSERT_NE(Speaker, nullptr);
    for (const std::string& Said : AfterLoad) EXPECT_EQ(Said.find("Last words"), std::string::npos) << Said;
    EXPECT_NE(std::find(AfterLoad.begin(), AfterLoad.end(), ThreePagesSpoken[0]), AfterLoad.end());
    // The save and the load are said, and spoken: the load with when the save was made and its words,
    // before the loaded page.
    const bool Quick = Case.Keys.front() == VirtualKey::F9;
    EXPECT_EQ(SavedNotice, Quick ? "Saved in the quick slot." : "Saved in slot 1.");
    const std::string Loaded = Quick ? "Loaded the quick slot (20" : "Loaded slot 1 (20";
    EXPECT_TRUE(LoadedNotice.starts_with(Loaded)) << LoadedNotice;
    EXPECT_TRUE(LoadedNotice.ends_with(": 안녕, 오늘은  비가 와요.).")) << LoadedNotice;
    const std::vector<std::string> All = Speaker->Texts();
    EXPECT_NE(std::find(All.begin(), All.end(), SavedNotice), All.end());
    const auto Said = std::find(AfterLoad.begin(), AfterLoad.end(), LoadedNotice);
    ASSERT_NE(Said, AfterLoad.end());
    EXPECT_EQ(Said + 1 < AfterLoad.end() ? *(Said + 1) : "", ThreePagesSpoken[0]);
    if (!Quick) {
      // The load screen speaks the slot by its time and words.
      const auto Slot = std::find_if(AfterLoad.begin(), AfterLoad.end(), [](const std::string& Text) {
        return Text.starts_with("Load: choose a slot.\nSlot 1: 20");
      });
      ASSERT_NE(Slot, AfterLoad.end());
      EXPECT_TRUE(Slot->ends_with(": 안녕, 오늘은  비가 와요.")) << *Slot;
    }
  }
}

// V pressed with a load once the story has ended, before the loaded page shows: the page shown now is none
// until it does, so the voice reads the loaded page and never the one the story ended on.
TEST_F(TReadingTest, TheVoiceTurnedOnWithALoadReadsTheLoadedPageNeverThePageLeft) {
  Script({"variable seen", Cp949("add name(\"민지\")"), Cp949("add dialog(\"안녕, 오늘은 \")"),
          Cp949("add dialog(\"비가 와요.\")"), "display dialog()", "seen = 1", "press any key()", "seen = 2",
          "add dialog(\"Last words\")", "display dialog()", "seen = 3"});
  Attach();
  Window->OnWait = [Waits = 0](TMemoryWindow& W) mutable {
    if (++Waits == 1) W.PostKey(VirtualKey::F5);
    W.PostMouse(TMouseButton::Left);
  };
  EXPECT_EQ(Run(), -1);  // the story has ended on "Last words", read in silence
  EXPECT_EQ(Speaker, nullptr);
  Window->PostKey(VirtualKey::F9);
  Window->PostKey('V');
  Window->OnWait = [](TMemoryWindow& W) { W.PostClose(); };
  EXPECT_EQ(Run(), 0);
  ASSERT_NE(Speaker, nullptr);
  const std::vector<std::string> Said = Speaker->Texts();
  for (const std::string& Text : Said) EXPECT_EQ(Text.find("Last words"), std::string::npos) << Text;
  EXPECT_NE(std::find(Said.begin(), Said.end(), ThreePagesSpoken[0]), Said.end());
  EXPECT_EQ(Seen(), 0);  // back on the first page
}

TEST_F(TReadingTest, WhatAPagePrintedIsPartOfItForTheVoiceTheLogTheClipboardAndTheHistory) {
  WriteBmp("Back.Bmp", Solid(8, 8, 0, 0, 0));
  // A title page, a caption with a dialog page, and a caption a new background takes away again.
  Script({"variable seen", "init display()", Cp949("print(10, 10, \"비 오는 날\")"), "print(10, 40, \"  \")",
          "print(10, 70, \"press a key\")", "press any key()", "seen = 1", "print(10, 10, \"Lantern 1\")",
          "add dialog(\"Words\")", "display dialog()", "seen = 2", "print(10, 10, \"gone\")",
          "load back ground(\"Back\")", "add dialog(\"Last\")", "display dialog()", "seen = 3",
          "halt program()"});
  VoiceOn();
  Attach();
  const std::filesystem::path Log = Folder / "pages.jsonl";
  Reading->TextOut.LogTo(Log.string());
  std::string Copied;
  std::vector<THistoryPage> History;
  Window->OnWait = [&, Waits = 0](TMemoryWindow& W) mutable {
    if (++Waits == 1) {
      W.PostKey('C', {.Ctrl = true});
    } else if (Waits == 2) {
      Copied = W.Clipboard;
      W.PostMouse(TMouseButton::Left);
    } else if (Waits == 4) {
      History = Player->Comforts->History();
      W.PostMouse(TMouseButton::Left);
    } else {
      W.PostMouse(TMouseButton::Left);
    }
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Seen(), 3);
  ASSERT_NE(Speaker, nullptr);
  const std::vector<std::string> Spoken = Speaker->Texts();
  Reading.reset();  // the log is written out
  const std::vector<std::string> Pages = {"비 오는 날\npress a key\n" + std::string(Spoken::KeyAwaited),
                                          "Lantern 1\nWords", "Last"};
  for (const std::string& Page : Pages)
    EXPECT_NE(std::find(Spoken.begin(), Spoken.end(), Page), Spoken.end()) << Page;
  EXPECT_EQ(Copied, "비 오는 날\npress a key");
  ASSERT_EQ(History.size(), 3u);
  EXPECT_EQ(History[0], (THistoryPage{"", "", Cp949("비 오는 날\npress a key")}));
  EXPECT_EQ(History[1], (THistoryPage{"", "Words", "Lantern 1"}));
  EXPECT_EQ(History[2], (THistoryPage{"", "Last", ""}));
  EXPECT_EQ(ReadAll(Log),
            "{\"page\": 1, \"name\": \"\", \"text\": \"\", \"printed\": \"비 오는 날\\npress a key\"}\n"
            "{\"page\": 2, \"name\": \"\", \"text\": \"Words\", \"printed\": \"Lantern 1\"}\n"
            "{\"page\": 3, \"name\": \"\", \"text\": \"Last\", \"printed\": \"\"}\n");
}

// A save from the save screen says so, and that is what is heard: not the slot's new words, and the page,
// read again as the screen closes, only once the notice has been said.
TEST_F(TReadingTest, ASaveFromTheSaveScreenIsSpokenBeforeThePageIsReadAgain) {
  ThreePages();
  VoiceOn();
  Attach();
  std::vector<std::string> After;
  Window->OnWait = [&, Waits = 0](TMemoryWindow& W) mutable {
    if (++Waits == 1) {
      W.PostKey(VirtualKey::F6);
      W.PostKey('5');
      return;
    }
    if (Waits == 2) {
      const std::vector<std::string> All = Speaker->Texts();
      const auto Opened = std::find_if(
          All.begin(), All.end(), [](const std::string& Text) { return Text.starts_with("Save: choose"); });
      if (Opened != All.end()) After.assign(Opened + 1, All.end());
    }
    W.PostClose();
  };
  Run();
  EXPECT_EQ(After, (std::vector<std::string>{"Saved in slot 5.", ThreePagesSpoken[0]}));
}
