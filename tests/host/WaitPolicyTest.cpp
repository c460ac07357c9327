// The hooks beside the player's own rules: listeners told of each page shown, and wait policies that end,
// hold or wake a wait and shorten fades, none of it seen by the script.
#include <string>
#include <vector>

#include "host/Comforts.h"
#include "host/reader/PageEvents.h"
#include "host/reader/WaitPolicy.h"
#include "platform/VirtualKeys.h"
#include "tests/host/HostFixture.h"

namespace {

// Says Verdict (from page From on) and records what it was asked.
class TFakePolicy : public TWaitPolicy {
 public:
  // With the defaults the policy has no say on any page and serves only as a recorder.
  explicit TFakePolicy(TWaitVerdict Verdict = TWaitVerdict::NoSay, int64_t From = 1)
      : Verdict(Verdict), From(From) {}
  TWaitVerdict Ask(const TWaitMoment& Moment) override {
    // Recorded before the verdict is chosen, so questions answered with NoSay are counted too.
    Asked.push_back(Moment);
    return Moment.Page >= From ? Verdict : TWaitVerdict::NoSay;
  }
  // Independent of Verdict and From, so a test can hold auto-advance while the policy has no say
  // about the wait itself.
  bool HoldsAutoAdvance(const TWaitMoment&) override { return HoldAuto; }
  std::optional<uint64_t> WakeAt(const TWaitMoment&) override { return Wake; }

  TWaitVerdict Verdict;
  int64_t From;
  bool HoldAuto = false;
  // Empty means that the policy asks for no wake-up.
  std::optional<uint64_t> Wake;
  std::vector<TWaitMoment> Asked;
};

TEST(TWaitPoliciesTest, TheFirstPolicyWithASayDecides) {
  struct TCase {
    const char* What;
    std::vector<TWaitVerdict> Verdicts;
    TWaitVerdict Expected;
  };
  using enum TWaitVerdict;
  // Page 1 matters: the fakes speak from page 1 on, and on page 0 every one of them would answer
  // NoSay.
  const TWaitMoment Page{false, TWaitKind::Dialog, 1, 0};
  const TCase Cases[] = {
      {"none", {}, NoSay},
      {"all without a say", {NoSay, NoSay}, NoSay},
      {"the first with a say ends it", {NoSay, EndNow, Hold}, EndNow},
      {"a hold before an end", {Hold, EndNow}, Hold},
  };
  for (const TCase& Case : Cases) {
    std::vector<TFakePolicy> Policies;
    for (const TWaitVerdict Verdict : Case.Verdicts) Policies.emplace_back(Verdict);
    TWaitPolicies List;
    // The list refers to the policies themselves and does not copy them, so the vector must be
    // filled first: growing it later would move them away from under the list.
    for (TFakePolicy& Policy : Policies) List.Add(Policy);
    EXPECT_EQ(List.Ask(Page), Case.Expected) << Case.What;
    // The ones after the deciding policy are not asked.
    bool Decided = false;
    for (size_t I = 0; I < Policies.size(); ++I) {
      EXPECT_EQ(Policies[I].Asked.size(), Decided ? 0u : 1u) << Case.What << ", policy " << I;
      // Updated after the check, since the deciding policy is itself asked once. For NoSay,
      // EndNow, Hold the expected counts are 1, 1, 0.
      Decided = Decided || Case.Verdicts[I] != NoSay;
    }
  }

  TFakePolicy Ends(TWaitVerdict::EndNow), Holds(TWaitVerdict::Hold);
  Ends.HoldAuto = true;
  Ends.Wake = 70;
  // The later entry has the earlier time, so a list that took the first answer would give 70
  // instead of 30.
  Holds.Wake = 30;
  TWaitPolicies List;
  List.Add(Ends);
  List.Add(Holds);
  // One policy holding it is enough; the other does not.
  EXPECT_TRUE(List.AutoAdvanceHeld(Page));
  EXPECT_EQ(List.WakeAt(Page), 30u);  // the earliest
  List.Remove(Ends);
  // With the first policy gone the second gets its turn, and the hold on auto-advance left
  // together with the policy that asked for it.
  EXPECT_EQ(List.Ask(Page), TWaitVerdict::Hold);
  EXPECT_FALSE(List.AutoAdvanceHeld(Page));
  List.Remove(Ends);  // not in the list: nothing
  List.Remove(Holds);
  EXPECT_EQ(List.Ask(Page), TWaitVerdict::NoSay);
  EXPECT_EQ(List.WakeAt(Page), std::nullopt);
}

TEST(TPageEventsTest, ListenersAreToldInOrderUntilForgotten) {
  TPageEvents Events;
  std::vector<std::string> Heard;
  const int First = Events.Listen([&](const TShownPage& Page) { Heard.push_back("1:" + Page.Text); });
  Events.Listen([&](const TShownPage& Page) { Heard.push_back("2:" + Page.Text); });
  Events.Tell({1, TWaitKind::Dialog, "", "a", "", {}});
  // The number given by Listen identifies the listener to drop; the other one still hears page
  // "b".
  Events.Forget(First);
  Events.Tell({2, TWaitKind::Dialog, "", "b", "", {}});
  EXPECT_EQ(Heard, (std::vector<std::string>{"1:a", "2:a", "2:b"}));
}

// Begin changes the page shown at once, while the page with text changes only when Tell presents
// it. Tell without an argument presents the page last begun. Printed words count as text, which is
// why page 3 replaces page 1 although its Text is empty. Number 0 stands for no page.
TEST(TPageEventsTest, ThePageShownIsTheOneBegunTheCopysTheLastPresentedWithTextAndALoadClearsBoth) {
  TPageEvents Events;
  Events.Tell({1, TWaitKind::Dialog, "", "a", "", {}});
  Events.Begin({2, TWaitKind::Key, "", "", "", {}});  // its first turn, before it is presented
  EXPECT_EQ(Events.Shown().Number, 2);
  EXPECT_EQ(Events.ShownWithText().Number, 1);
  Events.Tell();
  EXPECT_EQ(Events.ShownWithText().Number, 1);  // a page without text leaves the copy's page
  Events.Tell({3, TWaitKind::Key, "", "", "Title", {}});
  EXPECT_EQ(Events.ShownWithText().Text, "");
  EXPECT_EQ(Events.ShownWithText().Printed, "Title");
  Events.Clear();
  EXPECT_EQ(Events.Shown().Number, 0);
  EXPECT_EQ(Events.ShownWithText().Number, 0);
}

class TWaitHooksTest : public THostTest {
 protected:
  // Three pages: a dialog with a name, "press any key", a dialog without one; then the end.
  void ThreePages() {
    // The script raises "seen" after each wait, so its value tells how many waits have ended.
    Script({"variable seen", "add name(\"Narrator\")", "add dialog(\"First words.\")", "display dialog()",
            "seen = 1", "press any key()", "seen = 2", "add dialog(\"Last\")", "display dialog()", "seen = 3",
            "halt program()"});
  }
  int32_t Seen() {
    int32_t Value = 0;
    EXPECT_TRUE(Player->Host().ScriptEngine->FindVariable("seen", Value));
    return Value;
  }
};

TEST_F(TWaitHooksTest, ListenersHearEachPageOnceItsPictureShows) {
  ThreePages();
  std::vector<TShownPage> Heard;
  std::vector<int> RepaintsWhenHeard;
  Player->PageEvents.Listen([&](const TShownPage& Page) {
    Heard.push_back(Page);
    // Notes the count at the moment of the call; read after the run, it could not show whether the
    // picture came first.
    RepaintsWhenHeard.push_back(Window->RepaintCount);
  });
  // Runs whenever the window would sleep for input, and posts one click, so each wait that needs
  // input adds exactly one to WaitCount.
  Window->OnWait = [](TMemoryWindow& W) { W.PostMouse(TMouseButton::Left); };
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(Heard.size(), 3u);
  // The third page has no name: the one given for the first dialog does not carry over.
  const struct {
    TWaitKind Kind;
    const char* Name;
    const char* Text;
  } Expected[] = {{TWaitKind::Dialog, "Narrator", " First words."},
                  {TWaitKind::Key, "", ""},
                  {TWaitKind::Dialog, "", " Last"}};
  for (size_t I = 0; I < Heard.size(); ++I) {
    EXPECT_EQ(Heard[I].Number, static_cast<int64_t>(I) + 1);
    EXPECT_EQ(Heard[I].Kind, Expected[I].Kind) << I;
    EXPECT_EQ(Heard[I].Name, Expected[I].Name) << I;
    EXPECT_EQ(Heard[I].Text, Expected[I].Text) << I;
    EXPECT_GT(RepaintsWhenHeard[I], 0) << "the page was told before its picture showed";
  }
  EXPECT_EQ(Window->WaitCount, 3);  // listening turned no page
}

TEST_F(TWaitHooksTest, APolicyEndsWaitsWithoutInputAndIsToldWhichPage) {
  ThreePages();
  // Ends every wait from page 2 on: only the first needs a click.
  TFakePolicy Ends(TWaitVerdict::EndNow, 2);
  Player->WaitPolicies.Add(Ends);
  Window->OnWait = [](TMemoryWindow& W) { W.PostMouse(TMouseButton::Left); };
  EXPECT_EQ(Run(), 0);
  // All three waits ended, though only the first one slept for a click; the policy ended the other
  // two.
  EXPECT_EQ(Seen(), 3);
  EXPECT_EQ(Window->WaitCount, 1);
  ASSERT_FALSE(Ends.Asked.empty());
  EXPECT_FALSE(Ends.Asked.front().Fade);
  EXPECT_EQ(Ends.Asked.front().Kind, TWaitKind::Dialog);
  EXPECT_EQ(Ends.Asked.back().Kind, TWaitKind::Dialog);
  EXPECT_EQ(Ends.Asked.back().Page, 3);
}

TEST_F(TWaitHooksTest, AHoldKeepsAutoAdvanceAndTheOtherRulesFromTurningThePage) {
  struct TCase {
    const char* What;
    TWaitVerdict Verdict;
    bool HoldAuto;
    int Clicks;      // waits that needed a click
    uint64_t Clock;  // time passed in the run
  };
  // The text is given as it is shown, with its leading blank, because the delay is worked out from
  // it.
  const uint64_t First = AutoDelay(TWaitKind::Dialog, " First words.");
  const TCase Cases[] = {
      {"auto-advance alone", TWaitVerdict::NoSay, false, 0,
       First + AutoPageMilliseconds + AutoDelay(TWaitKind::Dialog, " Last")},
      // The first page stays its time, then waits for the click, which also ends auto-advance.
      {"auto-advance held", TWaitVerdict::NoSay, true, 3, First},
      {"the wait held", TWaitVerdict::Hold, false, 3, First},
  };
  for (const TCase& Case : Cases) {
    // Clicks and clock are compared as totals from zero, so each case needs a fresh start.
    Restart();
    ThreePages();
    TFakePolicy Policy(Case.Verdict);
    Policy.HoldAuto = Case.HoldAuto;
    Player->WaitPolicies.Add(Policy);
    // Turns auto-advance on before the script starts. In the first case it turns all three pages
    // without a click.
    Window->PostKey(VirtualKey::F2);
    Window->OnWait = [](TMemoryWindow& W) { W.PostMouse(TMouseButton::Left); };
    EXPECT_EQ(Run(), 0) << Case.What;
    EXPECT_EQ(Window->WaitCount, Case.Clicks) << Case.What;
    // In the held cases the clock stops at the first page's delay: once the click has ended
    // auto-advance, the later pages wait for clicks and no time passes.
    EXPECT_EQ(Window->Clock, Case.Clock) << Case.What;
  }
}

TEST_F(TWaitHooksTest, APolicyWokenAtItsTimeEndsTheWaitThen) {
  ThreePages();
  struct TTimed : TFakePolicy {
    TWaitVerdict Ask(const TWaitMoment& Moment) override {
      TFakePolicy::Ask(Moment);
      // The first question of a wait sets the deadline, so the player has to ask for the verdict
      // before it asks for the wake-up time; the other way round it would find none and sleep
      // without one.
      if (!Wake) Wake = Moment.Now + 250;
      if (Moment.Now < *Wake) return TWaitVerdict::NoSay;
      // Clears the deadline for the next page. If 250 were kept, page 2 would be asked at 250 and
      // end at once; as it is, the waits end at 250, 500 and 750.
      Wake.reset();
      return TWaitVerdict::EndNow;
    }
  } Timed;
  Player->WaitPolicies.Add(Timed);
  // Reached only by a sleep without a time limit, so it fails the test if the wake-up time is
  // ignored.
  Window->OnWait = [](TMemoryWindow&) { FAIL() << "the wait slept without a time"; };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Seen(), 3);
  EXPECT_EQ(Window->Clock, 3 * 250u);
}

TEST_F(TWaitHooksTest, FadesAskTheSameListFrameByFrame) {
  Script({"open display(4, 4)", "intensity out()", "intensity in()", "halt program()"});
  struct TCase {
    TWaitVerdict Verdict;
    size_t Asked;  // frames asked of
  };
  // Each of the two fades asks once per frame, 16 times, giving 32 in all. With EndNow the first
  // answer ends the fade, which leaves one question for each.
  for (const TCase Case : {TCase{TWaitVerdict::NoSay, 2 * 16}, TCase{TWaitVerdict::EndNow, 2}}) {
    Restart();
    TFakePolicy Policy(Case.Verdict);
    Player->WaitPolicies.Add(Policy);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Policy.Asked.size(), Case.Asked);
    for (const TWaitMoment& Moment : Policy.Asked) EXPECT_TRUE(Moment.Fade);
  }
}

}  // namespace
