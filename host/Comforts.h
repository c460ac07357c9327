// The reader's comforts in the player: saves at any wait, skip, auto-advance, history and the keys' help,
// all drawn over the window and none of them visible to the script.
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Bitmap.h"
#include "host/Restart.h"
#include "host/SaveGame.h"
#include "host/SeenPages.h"
#include "host/reader/WaitPolicy.h"
#include "platform/Window.h"

class TBasic;
class TPlayer;  // host/Player.h

// Auto-advance: how long a page stays, in milliseconds.
inline constexpr uint64_t AutoPageMilliseconds = 1500;     // every page, and all of "press any key"
inline constexpr uint64_t AutoCharacterMilliseconds = 40;  // and this per character of a dialog page
// The dialog pages the history keeps (and a save with it).
inline constexpr size_t HistoryLimit = 100;

// How long auto-advance leaves a page: a dialog page by the characters of its CP949 text (blanks at its
// ends not counted, a double-byte character counted once), "press any key" a fixed time.
uint64_t AutoDelay(TWaitKind Kind, std::string_view Cp949Text);

class TComforts {
 public:
  enum class TScreen { None, Help, History, Save, Load };

  explicit TComforts(TPlayer& Player);
  ~TComforts();
  TComforts(const TComforts&) = delete;
  TComforts& operator=(const TComforts&) = delete;

  // The game's save folder; empty until first needed, then the one for the working directory's game.
  std::filesystem::path SaveFolder;

  // The window's input, offered here first. True: the key or click was the player's own, and neither the
  // script nor the window's own handling sees it.
  bool KeyDown(uint16_t Key, TShiftState Shift);
  bool MouseDown(TMouseButton Button);
  void MouseWheel(int Steps);
  void MouseMoved(int X, int Y);

  // The waits of the dialog commands, marked by TPageWait. Turned: the wait ended by the reader's input or
  // auto-advance (not by a load, a close or a fault), so its page counts as read unless skip passed it.
  void BeginWait(TWaitKind Kind);
  void EndWait(bool Turned);
  // Ctrl held (as the window knows it now) and no screen open: fades jump to their last frame, and a wait
  // ends at once when its page was read before (or the reader lets skip pass unread pages too). A page
  // not read before stops skip until Ctrl is let go and pressed again.
  bool Skipping();
  // The pages read and the skip setting (F4).
  const TSeenPages& SeenPages() const { return Seen; }

  // Runs FileName as RunScriptFile does, from the save to be loaded when there is one.
  void Play(const std::string& FileName);
  // The run ended (whatever ended it): skip's marker goes.
  void RunEnded();

  // Saves the waiting page in Slot (QuickSlot, 1 to 10); Notice says how it went. True when saved.
  bool Save(int Slot);
  // Loads Slot: when the save is good, the run goes on from it (from inside a run this leaves by
  // TRestartRequest; after the run, a new run starts at the next tick). Otherwise Notice says why and
  // nothing changes.
  void Load(int Slot);
  // Before the window runs: the run is to begin at Slot's save. False, with the reason in Notice, when it
  // cannot; the story then begins at its start.
  bool LoadAtStart(int Slot);

  // Shows Message in the notice bar until the page waiting (or the next one) ends, and on standard error.
  void Notify(const std::string& Message) { Tell(Message); }

  // What the reader sees and what the player keeps.
  const std::string& Notice() const { return NoticeText; }
  const std::vector<THistoryPage>& History() const { return HistoryPages; }
  bool Auto() const { return AutoAdvance; }
  TScreen Screen() const { return OpenScreen; }
  // The history as the history screen lays it out: one entry a line, CP949.
  const std::vector<std::string>& HistoryLines() const { return WrappedHistory; }

  // For the reader's aids (host/reader/ScreenItems.cpp): the open screen's name and the item under its
  // selection, as spoken (UTF-8; empty without a screen): the keys on the help screen, the chosen page on
  // the history screen, the chosen slot on the save and load screens.
  std::string ScreenTitle() const;
  std::string ScreenItem() const;
  // The history screen's chosen page: the last one its view shows (null without the screen).
  const THistoryPage* ChosenHistoryPage() const;
  // Told each time the overlay was drawn afresh (a screen opened, moved or closed, a notice, a marker).
  std::function<void()> ScreenChanged;

 private:
  struct TLine {
    std::string Text;
    bool Name = false;
    int Page = -1;  // the history page it shows; -1 for the blank between two
  };
  struct TSlotCard {
    bool Exists = false;
    std::string Refused;  // why it cannot be loaded; empty when it can
    int64_t SavedAt = 0;
    std::string Summary;
    TBitmap Thumbnail;
  };

  std::filesystem::path Folder();
  // Why the page cannot be saved now; empty when it can.
  std::string CannotSave() const;
  TSaveGame Capture() const;
  // Reads and checks Slot's save against the script as it is now; the reason when it cannot be used.
  std::optional<TSaveGame> Read(int Slot, std::string& Why);
  void Resume(const TSaveGame& Save, const std::string& FileName);
  void Tell(const std::string& Message);
  void StopAuto();

  void Open(TScreen Screen);
  void Close();
  void ScreenKey(uint16_t Key);
  void ScrollHistory(int Lines);
  void Choose(int Slot);
  int SlotAt(int X, int Y) const;

  // Draws the overlay afresh (or takes it away when nothing is to be shown). Never throws.
  void Redraw();
  void Draw();
  void DrawHelp();
  void DrawHistory();
  void DrawSlots();
  int VisibleHistoryLines() const;

  TPlayer& Player;
  TBasic& Form;
  std::string ScriptFile = "Main.Vek";
  uint64_t ScriptHash = 0;
  uint64_t ScriptSize = 0;
  std::optional<TSaveGame> Pending;
  bool ResumingPage = false;

  std::optional<TWaitKind> Waiting;
  bool AutoAdvance = false;
  uint64_t PageDelay = AutoPageMilliseconds;
  uint64_t AutoDue = 0;
  bool SkipShown = false;
  bool MarkerChanged = false;  // since the wait loop last had the window draw
  TSeenPages Seen;
  std::string SeenTrouble;  // what was last said about the read pages' file
  int32_t WaitLine = 0;     // the line table's line that waits: the page's name
  bool WaitSkipped = false;
  bool SkipBlocked = false;  // skip met a page not read before; Ctrl has not been let go since

  void ToldOfSeen();

  std::string NoticeText;
  std::vector<THistoryPage> HistoryPages;
  std::vector<std::string> WrappedHistory;
  std::vector<TLine> Lines;
  int HistoryTop = 0;

  TScreen OpenScreen = TScreen::None;
  TSlotCard Cards[10];
  int Selected = 0;
  int PointerX = -1;
  int PointerY = -1;

  TBitmap Overlay;

  // The player's own wait policies: an open screen holds every wait, skip and auto-advance end it.
  struct TScreenPolicy : TWaitPolicy {
    explicit TScreenPolicy(TComforts& Comforts) : Comforts(Comforts) {}
    TWaitVerdict Ask(const TWaitMoment& Moment) override;
    TComforts& Comforts;
  } ScreenPolicy{*this};
  struct TSkipPolicy : TWaitPolicy {
    explicit TSkipPolicy(TComforts& Comforts) : Comforts(Comforts) {}
    TWaitVerdict Ask(const TWaitMoment& Moment) override;
    std::optional<uint64_t> WakeAt(const TWaitMoment& Moment) override;
    TComforts& Comforts;
  } SkipPolicy{*this};
  // Auto-advance ends a wait once its page's time has come, unless a policy holds auto-advance.
  struct TAutoPolicy : TWaitPolicy {
    explicit TAutoPolicy(TComforts& Comforts) : Comforts(Comforts) {}
    TWaitVerdict Ask(const TWaitMoment& Moment) override;
    std::optional<uint64_t> WakeAt(const TWaitMoment& Moment) override;
    TComforts& Comforts;
  } AutoPolicy{*this};
};

// Marks a wait of the dialog commands for the player's comforts, from its start to its end.
class TPageWait {
 public:
  TPageWait(TComforts& Comforts, TWaitKind Kind) : Comforts(Comforts) { Comforts.BeginWait(Kind); }
  // Left by an exception (a load, the program's end, a fault), the page was not turned.
  ~TPageWait() { Comforts.EndWait(std::uncaught_exceptions() == Unwinding); }
  TPageWait(const TPageWait&) = delete;
  TPageWait& operator=(const TPageWait&) = delete;

 private:
  TComforts& Comforts;
  const int Unwinding = std::uncaught_exceptions();
};
