// The page's export and import of the running game's saves, called by web/page/saves.js through fixed
// files of the page's memory: the same saves file `vek --export-saves` writes and `--import-saves` reads.
// They run while the player sleeps in its wait, so they must never wait themselves: nothing here unpacks a
// picture (the browser's inflater would wait), and a call that did would return before it was done.
#include "web/WebSaves.h"

#include <emscripten.h>

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Words.h"
#include "host/SaveBundle.h"
#include "host/SaveFiles.h"
#include "host/SaveGame.h"
#include "platform/Storage.h"

// clang-format off
EM_JS(void, VekStoreSaves, (), {
  FS.syncfs(false, (Error_) => { if (Error_) console.warn('saves: the browser storage cannot be written', Error_); });
});
// clang-format on

namespace {

constexpr const char* ExportFile = "/tmp/vek-saves-export";
constexpr const char* ImportFile = "/tmp/vek-saves-import";
std::string Message;
std::string NotImported(const char* Why) { return Filled(Tr("The saves were not imported: {1}"), {Why}); }

// The running game's saves, where the player keeps them (it plays in the game's folder).
std::filesystem::path Folder() { return GameSaveFolder(std::filesystem::current_path(), "Main.Vek"); }

}  // namespace

void StoreSaves() { VekStoreSaves(); }

// The browser's storage is written by StoreSaves after each save, never by a sync that would wait for it.
int SyncToStorage(int) { return 0; }

// Writes the game's saves to ExportFile; 0 when done (Message names what it holds), 1 when not (why).
extern "C" EMSCRIPTEN_KEEPALIVE int VekExportSaves() {
  try {
    std::vector<std::string> Titles;
    const std::string Bundle = ExportSaves(Folder(), Titles);
    std::string Why;
    if (!WriteFileAtomically(ExportFile, Bundle, Why)) throw TSaveRefused(Why);
    Message = Titles.empty() ? Tr("This game has no saves yet.")
                             : Filled(Tr("Exported {1}."), {JoinTitles(Titles)});
    return 0;
  } catch (const std::exception& Fault) {
    Message = Filled(Tr("The saves were not exported: {1}"), {Fault.what()});
    return 1;
  }
}

// Whether a saves file of Size bytes may be imported, asked before the page reads a byte of it: 1, or 0 with
// Message saying it is far too large (the bound and the words of the desktop's import).
extern "C" EMSCRIPTEN_KEEPALIVE int VekSavesFileFits(double Size) {
  try {
    RefuseLargerSaveFile("the file", Size > 0 ? static_cast<uintmax_t>(Size) : 0);
    return 1;
  } catch (const std::exception& Fault) {
    Message = NotImported(Fault.what());
    return 0;
  }
}

// Brings in the saves file at ImportFile; 0 when done (and then written to the browser's storage), 1 when it
// would replace saves and Replace is 0 (nothing written; Message asks whether to replace them), 2 when the
// file is refused. Message says what happened.
extern "C" EMSCRIPTEN_KEEPALIVE int VekImportSaves(int Replace) {
  try {
    std::string Bundle;
    if (!ReadSaveFile(ImportFile, Bundle)) throw TSaveRefused("no file was given");
    uint64_t Hash = 0, Size = 0;
    const bool Known = HashScriptFile("Main.Vek", Hash, Size);
    const TImportResult Result = ImportSaves(Bundle, Folder(), Replace != 0, Known, Hash, Size);
    if (!Result.WouldReplace.empty()) {
      Message = Filled(Tr("Replace what is in {1} now with the saves from this file?"),
                       {JoinTitles(Result.WouldReplace)});
      return 1;
    }
    Message = DescribeImport(Result, "");
    StoreSaves();
    return 0;
  } catch (const TImportCut& Cut) {
    Message = Cut.what();  // what was imported, and what not
    StoreSaves();
    return 2;
  } catch (const std::exception& Fault) {
    Message = NotImported(Fault.what());
    return 2;
  }
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* VekSavesMessage() { return Message.c_str(); }
