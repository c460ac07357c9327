// The player: one object owning the engine, the picture, the dialog state, the window and the reader's
// helpers; the host commands work on it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Bitmap.h"
#include "base/Rect.h"
#include "host/Host.h"
#include "host/MainUnit.h"
#include "host/Pages.h"
#include "host/Restart.h"
#include "host/SaveGame.h"
#include "host/reader/ActionDispatch.h"
#include "host/reader/PageEvents.h"
#include "host/reader/Transcript.h"
#include "host/reader/WaitPolicy.h"

class TComforts;     // host/Comforts.h
struct TSlotChoice;  // host/reader/SlotsScreen.h

class TPlayer : public TFormOwner, private THost {
 public:
  // Creates the engine and the window part on Window, whose start timer then runs the game at the message
  // loop's first idle moment. Diagnostics: where the engine's complaints and the debug commands go
  // (nullptr: nowhere).
  explicit TPlayer(TWindowSystem& Window, std::FILE* Diagnostics = nullptr);
  // Disposes of the engine first, then the rest.
  ~TPlayer() override;
  TPlayer(const TPlayer&) = delete;
  TPlayer& operator=(const TPlayer&) = delete;

  TWindowSystem& Window;
  // What the host commands work on: the engine and the dialog state (tools and tests call commands on it).
  THost& Host() { return *this; }
  const THost& Host() const { return *this; }
  // A translation shown over the game's texts (null: none); MakeTranslation makes one hooked into this
  // player's wait policies, comforts and image area, which the caller puts here.
  using THost::Translation;
  std::unique_ptr<TTranslation> MakeTranslation();
  // The window part: the image area, the start timer, the input.
  TBasic Form;
  // The start page and the count of pages in the run.
  TPages Pages;
  // The page shown now, told to every listener once its picture shows and its wait begins.
  TPageEvents PageEvents;
  // Asked as every wait for input begins, at every turn of its loop and at every fade frame, in order:
  // the start page, an open screen of the player's, the policies added since (a reader's aids), then
  // skip and auto-advance.
  TWaitPolicies WaitPolicies;
  // The player's own keys and screens beyond the script's input: saves, skip, auto-advance, history.
  std::unique_ptr<TComforts> Comforts;

  // The timer's tick: runs "Main.Vek" (found as FindScript finds it) to its end, from a save when one is
  // to be loaded.
  void RunGame() override;
  // Starts the game afresh: a new engine, dialog state and picture, and the start timer on again.
  void RestartScript();
  // Steps the loaded script until it halts; a fault comes out with the file line of its statement.
  void RunToEnd();
  // F8: when the game's script loads without a fault, the run starts anew from the beginning and goes on
  // to the page shown now; otherwise an error box says why and the run under way goes on. Inside a run
  // the new run begins through TRestartRequest.
  void ReloadScript();
  // The saves (PlayerSaves.cpp). Saves the waiting page in Slot (QuickSlot, 1 to 10); the notice says how it
  // went. True when saved.
  bool SaveSlot(int Slot);
  // Loads Slot: when the save is good, the run goes on from it (from inside a run this leaves by
  // TRestartRequest; after the run, a new run starts at the next tick). Otherwise the notice says why
  // and nothing changes.
  void LoadSlot(int Slot);
  // Before the window runs: the run is to begin at Slot's save. False, with the reason in the notice,
  // when it cannot; the story then begins at its start.
  bool LoadAtStart(int Slot);

  // Plays the game in the working folder from its start on the player's window (one that needs no reader,
  // such as the memory window), turning every page read before at once: each page with text goes into the
  // transcript, fades jump to their end, and the run stops at the first page not read yet, at the script's
  // end or at TranscriptPageLimit pages. The window's own end (a compute limit) ends it too. Nothing the
  // reader keeps is changed.
  std::vector<TTranscriptPage> ReadPagesSoFar();

  // Closes the window, which ends the process.
  void Close() { Form.Close(); }

  // The one input path (reader/ActionDispatch.cpp). Take: the window part's input, looked up once in the
  // table of actions; false when it is the script's (a key or click of no action of the player's).
  bool Take(const TInput& Input) override;
  void TakeMove(int X, int Y) override;
  // Does Action, whatever asked for it, as its key does with no screen open (the menu on the desktop is
  // the help screen); On false ends an action that lasts (skip). False for none.
  bool Perform(TAction Action, bool On = true);
  // The reader's aids that do the voice and the copy (null: none; they must outlive the player or be
  // taken away first).
  void SetAids(TReaderAids* Given) { Aids = Given; }
  void Closing() override;

 private:
  // What the host commands ask of the player (THost).
  TImage& Image() override { return Form.MainImage; }
  // The wait loop: resets LastInput, processes messages (sleeping while none is pending) until a key or
  // the left or right button sets LastInput or a wait policy ends the wait, and resets it again.
  void WaitForInput(TWaitKind Kind = TWaitKind::Key) override;
  bool FadeJumps() override;
  void ProcessMessages() override { Window.ProcessMessages(); }
  void Halt() override;

  // The waits before the start page end at once (the first wait policy).
  TStartPagePolicy StartPage;
  bool Running = false;  // a script run is under way (inside the timer tick)
  // The save the next run begins at.
  std::optional<TSaveGame> PendingSave;

  // Loads FileName into ScriptEngine, resets it and steps until it halts. A fault of a statement passes
  // through as a TRunTimeFault whose text begins with the statement's "FILE:LINE: ".
  void RunScriptFile(const std::string& FileName);
  // Why the page cannot be saved now; empty when it can.
  std::string CannotSave() const;
  // Opens the save (Saving) or load screen with each slot's card.
  void OpenSlots(bool Saving);
  // Acts on a slot chosen on the slot screen open.
  void ChooseSlot(const TSlotChoice& Choice);
  TSaveGame Capture() const;
  // Reads and checks Slot's save against the script as it is now; the reason when it cannot be used.
  std::optional<TSaveGame> ReadSave(int Slot, std::string& Why);
  // Runs FileName from Save: the page waits again, then the rest of the run.
  void Resume(const TSaveGame& Save, const std::string& FileName);

  TReaderAids* Aids = nullptr;
};
