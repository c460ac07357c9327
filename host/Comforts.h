// The reader's comforts in the player: the notice, the screens (help, history, slots), the history, the
// pages read, skip and auto-advance, all drawn over the window and none of them visible to the script.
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
#include "host/SaveGame.h"
#include "host/SeenPages.h"
#include "host/reader/HelpScreen.h"
#include "host/reader/History.h"
#include "host/reader/HistoryScreen.h"
#include "host/reader/Overlay.h"
#include "host/reader/PageEvents.h"
#include "host/reader/ScreenLook.h"
#include "host/reader/SkipAuto.h"
#include "host/reader/SlotsScreen.h"
#include "host/reader/WaitPolicy.h"
#include "platform/Window.h"

class TImage;     // host/MainUnit.h
class TSettings;  // host/reader/Settings.h

class TComforts {
 public:
  enum class TScreen { None, Help, History, Save, Load };

  // Draws over Window at the size of Image; adds the open screen's hold to Policies, and skip and
  // auto-advance at their end.
  TComforts(TWindowSystem& Window, const TImage& Image, TWaitPolicies& Policies);
  ~TComforts();
  TComforts(const TComforts&) = delete;
  TComforts& operator=(const TComforts&) = delete;

  // The game's script as the run began (its hash and length) and its save folder: empty until first
  // needed, then the one for the working directory's game.
  std::string ScriptFile = "Main.Vek";
  uint64_t ScriptHash = 0;
  uint64_t ScriptSize = 0;
  std::filesystem::path SaveFolder;
  // The game's place as its saves know it: the working directory when empty (a zip's path for a game
  // unpacked from one, whose folder is new on every run).
  std::filesystem::path GamePlace;
  std::filesystem::path Folder();
  // Called after each save or pages-read file is written, where the host keeps saves beyond its own file
  // system (the page hands them to the browser's storage); empty on the desktop.
  std::function<void()> Stored;

  // A run of FileName begins: the script is hashed and its pages read are opened; a run from the start
  // (not FromSave) begins with an empty history.
  void BeginRun(const std::string& FileName, bool FromSave);
  // The run ended (whatever ended it): skip's marker goes.
  void RunEnded();
  // A saved page is about to wait again, with the history it was saved with (its own page included).
  void ResumePage(std::vector<THistoryPage> Pages);

  // The waits of the dialog commands, marked by TPageWait: the page shown (its kind, speaker, text and
  // what it printed, CP949) and its line. Turned: the wait ended by the reader's input or auto-advance (not
  // by a load, a close or a fault), so its page counts as read unless skip passed it.
  void BeginWait(const TShownPage& Page, int32_t Line);
  void EndWait(bool Turned);
  std::optional<TWaitKind> Waiting() const { return State.Waiting; }
  // Whether skip is on now (fades ask the wait policies, which ask this).
  bool Skipping() { return Skip.Skipping(); }
  // The page's skip held on or off (TSkipPolicy::Hold).
  void HoldSkip(bool On) { Skip.Hold(On); }
  // The pages read and the skip setting (F4).
  const TSeenPages& SeenPages() const { return Seen; }

  // The reader's input on an open screen: Escape closes any, any key or click the help, the history
  // scrolls; a slot screen's choice of a slot is the caller's to act on.
  TSlotChoice ScreenKey(uint16_t Key);
  TSlotChoice ScreenClick(TMouseButton Button);
  // The wheel: up opens the history, which it scrolls; the pointer selects a slot on a slot screen.
  void MouseWheel(int Steps);
  void MouseMoved(int X, int Y);
  // Opens the help or the history screen, or a slot screen with its cards; closes the one open.
  void Open(TScreen Screen);
  void OpenSlots(bool Saving, TSlotCards Cards);
  void Close();
  // F4, F2, and any key or click of the script's, which ends auto-advance.
  void ToggleSkipUnread();
  void ToggleAuto();
  void StopAuto();

  // The look of the player's screens (larger text, high contrast), taken from Settings and kept there as
  // the reader changes it (none: for this run only). L and C on the help screen change it too.
  void UseSettings(TSettings* Settings);
  const TScreenLook& CurrentLook() const { return Look; }
  void ToggleLargeText();
  void ToggleHighContrast();

  // A reload (F8) is to come back to the page shown now: the history stays, less that page when it is a
  // dialog page, which comes back as the reloaded script shows it.
  void Reloading();
  // A save is about to be loaded: the notice and a screen open go. Until the loaded page waits, the page
  // left is no longer the reader's (LoadUnderWay): closing the screen does not read it again.
  void Loading();
  bool LoadUnderWay() const { return Leaving; }
  // Shows Message in the notice bar until the page waiting (or the next one) ends, and on standard error.
  void Notify(const std::string& Message);
  // Shows Message as the next page's wait begins (what a load says, on the page it brings back).
  void NotifyAtNextPage(std::string Message) { NextNotice = std::move(Message); }

  // What the reader sees and what the player keeps.
  const std::string& Notice() const { return NoticeText; }
  const std::vector<THistoryPage>& History() const { return PagesRead.Pages(); }
  bool Auto() const { return AutoAdvance.On(); }
  TScreen Screen() const { return OpenScreen; }
  // The history as the history screen lays it out: one entry a line, CP949.
  const std::vector<std::string>& HistoryLines() const { return HistoryView.Lines(); }

  // For the reader's aids (host/reader/ScreenItems.cpp): the open screen's name and the item under its
  // selection, as spoken (UTF-8; empty without a screen): the keys on the help screen, the chosen page on
  // the history screen, the chosen slot on the save and load screens.
  std::string ScreenTitle() const;
  std::string ScreenItem() const;
  // The history screen's chosen page: the last one its view shows (null without the screen).
  const THistoryPage* ChosenHistoryPage() const;
  // The open screen as a host that draws it itself (the page) takes it: JSON, UTF-8 (ScreenData.cpp).
  std::string ScreenJson() const;
  // The cards of the slot screen open; null without one.
  const TSlotCards* SlotCardsShown() const;
  // Told each time the overlay was drawn afresh (a screen opened, moved or closed, a notice, a marker).
  std::function<void()> ScreenChanged;
  // Each history page's translation, for the history screen (none: the original alone).
  THistoryTranslation HistoryTranslation;
  // Drawn on the overlay under the screens, the marker and the notice (a translation's pages); may be null.
  const TOverlayLayer* Under = nullptr;
  // Draws the overlay afresh (or takes it away when nothing is to be shown). Never throws.
  void Redraw();

 private:
  void SetScreen(TScreen Screen);
  void ToldOfSeen();
  void Draw();

  TWindowSystem& Window;
  const TImage& Image;
  TWaitPolicies& Policies;
  TReaderState State;
  TSeenPages Seen;
  std::string SeenTrouble;  // what was last said about the read pages' file
  bool ResumingPage = false;
  bool Leaving = false;  // a load is under way
  bool KeepHistory = false;
  bool PageInHistory = false;  // the page waiting now is the history's last  // the next run is a reload's,
                               // which keeps the history
  std::string NoticeText;
  std::string NextNotice;
  TScreen OpenScreen = TScreen::None;
  void LookChanged(const std::string& Said);

  TBitmap Overlay;
  TScreenLook Look;
  TSettings* Settings = nullptr;
  THelpView HelpView;
  THistory PagesRead;
  THistoryScreen HistoryView{Overlay, Look};
  TSlotsScreen Slots{Overlay, Look};
  TScreenPolicy ScreenHold{State};
  TSkipPolicy Skip;
  TAutoPolicy AutoAdvance;
  int PointerX = -1;
  int PointerY = -1;
};

// Marks a wait of the dialog commands for the player's comforts, from its start to its end.
class TPageWait {
 public:
  TPageWait(TComforts& Comforts, const TShownPage& Page, int32_t Line) : Comforts(Comforts) {
    Comforts.BeginWait(Page, Line);
  }
  // Left by an exception (a load, the program's end, a fault), the page was not turned.
  ~TPageWait() { Comforts.EndWait(std::uncaught_exceptions() == Unwinding); }
  TPageWait(const TPageWait&) = delete;
  TPageWait& operator=(const TPageWait&) = delete;

 private:
  TComforts& Comforts;
  const int Unwinding = std::uncaught_exceptions();
};
