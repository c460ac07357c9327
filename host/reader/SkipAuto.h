// Skip (Ctrl held) and auto-advance (F2) as wait policies, and the hold of an open screen of the player's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "host/SaveGame.h"
#include "host/SeenPages.h"
#include "host/reader/WaitPolicy.h"
#include "platform/Window.h"

// Auto-advance: how long a page stays, in milliseconds.
inline constexpr uint64_t AutoPageMilliseconds = 1500;     // every page, and all of "press any key"
inline constexpr uint64_t AutoCharacterMilliseconds = 40;  // and this per character of a dialog page

// How long auto-advance leaves a page: a dialog page by the characters of its CP949 text (blanks at its
// ends not counted, a double-byte character counted once), "press any key" a fixed time.
uint64_t AutoDelay(TWaitKind Kind, std::string_view Cp949Text);

// What the policies look at of the reader's side, kept by the comforts.
struct TReaderState {
  bool ScreenOpen = false;           // a screen of the player's is open
  std::optional<TWaitKind> Waiting;  // a page waits
  int32_t WaitLine = 0;              // the line table's line that waits: the page's name
};

// An open screen holds every wait and keeps fades from skipping.
class TScreenPolicy : public TWaitPolicy {
 public:
  explicit TScreenPolicy(const TReaderState& State) : State(State) {}
  TWaitVerdict Ask(const TWaitMoment& Moment) override;

 private:
  const TReaderState& State;
};

// Skip: the skip action held (Ctrl held alone for a moment, a controller's button, or the page's skip on;
// see ActionHeld) and no screen open: fades
// jump to their last frame, and a wait ends at once when its page was read before (or the reader lets skip
// pass unread pages too). A page not read before stops skip until the key is let go and held again. Changes
// of its marker are drawn by Redraw.
class TSkipPolicy : public TWaitPolicy {
 public:
  TSkipPolicy(const TWindowSystem& Window, const TSeenPages& Seen, const TReaderState& State,
              std::function<void()> Redraw)
      : Window(Window), Seen(Seen), State(State), Redraw(std::move(Redraw)) {}

  // Whether skip is on now (updating its marker).
  bool Skipping();
  // The page's skip (a toggle on a touch screen): held on as its key would be, until held off.
  void Hold(bool On) {
    Requested = On;
    MarkerChanged = true;
  }
  bool Shown() const { return MarkerShown; }
  // The wait under way was ended by skip (its page then does not count as read).
  bool PassedWait() const { return Passed; }
  void WaitBegun() { Passed = false; }
  // The run ended: the marker goes, as no wait or fade is left to take it away.
  void RunEnded();

  TWaitVerdict Ask(const TWaitMoment& Moment) override;
  std::optional<uint64_t> WakeAt(const TWaitMoment& Moment) override;

 private:
  const TWindowSystem& Window;
  const TSeenPages& Seen;
  const TReaderState& State;
  std::function<void()> Redraw;
  bool MarkerShown = false;
  bool MarkerChanged = false;  // since the wait loop last had the window draw
  bool Blocked = false;        // skip met a page not read before; its key has not been let go since
  bool Requested = false;      // the page holds skip on
  bool Passed = false;
};

// Auto-advance ends a wait once its page's time has come, unless a policy of Policies holds it.
class TAutoPolicy : public TWaitPolicy {
 public:
  TAutoPolicy(const TWindowSystem& Window, const TWaitPolicies& Policies, const TReaderState& State)
      : Window(Window), Policies(Policies), State(State) {}

  bool On() const { return Enabled; }
  void Toggle();
  // Off; true when it was on.
  bool Stop();
  // A page began to wait: its time starts.
  void PageBegun(TWaitKind Kind, std::string_view Cp949Text);
  // The page's time starts again (the reader is back on it).
  void Restart() { Due = Window.Ticks() + Delay; }

  TWaitVerdict Ask(const TWaitMoment& Moment) override;
  std::optional<uint64_t> WakeAt(const TWaitMoment& Moment) override;

 private:
  const TWindowSystem& Window;
  const TWaitPolicies& Policies;
  const TReaderState& State;
  bool Enabled = false;
  uint64_t Delay = AutoPageMilliseconds;
  uint64_t Due = 0;
};
