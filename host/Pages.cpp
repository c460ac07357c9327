// The authors' loop: starting at a given page and reloading the script at the page shown.
#include "host/Pages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "base/Faults.h"
#include "host/MainUnit.h"
#include "host/ScriptFile.h"
#include "host/VEKMain.h"
#include "platform/ScriptText.h"

namespace {

int64_t StartPage = 1;
int64_t WaitsBegun = 0;  // in this run
bool InWait = false;
bool Reloaded = false;  // by F8, and the notice not shown yet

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

}  // namespace

void SetStartPage(int64_t Page) { StartPage = Page < 1 ? 1 : Page; }

// During a wait its page is shown; between two waits the next page is being drawn.
int64_t CurrentPage() { return InWait ? WaitsBegun : WaitsBegun + 1; }

void BeginPages() {
  WaitsBegun = 0;
  InWait = false;
}

bool PassWait() {
  ++WaitsBegun;
  InWait = WaitsBegun >= StartPage;
  return !InWait;
}

void EndWait() { InWait = false; }

bool BeforeStartPage() { return WaitsBegun + 1 < StartPage; }

void SayIfStartPagePassed() {
  if (!BeforeStartPage()) return;
  std::fprintf(stderr, "vek: page %lld is past the end of the script, which ended at page %lld\n",
               static_cast<long long>(StartPage), static_cast<long long>(CurrentPage()));
}

std::string TakeReloadNotice(bool AtEnd) {
  if (!Reloaded || (!AtEnd && !InWait)) return {};
  Reloaded = false;
  if (AtEnd) return "Reloaded; the story now ends before page " + std::to_string(StartPage);
  return "Reloaded at page " + std::to_string(WaitsBegun);
}

void ReloadScript(bool Running) {
  // The script is loaded once on its own first, so that one which cannot be loaded leaves the game as it is.
  try {
    std::unique_ptr<TVEK, void (*)(TVEK*)> Trial(
        TVEK::Create(HostCommand, HostCondition, HostCommandNames, HostConditionNames, false),
        [](TVEK* Engine) { Engine->Dispose(); });
    // Quietly: the run that follows notes a conversion.
    Trial->TextStep = [](const std::string& FileName, std::string& Data) {
      TScriptTextReport Report;
      ConvertScriptText(FileName, Data, Report);
    };
    const std::string Script = FindScript();
    CheckScriptReadable(Script);
    Trial->LoadScript(Script);
  } catch (const std::exception& Fault) {
    Basic->Window.ShowError(std::string("The script was not reloaded: ") + Fault.what());
    return;
  }
  SetStartPage(CurrentPage());
  Reloaded = true;
  if (Running) throw TReloadRequest();
  Basic->RestartScript();
}
