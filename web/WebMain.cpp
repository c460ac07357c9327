// The player in the page: plays the game folder the page names, then waits for the page to name the next.
#include <emscripten.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "base/Faults.h"
#include "base/Words.h"
#include "graphics/ReadWatch.h"
#include "host/Comforts.h"
#include "host/Player.h"
#include "host/SaveFiles.h"
#include "host/reader/Settings.h"
#include "host/reader/Translation.h"
#include "web/WebReading.h"
#include "web/WebSaves.h"
#include "web/WebWindow.h"

// clang-format off
// Writes the folder of the next game to play into Buffer (UTF-8, at most Size bytes with the NUL); the page
// answers once it has the game's files in place.
EM_ASYNC_JS(void, VekNextGame, (char* Buffer, int Size), {
  const Folder = await Module.Page.nextGame();
  stringToUTF8(Folder, Buffer, Size);
});
// Code: how the game ended (0: it closed; 1: the player could not start it), Text: why, when known.
EM_JS(void, VekGameEnded, (int Code, const char* Text), { Module.Page.gameEnded(Code, UTF8ToString(Text)); });
// Saves live under HOME's data folder; in the page that folder is kept in the browser's storage
// (IndexedDB), read back once at start and written after each save. Without the storage (a private window,
// a page opened from a file), saves last as long as the page.
EM_ASYNC_JS(void, VekMountSaves, (), {
  const Folder = '/home/web_user/.local/share';
  try {
    FS.mkdirTree(Folder);
    FS.mount(IDBFS, {}, Folder);
    await new Promise((Resolve) => FS.syncfs(true, (Error_) => {
      if (Error_) console.warn('saves: the browser storage cannot be read', Error_);
      Resolve();
    }));
  } catch (Error_) {
    console.warn('saves: the browser storage cannot be used', Error_);
  }
});
// The language the page chose for its own words (from navigator.language), so that the player's screens
// speak the same one: "ko", or "" for English.
EM_JS(void, VekPageLanguage, (char* Buffer, int Size), {
  stringToUTF8(String(Module.Page.language || ""), Buffer, Size);
});
// Whether the game's file at Path (as the player opens it) is in; the page fetches a published game's
// files as it is read, so one may still be on its way, and waiting for it hands control to the browser.
EM_JS(int, VekFileHere, (const char* Path), { return Module.Page.fileHere(UTF8ToString(Path)) ? 1 : 0; });
EM_ASYNC_JS(void, VekAwaitFile, (const char* Path), { await Module.Page.awaitFile(UTF8ToString(Path)); });
// clang-format on

namespace {

// The player reads a file once the page has it: the wait is the network's.
class TArrivingFiles final : public TReadWatch {
 public:
  void FileRead(const std::string& Path) override {
    if (!VekFileHere(Path.c_str())) VekAwaitFile(Path.c_str());
  }
  void TextDrawn(const std::string&, bool) override {}
};

}  // namespace

// Why the last game could not run, when it could not.
static std::string Reason;

// Runs one game from its folder until the window closes; returns the exit code.
extern "C" int VekPlayGame(const char* FolderText) {
  const std::string Folder = FolderText;
  Reason.clear();
  if (chdir(Folder.c_str()) != 0) {
    Reason = Filled(Tr("Cannot enter the game folder \"{1}\": {2}"), {Folder, std::strerror(errno)});
    return 1;
  }
  std::unique_ptr<TWindowSystem> Window;
  std::unique_ptr<TPlayer> Player;
  std::unique_ptr<TWebReading> Reading;
  // The reader's settings live beside the saves, in the browser's storage.
  TSettings Settings("/home/web_user/.local/share/vek/settings");
  int Code = 0;
  try {
    Window = CreateWebWindowSystem();
    Player = std::make_unique<TPlayer>(*Window);
    Player->Comforts->Stored = StoreSaves;
    Reading = std::make_unique<TWebReading>(*Player);
    Player->Comforts->UseSettings(&Settings);
    Player->Translation = Player->MakeTranslation();
    Player->Translation->Start(&Settings);
    Window->Run();
  } catch (const TProcessExit& Exit) {
    Code = Exit.Code;
  } catch (const std::exception& Fault) {
    Reason = Fault.what();
    Code = 1;
  }
  // As on the desktop: the reading aids, then the player, then the window.
  Reading.reset();
  Player.reset();
  Window.reset();
  return Code;
}

int main() {
  static TArrivingFiles Arriving;
  CurrentReadWatch() = &Arriving;
  char Language[64] = {};
  VekPageLanguage(Language, sizeof Language);
  SetLanguage(LanguageOfLocale(Language));
  VekMountSaves();
  for (;;) {
    char Next[4096] = {};
    VekNextGame(Next, sizeof Next);
    const int Code = VekPlayGame(Next);
    VekGameEnded(Code, Reason.c_str());
  }
}
