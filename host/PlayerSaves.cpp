// The player's saves: a page taken at its wait into a slot, and the run resumed from one.
// load).
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>

#include "base/Printable.h"
#include "base/Words.h"
#include "engine/Syntax.h"
#include "host/Comforts.h"
#include "host/Player.h"
#include "host/SaveFiles.h"

namespace {

// The words a slot shows of its page.
constexpr size_t SummaryBytes = 60;

// The first words of a text, cut on a character's edge.
std::string Summary(std::string_view Text) {
  // Trimming comes first, so blanks at the edges use up none of the 60 bytes. A text of exactly 60
  // bytes stays whole; a longer one gets its three dots on top of the cut.
  Text = Trim(Text);
  if (Text.size() <= SummaryBytes) return std::string(Text);
  return std::string(Text.substr(0, CutLength(Text, SummaryBytes))) + "...";
}

// What the loaded page says of its load: "Loaded slot 3 (2027-01-03 14:05: the words)."
std::string LoadedNotice(int Slot, const TSaveGame& Save) {
  const std::string Description = SlotDescription(Save.SavedAt, Save.Summary);
  if (Description.empty()) return Filled(Tr("Loaded {1}."), {SlotTitle(Slot)});
  return Filled(Tr("Loaded {1} ({2})."), {SlotTitle(Slot), Description});
}

}  // namespace

// Besides wording the refusal, this guards Capture, which dereferences the wait under way and the
// engine without testing either.
std::string TPlayer::CannotSave() const {
  if (!Comforts->Waiting()) return Tr("Saving works while a page waits for a key or a click.");
  if (ScriptEngine == nullptr || ScriptEngine->BracketDepth > 0)
    return Tr(
        "This page cannot be saved: it waits inside a bracket [ ], and the rest of that statement "
        "could not be resumed.");
  return {};
}

// Must run while a page waits and an engine exists; SaveSlot makes sure of both through
// CannotSave.
TSaveGame TPlayer::Capture() const {
  TSaveGame Save;
  Save.ScriptHash = Comforts->ScriptHash;
  Save.ScriptSize = Comforts->ScriptSize;
  Save.SavedAt = static_cast<int64_t>(std::time(nullptr));
  Save.Wait = *Comforts->Waiting();
  const std::vector<THistoryPage>& History = Comforts->History();
  // The words of the page saved: its dialog's; a page that waits for a key, what it printed.
  const TShownPage& Shown = PageEvents.Shown();
  std::string Words = Shown.Kind == TWaitKind::Dialog ? Shown.Text : Shown.Printed;
  // Line breaks become blanks, so the summary stays on one line.
  std::replace(Words.begin(), Words.end(), '\n', ' ');
  Save.Summary = Summary(Words);
  Save.Engine = TakeSnapshot(*ScriptEngine);
  const TImage& Image = Form.MainImage;
  Save.ImageWidth = Image.Width();
  Save.ImageHeight = Image.Height();
  Save.HasPicture = Image.HasPicture();
  // Without a picture, Shown would give the area in the window's colour, and saving that would
  // make Resume create a picture the script never had. The thumbnail takes it either way, so a
  // slot has something to show.
  if (Save.HasPicture) Save.Picture = Image.Shown();
  // The picture made small for a slot: each thumbnail pixel the average of the pixels it covers.
  Save.Thumbnail = Resampled(Image.Shown(), SaveThumbnailWidth, SaveThumbnailHeight);
  if (ScriptEngine->Background) Save.Background = *ScriptEngine->Background;
  Save.DialogClip = DialogClip;
  Save.DialogName = DialogName;
  Save.DialogText = DialogText;
  Save.Font = Image.Font();
  Save.BrushStyle = Image.BrushStyle();
  Save.History = History;
  Save.Page = Shown.Number;
  // Still filled here, because WaitForInput clears it after the wait ends, not before.
  Save.Printed = Printed;
  return Save;
}

bool TPlayer::SaveSlot(int Slot) {
  if (const std::string Why = CannotSave(); !Why.empty()) {
    Comforts->Notify(Why);
    return false;
  }
  try {
    const std::filesystem::path Path = Comforts->Folder() / SlotFileName(Slot);
    // The capture is complete before the write begins, so a fault while capturing leaves the
    // slot's file untouched.
    WriteFileAtomically(Path, FormatSaveGame(Capture()));
    if (Comforts->Stored) Comforts->Stored();
    Comforts->Notify(Filled(Tr("Saved in {1}."), {SlotTitle(Slot)}));
    std::printf("vek: saved in %s: %s\n", SlotTitle(Slot).c_str(), Printable(Path.string()).c_str());
    std::fflush(stdout);
    return true;
  } catch (const std::exception& Fault) {
    Comforts->Notify(Filled(Tr("Not saved: {1}"), {Fault.what()}));
    return false;
  }
}

// Changes nothing in the player: a failure comes back as an empty result with Why filled in, a
// thrown fault included, so callers can test the save before giving up the run they have.
std::optional<TSaveGame> TPlayer::ReadSave(int Slot, std::string& Why) {
  const std::string& ScriptFile = Comforts->ScriptFile;
  try {
    std::string Bytes;
    const uintmax_t Limit = SaveFileLimit(Form.MainImage.Width(), Form.MainImage.Height());
    if (!ReadSaveFile(Comforts->Folder() / SlotFileName(Slot), Bytes, Limit)) {
      Why = Filled(Tr("There is no save in {1}."), {SlotTitle(Slot)});
      return std::nullopt;
    }
    TSaveGame Save = ParseSaveGame(Bytes, Limit);
    CheckSaveScripts(Save, ScriptFile);
    uint64_t Hash = 0, Size = 0;
    if (!HashScriptFile(ScriptFile, Hash, Size)) {
      Why =
          Filled(Tr("The save in {1} cannot be loaded: {2} cannot be read."), {SlotTitle(Slot), ScriptFile});
      return std::nullopt;
    }
    // Hash and size must both match, as the engine snapshot is laid over the script as it is now.
    if (Hash != Save.ScriptHash || Size != Save.ScriptSize) {
      Why = Filled(Tr("The save in {1} was made for another {2}: the script has changed since, so the story "
                      "could not go on from there."),
                   {SlotTitle(Slot), ScriptFile});
      return std::nullopt;
    }
    return Save;
  } catch (const std::exception& Fault) {
    Why = Filled(Tr("The save in {1} cannot be loaded: {2}."), {SlotTitle(Slot), Fault.what()});
    return std::nullopt;
  }
}

void TPlayer::LoadSlot(int Slot) {
  std::string Why;
  std::optional<TSaveGame> Save = ReadSave(Slot, Why);
  if (!Save) {
    Comforts->Notify(Why);
    return;
  }
  std::printf("vek: loading %s\n", SlotTitle(Slot).c_str());
  std::fflush(stdout);
  // Worded before the save is moved into PendingSave on the next line.
  const std::string Loaded = LoadedNotice(Slot, *Save);
  PendingSave = std::move(Save);
  // Sets the start page back to 1. With a start page of 9 left over, a save of page 5 would count
  // as before it, and its wait would end at once.
  Pages.Loading();
  Comforts->Loading();
  PageEvents.Clear();
  Comforts->NotifyAtNextPage(Loaded);
  // PendingSave must be set by now: RunGame catches the request, goes round its loop and resumes
  // from it. With no run under way, the timer's next tick does the same.
  if (Running) throw TRestartRequest{TRestartRequest::TFrom::Save};
  Form.Timer.SetEnabled(true);
}

bool TPlayer::LoadAtStart(int Slot) {
  std::string Why;
  PendingSave = ReadSave(Slot, Why);
  // On failure PendingSave is left empty, so RunGame takes its ordinary path from the script's
  // start.
  if (!PendingSave) Comforts->Notify(Filled(Tr("{1} The story begins at its start."), {Why}));
  if (PendingSave) Comforts->NotifyAtNextPage(LoadedNotice(Slot, *PendingSave));
  return PendingSave.has_value();
}

void TPlayer::OpenSlots(bool Saving) {
  std::filesystem::path Folder;
  try {
    Folder = Comforts->Folder();
  } catch (const std::exception& Fault) {
    Comforts->Notify(Fault.what());
    return;
  }
  // Each card from its save's header alone; the script hashed once for all of them.
  const std::string& ScriptFile = Comforts->ScriptFile;
  uint64_t Hash = 0, Size = 0;
  const bool ScriptRead = HashScriptFile(ScriptFile, Hash, Size);
  TSlotCards Cards;
  for (int Slot = 1; Slot <= SlotCount; ++Slot) {
    // Slots count from 1 and cards from 0: slot 1 fills Cards[0].
    TSlotCard& Card = Cards[static_cast<size_t>(Slot - 1)];
    TSaveHeader Header;
    Card.Exists = ReadSlotHeader(Folder, Slot, ScriptFile, ScriptRead, Hash, Size, Header, Card.Refused);
    // A refused save keeps its reason on the card, but gets no date, words or thumbnail.
    if (!Card.Exists || !Card.Refused.empty()) continue;
    Card.SavedAt = Header.SavedAt;
    Card.Summary = Header.Summary;
    Card.Thumbnail = std::move(Header.Thumbnail);
  }
  Comforts->OpenSlots(Saving, std::move(Cards));
}

void TPlayer::ChooseSlot(const TSlotChoice& Choice) {
  if (Choice.Kind != TSlotChoice::TKind::Choose) return;
  if (Comforts->Screen() == TComforts::TScreen::Save) {
    // A failed save leaves the screen open under its notice, so another slot can be chosen.
    if (SaveSlot(Choice.Slot)) Comforts->Close();
    return;
  }
  LoadSlot(Choice.Slot);  // a good save leaves from here; otherwise the reason shows and the screen stays
}

void TPlayer::Resume(const TSaveGame& Save, const std::string& FileName) {
  TVEK& Engine = *ScriptEngine;
  Engine.LoadScript(FileName);
  Engine.ResetScript();
  // Comes after the load and reset that a fresh run also does, so the saved state has the last
  // word.
  RestoreSnapshot(Engine, Save.Engine);
  if (!Engine.Background) Engine.Background = std::make_unique<TBitmap>();
  *Engine.Background = Save.Background;
  DialogClip = Save.DialogClip;
  DialogName = Save.DialogName;
  DialogText = Save.DialogText;
  Printed = Save.Printed;
  Form.MainImage.Restore(Save.ImageWidth, Save.ImageHeight, Save.HasPicture ? &Save.Picture : nullptr,
                         Save.Font, Save.BrushStyle);
  Comforts->ResumePage(Save.History);
  // Sets the count one short, as the wait below adds it back: for page 5, four waits count as
  // begun and BeginWait makes it five. It must therefore come before WaitForInput.
  Pages.ResumeAt(Save.Page);
  // The page waits again, as it did when it was saved; then the rest of its command, and the run goes on.
  WaitForInput(Save.Wait);
  // Cleared after the wait, since WaitForInput reads the name and text to show the page. A key
  // wait leaves the restored dialog state alone.
  if (Save.Wait == TWaitKind::Dialog) {
    DialogName.clear();
    DialogText.clear();
  }
  RunToEnd();
}
