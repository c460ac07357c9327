// vek: the player. Opens the window and runs "Main.Vek" from the working directory (or a given game folder).
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/Faults.h"
#include "base/Printable.h"
#include "base/Utf8.h"
#include "base/Words.h"
#include "desktop/Fonts.h"
#include "desktop/SdlWindow.h"
#include "desktop/ZipGame.h"
#include "host/Comforts.h"
#include "host/Library.h"
#include "host/LibraryRoom.h"
#include "host/Player.h"
#include "host/ReloadOnSave.h"
#include "host/SaveBundle.h"
#include "host/SaveFiles.h"
#include "host/SaveGame.h"
#include "host/ScriptFile.h"
#include "host/reader/Actions.h"
#include "host/reader/Reading.h"
#include "host/reader/ScreenLook.h"
#include "host/reader/Settings.h"
#include "host/reader/Transcript.h"
#include "host/reader/Translation.h"
#include "host/reader/Voicing.h"
#include "platform/MemoryWindow.h"
#include "platform/Speech.h"
#include "text/FileNames.h"

#ifndef VEK_VERSION
#define VEK_VERSION "0.1.0"
#endif

namespace {

// How many columns a terminal gives Text (UTF-8): two for the wide characters of Korean and its
// neighbours, one for the others.
size_t Columns(std::string_view Text) {
  size_t Count = 0;
  for (size_t I = 0; I < Text.size();) {
    char32_t Code = 0;
    const size_t Length = DecodeUtf8(Text.substr(I), Code);
    // From U+1100 on: Hangul's jamo, then the wide scripts.
    Count += Length > 0 && Code >= 0x1100 ? 2 : 1;
    I += Length > 0 ? Length : 1;
  }
  return Count;
}

// One line of the key list: what to press in a column, what it does beside it (below it when too long).
void PrintRow(std::FILE* To, const std::string& Input, std::string_view Help) {
  constexpr size_t Column = 20;
  const size_t Width = Columns(Input);
  if (Width < Column)
    std::fprintf(To, "  %s%*s  %.*s\n", Input.c_str(), static_cast<int>(Column - Width), "",
                 static_cast<int>(Help.size()), Help.data());
  else
    std::fprintf(To, "  %s\n  %*s  %.*s\n", Input.c_str(), static_cast<int>(Column), "",
                 static_cast<int>(Help.size()), Help.data());
}

void PrintUsage(std::FILE* To) {
  std::fputs(Tr("Usage: vek [--load SLOT] [--page N] [--watch] [GAME-FOLDER | GAME-FOLDER/Main.Vek]\n"
                "       vek --help | --version\n"
                "Plays the script Main.Vek of the working directory, or of GAME-FOLDER, in a window.\n"),
             To);
  std::fputs(
      Tr("GAME.zip plays the game in a zip archive, unpacked into a private temporary folder for the run.\n"),
      To);
  std::fputs(Tr("--load SLOT begins at the save in SLOT (1 to 10, or quick) instead of the first page.\n"),
             To);
  std::fputs(Tr("--page N plays the waits before the N-th one at once (the N-th wait is the N-th page).\n"),
             To);
  std::fputs(Tr("--watch reloads the game as F8 does whenever a script or bitmap of the game is saved.\n"),
             To);
  std::fputs(Tr("--text-log FILE appends each page with text, as it appears, to FILE: one JSON line a page\n"
                "  with its number, the speaker's name, the text and what it printed, in UTF-8.\n"),
             To);
  std::fputs(Tr("--transcript FILE [GAME] writes the pages read so far, in reading order (names, dialog and\n"
                "  what each page printed), to FILE as a plain HTML page for study and screen readers.\n"),
             To);
  std::fputs(Tr("--lang LANG shows the game's translation into LANG (its lang/LANG.po) over its texts; T\n"
                "  switches it (in place, below the original, off) and Shift held shows the other language;\n"
                "  --translation FILE shows the catalogue FILE. The choice is remembered for the game.\n"),
             To);
  std::fputs(Tr("--export-saves FILE [GAME] writes all of the game's saves (slots, quick slot, pages read)\n"
                "  into FILE; --import-saves FILE [--replace] [GAME] brings them in (also from the page),\n"
                "  refusing to replace a slot that holds another save, and naming it, unless --replace.\n"),
             To);
  std::fputs(
      Tr("The player's words follow the locale (LC_ALL, LC_MESSAGES, LANG): Korean for ko, else English.\n"),
      To);
  std::fputs(Tr("\nKeys:\n"), To);
  // The player's actions as the table of them has them; the help screen (F1) shows the same.
  for (const TActionRow& Row : ActionRows()) {
    if (!OnDesktop(Row) || Row.Keys.empty()) continue;
    PrintRow(To, KeyText(Row, Translated), Tr(Row.Help));
  }
  std::fputs(Tr("\nGame controller buttons:\n"), To);
  for (const TActionRow& Row : ActionRows()) {
    if (!OnDesktop(Row) || Row.Pad == TPadButton::None) continue;
    PrintRow(To, PadName(Row.Pad, Translated), Tr(Row.Help));
  }
  PrintRow(To, Tr("D-pad"), Tr("move on the player's screens"));
}

// "quick" or 1 to 10; -1 for anything else.
int SlotNumber(std::string_view Text) {
  if (Text == "quick") return QuickSlot;
  int Slot = 0;
  for (const char C : Text) {
    if (C < '0' || C > '9' || Slot > SlotCount) return -1;
    Slot = Slot * 10 + (C - '0');
  }
  return !Text.empty() && Slot >= 1 && Slot <= SlotCount ? Slot : -1;
}

// --export-saves and --import-saves for the game in the working folder (whose saves are Place's, when
// given); the exit code.
int MoveSaves(bool Export, const std::filesystem::path& File, bool Replace,
              const std::filesystem::path& Place) {
  try {
    const std::filesystem::path Folder =
        GameSaveFolder(Place.empty() ? std::filesystem::current_path() : Place, "Main.Vek");
    if (Export) {
      const std::filesystem::path Destination = SavesFileDestination(File, Folder);
      std::vector<std::string> Titles;
      const std::string Bundle = ExportSaves(Folder, Titles);
      std::string Why;
      if (!WriteFileAtomically(Destination, Bundle, Why)) throw TSaveRefused(Why);
      std::fputs(Filled(Titles.empty() ? Tr("vek: the game has no saves yet; written with none: {1}\n")
                                       : Tr("vek: exported {1}\n"),
                        {Printable(File.string())})
                     .c_str(),
                 stdout);
      if (!Titles.empty())
        std::fputs(Filled(Tr("vek: it holds {1}\n"), {JoinTitles(Titles)}).c_str(), stdout);
      return 0;
    }
    std::string Bundle;
    if (!ReadSaveFile(File, Bundle)) throw TSaveRefused("there is no file " + File.string());
    uint64_t Hash = 0, Size = 0;
    const bool Known = HashScriptFile("Main.Vek", Hash, Size);
    const TImportResult Result = ImportSaves(Bundle, Folder, Replace, Known, Hash, Size);
    const std::string Text = DescribeImport(Result, Tr("Give --replace to replace them."));
    std::fprintf(Result.WouldReplace.empty() ? stdout : stderr, "vek: %s\n", Text.c_str());
    return Result.WouldReplace.empty() ? 0 : 1;
  } catch (const std::exception& Fault) {
    std::fprintf(stderr, "vek: %s\n", Printable(Fault.what()).c_str());
    return 1;
  }
}

// The window of the transcript's run, which nobody sees and whose clock stands still: a script that
// computes for ever between two of its pages is ended once it has computed for 5 s of real time since the
// last page (the run asks every 16,384 statements whether to end).
class TTranscriptWindow : public TMemoryWindow {
 public:
  bool EndRequested() override {
    if (std::chrono::steady_clock::now() - LastPage > ComputeLimit) Exhausted = true;
    return Exhausted || TMemoryWindow::EndRequested();
  }
  void PageShown() { LastPage = std::chrono::steady_clock::now(); }
  bool Exhausted = false;

 private:
  static constexpr std::chrono::seconds ComputeLimit{5};
  std::chrono::steady_clock::time_point LastPage = std::chrono::steady_clock::now();
};

// --transcript for the game in the working folder; the exit code.
int WriteTranscript(const std::filesystem::path& File, const std::filesystem::path& GamePlace) {
  try {
    const std::filesystem::path Destination = FileToWrite(File);
    TTranscriptWindow Window;
    std::vector<TTranscriptPage> Pages;
    {
      TPlayer Player(Window, nullptr);
      Player.Comforts->GamePlace = GamePlace;
      Player.PageEvents.Listen([&Window](const TShownPage&) { Window.PageShown(); });
      Pages = Player.ReadPagesSoFar();
    }
    if (Window.Exhausted)
      std::fputs(Tr("vek: the script computed for too long between two pages; the transcript ends there\n"),
                 stderr);
    for (const std::string& Error : Window.Errors)
      std::fprintf(stderr, "vek: the run stopped: %s\n", Printable(Error).c_str());
    // The game's folder's name, or its zip's.
    const std::string Title =
        (GamePlace.empty() ? std::filesystem::current_path().filename() : GamePlace.stem()).string();
    std::string Why;
    if (!WriteFileAtomically(Destination, TranscriptHtml(Title, Pages), Why)) throw TSaveRefused(Why);
    std::fputs(Filled(Tr("vek: wrote the {1} pages read so far to {2}\n"),
                      {std::to_string(Pages.size()), Printable(File.string())})
                   .c_str(),
               stdout);
    return 0;
  } catch (const std::exception& Fault) {
    std::fprintf(stderr, "vek: %s\n", Printable(Fault.what()).c_str());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], ErrorBoxArgument) == 0) ShowErrorBoxAndExit(argv[2]);
  // A pipe whose reader has gone (the text log's, a closed standard output) fails the write that meets it
  // instead of ending the player (the error box starts with the default again).
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> Arguments(argv + 1, argv + argc);
  int LoadSlot = -1;
  int64_t StartPage = 1;
  bool WatchGame = false;
  std::optional<bool> ExportSaves;  // true: --export-saves, false: --import-saves
  std::optional<std::filesystem::path> TranscriptFile;
  std::filesystem::path SavesFile;
  bool ReplaceSaves = false;
  std::unique_ptr<TTextLog> TextLog;        // --text-log, handed to the reader's aids
  std::string Language;                     // --lang: the translation to show
  std::filesystem::path TranslationFile;    // --translation: a catalogue kept outside the game
  std::unique_ptr<TUnpackedGame> Unpacked;  // a game given as a zip, removed at the end
  std::filesystem::path GamePlace;          // the zip's absolute path, which its saves are kept by
  // Options may stand anywhere, also between an option and its value: each option that takes a value takes
  // the first argument after it that is no option of vek's, in the order they were given; what is left is
  // read as the game. (A file named like an option is given as ./--watch.)
  const auto IsFlag = [](std::string_view Argument) {
    return Argument == "--watch" || Argument == "--replace";
  };
  const auto TakesValue = [](std::string_view Argument) {
    return Argument == "--text-log" || Argument == "--export-saves" || Argument == "--import-saves" ||
           Argument == "--load" || Argument == "--page" || Argument == "--transcript" ||
           Argument == "--lang" || Argument == "--translation";
  };
  // The option given Value (nullopt: none came); 0 when taken, else the exit code.
  const auto Take = [&](const std::string& Option, const std::optional<std::string>& Value) -> int {
    if (Option == "--text-log") {
      // Opened from here, before the game's folder, so that a relative name is where the user meant.
      if (!Value || Value->empty()) {
        std::fputs(Tr("vek: --text-log needs a file\n"), stderr);
        return 2;
      }
      try {
        TextLog = std::make_unique<TTextLog>(*Value);
      } catch (const std::exception& Fault) {
        std::fprintf(stderr, "vek: %s\n", Printable(Fault.what()).c_str());
        return 2;
      }
    } else if (Option == "--export-saves" || Option == "--import-saves") {
      if (!Value || Value->empty() || ExportSaves) {
        std::fputs(Filled(Tr("vek: {1} needs a file, and goes alone\n"), {Option}).c_str(), stderr);
        return 2;
      }
      ExportSaves = Option == "--export-saves";
      SavesFile = std::filesystem::absolute(*Value);  // named from here, before the game's folder
    } else if (Option == "--transcript") {
      if (!Value || Value->empty() || TranscriptFile || ExportSaves) {
        std::fputs(Filled(Tr("vek: {1} needs a file, and goes alone\n"), {Option}).c_str(), stderr);
        return 2;
      }
      TranscriptFile = std::filesystem::absolute(*Value);  // named from here, before the game's folder
    } else if (Option == "--lang" || Option == "--translation") {
      if (!Value || Value->empty()) {
        std::fputs(Filled(Tr("vek: {1} needs a value\n"), {Option}).c_str(), stderr);
        return 2;
      }
      if (Option == "--lang")
        Language = *Value;
      else
        TranslationFile = std::filesystem::absolute(*Value);  // named from here, before the game's folder
    } else if (Option == "--load") {
      if (!Value || (LoadSlot = SlotNumber(*Value)) < 0) {
        std::fputs(Tr("vek: --load needs a slot: 1 to 10, or quick\n"), stderr);
        PrintUsage(stderr);
        return 2;
      }
    } else {
      const std::string Text = Value.value_or("");
      int64_t Page = 0;
      const char* End = Text.data() + Text.size();
      const auto Parsed = std::from_chars(Text.data(), End, Page);
      if (Parsed.ec != std::errc() || Parsed.ptr != End || Text.empty() || Page < 1) {
        std::fputs(
            Filled(Tr("vek: --page needs a page number of 1 or more, not \"{1}\"\n"), {Printable(Text)})
                .c_str(),
            stderr);
        return 2;
      }
      StartPage = Page;
    }
    return 0;
  };
  std::vector<std::string> Waiting;  // options still waiting for their value, first given first
  std::vector<std::string> Left;
  for (const std::string& Argument : Arguments) {
    if (IsFlag(Argument)) {
      (Argument == "--watch" ? WatchGame : ReplaceSaves) = true;
    } else if (TakesValue(Argument)) {
      Waiting.push_back(Argument);
    } else if (!Waiting.empty()) {
      const std::string Option = Waiting.front();
      Waiting.erase(Waiting.begin());
      if (const int Code = Take(Option, Argument); Code != 0) return Code;
    } else {
      Left.push_back(Argument);
    }
  }
  for (const std::string& Option : Waiting)
    if (const int Code = Take(Option, std::nullopt); Code != 0) return Code;
  Arguments = std::move(Left);
  if (ReplaceSaves && ExportSaves != false) {
    std::fputs(Tr("vek: --replace goes with --import-saves\n"), stderr);
    return 2;
  }
  if (Arguments.size() > 1) {
    std::fputs(Tr("vek: too many arguments\n"), stderr);
    PrintUsage(stderr);
    return 2;
  }
  if (Arguments.size() == 1) {
    const std::string Argument = Arguments[0];
    if (Argument == "--help" || Argument == "-h") {
      PrintUsage(stdout);
      return 0;
    }
    if (Argument == "--version") {
      std::puts("vek " VEK_VERSION);
      return 0;
    }
    if (Argument.starts_with("-")) {
      std::fputs(Filled(Tr("vek: unknown option {1}\n"), {Printable(Argument)}).c_str(), stderr);
      PrintUsage(stderr);
      return 2;
    }
    // A file manager or the desktop entry hands over the script itself: its folder is the game.
    std::string Folder = Argument;
    std::error_code Failure;
    if (std::filesystem::is_regular_file(Argument, Failure) && IsZipName(Argument)) {
      try {
        TOpenedGame Opened = OpenGame(Argument);
        Unpacked = std::move(Opened.Unpacked);
        GamePlace = Opened.Place;
      } catch (const std::exception& Fault) {
        std::fprintf(stderr, "vek: %s\n", Fault.what());
        return 2;
      }
      Folder = ".";
    } else if (std::filesystem::is_regular_file(Argument, Failure)) {
      const std::filesystem::path Script(Argument);
      if (!SameIgnoringCase(Script.filename().string(), ScriptName)) {
        std::fputs(Filled(Tr("vek: \"{1}\" is not a game's Main.Vek; give the game's folder\n"),
                          {Printable(Argument)})
                       .c_str(),
                   stderr);
        return 2;
      }
      Folder = Script.has_parent_path() ? Script.parent_path().string() : ".";
    }
    if (chdir(Folder.c_str()) != 0) {
      std::fputs(Filled(Tr("vek: cannot enter the game folder \"{1}\": {2}\n"),
                        {Printable(Folder), std::strerror(errno)})
                     .c_str(),
                 stderr);
      return 2;
    }
  }

  if (ExportSaves) return MoveSaves(*ExportSaves, SavesFile, ReplaceSaves, GamePlace);
  if (TranscriptFile) return WriteTranscript(*TranscriptFile, GamePlace);
  // Started with no game and none in the working directory (from the desktop's menu): the library.
  bool Library = false;
  if (Arguments.empty()) {
    try {
      FindScript();
    } catch (const std::exception&) {
      Library = true;
    }
  }

  std::unique_ptr<TWindowSystem> Window;
  std::unique_ptr<TPlayer> Player;
  TSettings Settings(TSettings::UserFile());
  std::unique_ptr<TReading> Reading;     // voicing and text out; ends before the player it speaks for
  std::unique_ptr<TReloadOnSave> Watch;  // ends before the player it posts to
  TLibrary Games(TLibrary::UserFile());
  std::unique_ptr<TLibraryRoom> Room;  // ends before the window it shows on
  // The game in the working directory is recorded in the library once its first page shows, so that the
  // first picture waits neither for a second load of its script nor for the library's file to reach the
  // disk; a game that never shows a page is recorded as the player ends.
  bool Recorded = true;
  const auto RecordGame = [&] {
    if (std::exchange(Recorded, true)) return;
    if (std::optional<TLibraryGame> Game =
            GameHere(GamePlace.empty() ? std::filesystem::current_path() : GamePlace)) {
      Games.Record(std::move(*Game));
      if (!Games.Problem().empty())
        std::fputs(Filled(Tr("vek: the library is not kept: {1}\n"), {Printable(Games.Problem())}).c_str(),
                   stderr);
    }
  };
  // The game in the working directory plays.
  const auto StartPlayer = [&] {
    Recorded = false;
    Player = std::make_unique<TPlayer>(*Window, stderr);
    Player->Pages.SetStartPage(StartPage);
    if (LoadSlot >= 0) Player->LoadAtStart(LoadSlot);
    Reading = std::make_unique<TReading>(*Player, CreateSpeechService, &Settings);
    Player->Comforts->UseSettings(&Settings);
    Player->Comforts->GamePlace = GamePlace;
    if (Unpacked)
      Player->Form.ScreenshotFolder = GamePlace.parent_path();  // not the unpacked folder, which goes
    if (TextLog != nullptr) Reading->TextOut.LogTo(std::move(TextLog));
    Player->Translation = Player->MakeTranslation();
    Player->Translation->Start(&Settings, Language, TranslationFile);
    if (WatchGame) {
      try {
        Watch = std::make_unique<TReloadOnSave>(*Player);
      } catch (const std::exception& Fault) {
        std::fputs(Filled(Tr("vek: {1}; playing without --watch\n"), {Printable(Fault.what())}).c_str(),
                   stderr);
      }
    }
    // The library shows the first page of a game without a save.
    Player->PageEvents.Listen([&Player, &RecordGame, Told = false](const TShownPage&) mutable {
      if (std::exchange(Told, true)) return;
      try {
        WriteFirstPage(Player->Comforts->Folder(), Player->Host().Image().Shown());
      } catch (const std::exception&) {
      }
      RecordGame();
    });
  };
  int Code = 0;
  try {
    Window = CreateSdlWindowSystem();
    // The font look-up runs beside the rest of the start; the first text drawn waits for it if need be. It
    // starts once the window system has started, which changes the environment for a moment and so wants
    // the process to have one thread (measured, an earlier start gains nothing).
    LookUpFontsAhead();
    if (Library) {
      Room = std::make_unique<TLibraryRoom>(
          *Window, Games,
          [&](const std::filesystem::path& Given) {
            TOpenedGame Opened = OpenGame(Given);
            Unpacked = std::move(Opened.Unpacked);
            GamePlace = Unpacked ? Opened.Place : std::filesystem::path();
            StartPlayer();
          },
          LookOf(Settings), VoiceOn(Settings) ? CreateSpeechService() : nullptr);
    } else {
      StartPlayer();
    }
    Window->Run();
  } catch (const TProcessExit& Exit) {
    // The window closed (possibly deep inside a command): what was running has been unwound.
    Code = Exit.Code;
  } catch (const std::exception& Fault) {
    std::fprintf(stderr, "%s\n", SaidFault(Fault, "vek").c_str());
    Code = 1;
  }
  RecordGame();
  // In reverse order of start-up: the player (its engine first), then the window system.
  Watch.reset();
  Reading.reset();
  Player.reset();
  Room.reset();
  Window.reset();
  CloseFonts();
  return Code;
}
