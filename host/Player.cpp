// The player: the engine's life, the run of the game, the waits for input and the reload.
#include "host/Player.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

#include "base/Faults.h"
#include "base/Words.h"
#include "host/Comforts.h"
#include "host/Computing.h"
#include "host/Diagnostics.h"
#include "host/ScriptFile.h"
#include "host/VEKMain.h"
#include "host/reader/TextOut.h"
#include "host/reader/Translation.h"
#include "text/ScriptText.h"

namespace {

// A script that cannot be opened loads as an empty one, which would leave a blank window without a word:
// a reload says why instead (a folder put in its place, a file made unreadable).
void CheckScriptReadable(const std::string& Script) {
  struct stat Info {};
  if (stat(Script.c_str(), &Info) != 0)
    throw TRunTimeFault(Script + " cannot be opened: " + std::strerror(errno));
  if (S_ISDIR(Info.st_mode)) throw TRunTimeFault(Script + " is a folder, not a script file");
  if (!S_ISREG(Info.st_mode)) throw TRunTimeFault(Script + " is not a plain file");
  if (access(Script.c_str(), R_OK) != 0)
    throw TRunTimeFault(Script + " cannot be read: " + std::strerror(errno));
}

// Turns each page read before once the listeners have heard of it; the first page not read yet ends the
// run, as does the page limit. Fades end at once.
class TReadPagesOnly : public TWaitPolicy {
 public:
  TReadPagesOnly(TPlayer& Player, std::vector<TTranscriptPage>& Pages) : Player(Player), Pages(Pages) {}

  TWaitVerdict Ask(const TWaitMoment& Moment) override {
    if (Moment.Fade) return TWaitVerdict::EndNow;
    if (Moment.Beginning) return TWaitVerdict::NoSay;  // the page is shown and told first
    const int32_t Line = Player.Host().ScriptEngine != nullptr ? Player.Host().ScriptEngine->CurrentLine : 0;
    if (!Player.Comforts->SeenPages().Seen(Line)) {
      // Shown, but not read yet: the reader stands here.
      if (!Pages.empty() && Pages.back().Number == Moment.Page) Pages.pop_back();
      Player.Close();
    }
    if (Pages.size() >= TranscriptPageLimit) Player.Close();
    return TWaitVerdict::EndNow;
  }

 private:
  TPlayer& Player;
  std::vector<TTranscriptPage>& Pages;
};

}  // namespace

TPlayer::TPlayer(TWindowSystem& Window, std::FILE* Diagnostics)
    : THost(Diagnostics), Window(Window), Form(Window, *this), StartPage(Pages) {
  // The start page is asked first; the comforts add the open screen's hold, skip and auto-advance.
  WaitPolicies.Add(StartPage);
  Comforts = std::make_unique<TComforts>(Window, Form.MainImage, WaitPolicies);
  InitializeVEKMain(*this);
}

TPlayer::~TPlayer() {
  Translation.reset();  // it hooks into the rooms below
  FinalizeVEKMain(*this);
}

std::unique_ptr<TTranslation> TPlayer::MakeTranslation() {
  return std::make_unique<TTranslation>(Window, Form.MainImage, WaitPolicies, *Comforts);
}

void TPlayer::Closing() {
  if (ScriptEngine != nullptr) ScriptEngine->Halted = true;
}

void TPlayer::RunGame() {
  struct TScope {
    bool& Running;
    ~TScope() { Running = false; }
  } Scope{Running};
  Running = true;
  Pages.Begin();
  const std::string Script = FindScript();
  // The one place where a run begins again: at a save loaded meanwhile, or afresh after a reload.
  for (;;) {
    try {
      Comforts->BeginRun(Script, PendingSave.has_value());
      if (PendingSave) {
        const TSaveGame Save = std::move(*PendingSave);
        PendingSave.reset();
        Resume(Save, Script);
      } else {
        RunScriptFile(Script);
      }
      break;
    } catch (const TRestartRequest& Request) {
      if (Request.From == TRestartRequest::TFrom::Save) continue;
      Comforts->RunEnded();
      RestartScript();
      return;
    }
  }
  Comforts->RunEnded();
  Pages.SayIfStartPagePassed();
  if (const std::string Notice = Pages.TakeReloadNotice(true); !Notice.empty()) Comforts->Notify(Notice);
}

void TPlayer::RestartScript() {
  FinalizeVEKMain(*this);
  InitializeVEKMain(*this);
  DialogClip = {};
  Form.MainImage.Reset();
  Form.Timer.SetEnabled(true);
}

void TPlayer::RunScriptFile(const std::string& FileName) {
  ScriptEngine->LoadScript(FileName);
  ScriptEngine->ResetScript();
  RunToEnd();
}

void TPlayer::RunToEnd() {
  // A script may compute for ever between two waits; the player still closes meanwhile.
  TComputeWatch Watch(Window, [this] { Close(); });
  try {
    while (!ScriptEngine->Halted) {
      ScriptEngine->StepLine();
      Watch.Step();
    }
  } catch (const std::exception& Fault) {
    throw FaultAtStatement(*ScriptEngine, Fault);
  }
}

void TPlayer::ReloadScript() {
  // The script is loaded once on its own first, so that one which cannot be loaded leaves the game as it is.
  try {
    TEngineHolder Trial = CreateHostEngine();
    // Quietly: the run that follows notes a conversion.
    Trial->TextStep = [](const std::string& FileName, std::string& Data) {
      TScriptTextReport Report;
      ConvertScriptText(FileName, Data, Report);
    };
    const std::string Script = FindScript();
    CheckScriptReadable(Script);
    Trial->LoadScript(Script);
  } catch (const std::exception& Fault) {
    // Standard error names the file line of a fault placed in the script first, as every diagnostic does.
    const char* Frame = Tr("The script was not reloaded: {1}");
    const std::string Text = Filled(Frame, {Fault.what()});
    const auto* Placed = dynamic_cast<const TPlacedFault*>(&Fault);
    Window.ShowError(Text, Placed == nullptr ? "vek: " + Text
                                             : DiagnosticLine(Placed->File, Placed->Line, "error",
                                                              Filled(Frame, {Placed->Message})));
    return;
  }
  // With a load under way (read after the story ended, not yet begun), the page to come back to is the
  // loaded one, reached with the script as it is now.
  if (PendingSave) {
    Pages.ReloadAt(PendingSave->Page);
    PendingSave.reset();
  } else {
    Pages.Reloaded();
  }
  Comforts->Reloading();
  PageEvents.Clear();
  // The fault an error box still tells of (the last reload's, the run's) is over.
  Window.CloseError();
  if (Running) throw TRestartRequest{TRestartRequest::TFrom::Reload};
  RestartScript();
}

void TPlayer::WaitForInput(TWaitKind Kind) {
  Pages.BeginWait();
  TWaitMoment Moment{false, Kind, Pages.CurrentPage(), Window.Ticks(), true};
  // Asked before anything of the wait shows: the start page passes the pages before it unseen.
  if (WaitPolicies.Ask(Moment) == TWaitVerdict::EndNow) {
    Pages.EndWait();
    Printed.clear();
    return;
  }
  Moment.Beginning = false;
  Form.LastInput = 0;
  // The page shown now, made once: the saves, the history, the voice, the copy and the log all read it.
  TShownPage Shown{Moment.Page, Kind, {}, {}, Printed, {}};
  if (Kind == TWaitKind::Dialog) {
    Shown.Name = DialogName;
    Shown.Text = DialogText;
  }
  if (Translation != nullptr) Shown.Translation = Translation->Page(Shown.Name, Shown.Text, Printed);
  PageEvents.Begin(std::move(Shown));
  const TPageWait Page(*Comforts, PageEvents.Shown(),
                       ScriptEngine != nullptr ? ScriptEngine->CurrentLine : 0);
  if (const std::string Notice = Pages.TakeReloadNotice(false); !Notice.empty()) Comforts->Notify(Notice);
  bool Told = false;
  for (;;) {
    Window.ProcessMessages();
    Moment.Now = Window.Ticks();
    if (!Told) {
      // The first turn has presented the picture: the page is on the screen now.
      Told = true;
      PageEvents.Tell();
    }
    if (Form.LastInput != 0 || WaitPolicies.Ask(Moment) == TWaitVerdict::EndNow) break;
    // Sleeps until the next event, or until the time a policy wants to look again.
    if (const std::optional<uint64_t> WakeAt = WaitPolicies.WakeAt(Moment)) {
      const uint64_t Now = Window.Ticks();
      if (Now < *WakeAt) Window.WaitMessageTimeout(static_cast<int>(std::min<uint64_t>(*WakeAt - Now, 1000)));
    } else {
      Window.WaitMessage();
    }
  }
  Form.LastInput = 0;
  Pages.EndWait();
  Printed.clear();
}

bool TPlayer::FadeJumps() {
  const TWaitMoment Moment{true, TWaitKind::Key, Pages.CurrentPage(), Window.Ticks()};
  return WaitPolicies.Ask(Moment) == TWaitVerdict::EndNow;
}

void TPlayer::Halt() {
  Pages.SayIfStartPagePassed();
  Close();  // asks FormCloseQuery, which ends the process
}

std::vector<TTranscriptPage> TPlayer::ReadPagesSoFar() {
  std::vector<TTranscriptPage> Pages;
  TReadPagesOnly Policy(*this, Pages);
  const int Listener = PageEvents.Listen([&Pages](const TShownPage& Page) {
    if (!HasText(Page) || Pages.size() >= TranscriptPageLimit) return;
    Pages.push_back({Page.Number, ShownText(Page.Printed), ShownText(Page.Name), ShownText(Page.Text)});
  });
  WaitPolicies.Add(Policy);
  try {
    Window.Run();
  } catch (const TProcessExit&) {
    // the run ended where the pages read end, or the script halted
  }
  WaitPolicies.Remove(Policy);
  PageEvents.Forget(Listener);
  return Pages;
}
