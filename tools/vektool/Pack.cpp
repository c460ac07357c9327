// `vektool pack`: a game made ready to publish: the page, the player and the game in one folder and one zip.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/Printable.h"
#include "base/Utf8.h"
#include "text/Cp949.h"
#include "tools/vektool/PackFiles.h"
#include "tools/vektool/Pages.h"
#include "tools/vektool/Tool.h"

const char* const PackHelp =
    "usage: vektool pack [--force] [--all] [--title TITLE] [--site DIR] GAME OUT\n"
    "\n"
    "Makes the game in the folder GAME ready to publish on any static web host (itch.io's HTML games,\n"
    "GitHub Pages, a folder on a web server): the folder OUT and the same files in OUT.zip, with\n"
    "\n"
    "  index.html             the page, which plays this game at once\n"
    "  vek.js, vek.wasm, ...  the player, and the fonts it draws text with\n"
    "  game/                  the game's files (hidden files and editors' backups left out), its script\n"
    "                         as Main.Vek\n"
    "  manifest.webmanifest   the web app manifest: the game's title, for a reader who installs the page\n"
    "  FILE.gz, FILE.br       beside each file that compresses, for servers that send those as they are\n"
    "\n"
    "The game is run first as the player runs it, every wait for input ended by a click (`vektool\n"
    "pages`), to learn what each page reads and draws. A reader's browser then fetches, before the first\n"
    "picture, only the page, the player, the script, the files the first page reads and the font slices\n"
    "of its text; while the reader reads, the files and slices of the next few pages; anything else when\n"
    "the game asks for it; and the rest of the game at once on \"Make available offline\". A file the\n"
    "game never reads in that run and its script never names (a README, an unused bitmap) is left out\n"
    "and named, unless --all is given. The bytes a reader downloads before the first picture and in all\n"
    "are said.\n"
    "\n"
    "Nothing outside GAME is read or packed: a link is followed only to a file inside GAME; a link that\n"
    "leads out or nowhere, every link to a folder, what is not a regular file and earlier packs (a folder\n"
    "with index.html beside manifest.webmanifest, or a zip of one) are left out, each named with the "
    "reason.\n"
    "\n"
    "The page's title is TITLE, else the first line of the game's README (README, README.txt or\n"
    "README.md, in any letter case), else the name of the game's folder.\n"
    "\n"
    "The game is checked first (`vektool check`); a game with errors is refused unless --force is given.\n"
    "--site DIR takes the page and the player from DIR (what `make web` builds) instead of the one beside\n"
    "this vektool: PREFIX/share/vek/site for PREFIX/bin/vektool, else site/ in its own folder (a build\n"
    "tree's link to the page). OUT is replaced when it holds an earlier pack; any other existing OUT is\n"
    "refused. Exit status 0 when the pack was made, 1 when it was refused or could not be written, 2 for\n"
    "a usage error.\n";

namespace {

namespace fs = std::filesystem;

// The folders where the page and the player may lie, found from this program's own place and never from
// where it was built: an installation's PREFIX/share/vek/site beside PREFIX/bin/, then a build tree's
// site/ beside build/vektool (the build's link to the page `make web` builds).
std::vector<fs::path> SiteFolders() {
  std::error_code Failure;
  const fs::path Program = fs::read_symlink("/proc/self/exe", Failure);
  if (Failure) return {};
  const fs::path Folder = Program.parent_path();
  return {(Folder / ".." / "share" / "vek" / "site").lexically_normal(), Folder / "site"};
}

// Runs this program's `check` on the game, its findings shown on standard error; the number of errors
// among them, or -1 when the check could not run or could not read the game.
int CheckErrors(const std::string& Game) {
  int Pipe[2];
  // Close-on-exec keeps both pipe ends out of the child. The copy that dup2 puts on its standard
  // output does not carry the flag, so that one stays open.
  if (pipe2(Pipe, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
  // The argument list takes pointers to char without const, so the words live in strings of their
  // own that outlast the call.
  std::string Program = "vektool", Command = "check", Path = Game;
  char* const Arguments[] = {Program.data(), Command.data(), Path.data(), nullptr};
  pid_t Child = -1;
  // This starts the same program file whatever its name or the PATH. A failure comes back as the
  // return value, not as -1.
  const int Spawned = posix_spawn(&Child, "/proc/self/exe", &Actions, nullptr, Arguments, environ);
  posix_spawn_file_actions_destroy(&Actions);
  // The parent's write end has to go before the reading starts: while it is open, read would wait
  // for more instead of reporting the end of the output.
  close(Pipe[1]);
  if (Spawned != 0) {
    close(Pipe[0]);
    return -1;
  }
  std::string Output;
  char Buffer[4096];
  // The pipe is drained to its end even after Output has stopped growing. A child left with a full
  // pipe would block in its write, and the waitpid below would not return.
  for (;;) {
    const ssize_t Read = read(Pipe[0], Buffer, sizeof Buffer);
    if (Read < 0 && errno == EINTR) continue;
    if (Read <= 0) break;
    // What an author needs to see is at the top; a script with a flood of findings costs no more.
    if (Output.size() < (1 << 20)) Output.append(Buffer, static_cast<size_t>(Read));
  }
  close(Pipe[0]);
  int Status = 0;
  while (waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
  }
  // Shown before the status is judged, so the author sees what the check said even when -1 is
  // returned.
  std::fputs(Output.c_str(), stderr);
  // Exit statuses 0 and 1 both count as a finished check; a higher one, or a death by signal,
  // means there is no result to count.
  if (!WIFEXITED(Status) || WEXITSTATUS(Status) > 1) return -1;
  // The count rests on the wording of the check's output: a line with ": error: " in it counts
  // once, and other findings are shown but not counted. A change of that wording must be made here
  // too.
  int Errors = 0;
  std::istringstream Lines(Output);
  for (std::string Line; std::getline(Lines, Line);)
    if (Line.find(": error: ") != std::string::npos) ++Errors;
  return Errors;
}

// Tells the packer what of the game stays out of its pack and why: the first 20, and how many more.
void SayLeftOut(const std::vector<TLeftOut>& LeftOut) {
  constexpr size_t Shown = 20;
  for (size_t I = 0; I < LeftOut.size() && I < Shown; ++I)
    std::fprintf(stderr, "vektool pack: left out %s: %s\n", Printable(LeftOut[I].Path).c_str(),
                 LeftOut[I].Reason.c_str());
  if (LeftOut.size() > Shown)
    std::fprintf(stderr, "vektool pack: and %zu more left out\n", LeftOut.size() - Shown);
}

// What the pages of the game in the folder of Script need, from a run without a window in that folder; the
// working folder is left as it was.
TReadingPages PagesOf(const fs::path& Script) {
  std::error_code Failure;
  const fs::path Here = fs::current_path(Failure);
  if (Failure) throw std::runtime_error("the working folder is gone: " + Failure.message());
  std::string ScriptName, Error;
  if (!EnterGame(Script.string(), ScriptName, Error)) throw std::runtime_error(Error);
  TReadingPages Pages = ReadPages(ScriptName, DefaultMaxSteps, "vektool pack");
  fs::current_path(Here, Failure);
  if (Failure) throw std::runtime_error("cannot go back to " + Here.string() + ": " + Failure.message());
  return Pages;
}

// Leaves out of GameFiles, into LeftOut, each file the run never read whose name the script never
// writes (a bitmap's without ".bmp", as scripts name them, in any folder and letter case): the run takes
// one way through the game, the names cover the others, so only what no way uses stays behind. The
// translations in lang/ stay.
void LeaveOutUnused(std::vector<TPackEntry>& GameFiles, const TReadingPages& Pages,
                    std::vector<TLeftOut>& LeftOut) {
  std::set<std::string> Read;
  for (const TPageNeeds& Page : Pages.Pages)
    for (const std::string& File : Page.Files) Read.insert("game/" + File);
  std::string Script;
  for (const TPackEntry& Each : GameFiles)
    if (Each.Path == "game/Main.Vek") {
      std::ifstream File(Each.Source, std::ios::binary);
      const std::string Text(std::istreambuf_iterator<char>(File), {});
      // CP949 as the player reads it; as it stands too, for a script still in UTF-8.
      Script = Lower(Cp949ToUtf8(Text)) + '\n' + Lower(Text);
    }
  std::erase_if(GameFiles, [&](const TPackEntry& Each) {
    if (Each.Path == "game/Main.Vek" || Read.contains(Each.Path)) return false;
    // The game's translations, which the player reads when the reader asks for one.
    if (Each.Path.starts_with("game/lang/") && Lower(Each.Path).ends_with(".po")) return false;
    std::string Name = Lower(fs::path(Each.Path).filename().string());
    if (Name.ends_with(".bmp")) Name.resize(Name.size() - 4);
    if (Script.find(Name) != std::string::npos) return false;
    LeftOut.push_back({Each.Path.substr(5), "the game never reads it (--all packs it)"});
    return true;
  });
}

}  // namespace

// `vektool pack [--force] [--title TITLE] [--site DIR] GAME OUT`.
int PackMain(int ArgCount, char** Args) {
  bool Force = false, All = false;
  std::string Title, Site;
  std::vector<std::string> Paths;
  for (int I = 0; I < ArgCount; ++I) {
    const std::string Argument = Args[I];
    if (Argument == "--help" || Argument == "-h") {
      std::fputs(PackHelp, stdout);
      return 0;
    }
    if (Argument == "--force") {
      Force = true;
    } else if (Argument == "--all") {
      All = true;
    } else if (Argument == "--title" || Argument == "--site") {
      if (I + 1 >= ArgCount) {
        std::fprintf(stderr, "vektool pack: %s needs a value\n\n%s", Argument.c_str(), PackHelp);
        return ExitUsage;
      }
      (Argument == "--title" ? Title : Site) = Args[++I];
    } else if (Argument.starts_with("-") && Argument != "-") {
      std::fprintf(stderr, "vektool pack: unknown option %s\n\n%s", Printable(Argument).c_str(), PackHelp);
      return ExitUsage;
    } else {
      Paths.push_back(Argument);
    }
  }
  if (Paths.size() != 2) {
    std::fprintf(stderr, "vektool pack: give the game's folder and the name to write (GAME OUT)\n\n%s",
                 PackHelp);
    return ExitUsage;
  }
  const fs::path Game = Paths[0];
  fs::path Out = Paths[1];
  if (Out.extension() == ".zip") Out.replace_extension();
  std::error_code Failure;
  if (!fs::is_directory(Game, Failure)) {
    std::fprintf(stderr, "vektool pack: %s is not a game's folder\n", Printable(Game.string()).c_str());
    return ExitUsage;
  }
  const auto IsSite = [&](const fs::path& Folder) {
    return fs::exists(Folder / "vek.wasm", Failure) && fs::exists(Folder / "index.html", Failure);
  };
  fs::path SiteFolder = Site;
  if (Site.empty()) {
    const std::vector<fs::path> Folders = SiteFolders();
    const auto Found = std::find_if(Folders.begin(), Folders.end(), IsSite);
    if (Found == Folders.end()) {
      std::string Looked;
      for (const fs::path& Each : Folders) Looked += (Looked.empty() ? "" : " or ") + Each.string();
      std::fprintf(
          stderr,
          "vektool pack: no page to pack with beside this vektool (in %s): build it with `make web`, "
          "or give its folder with --site DIR\n",
          Printable(Looked).c_str());
      return ExitUsage;
    }
    SiteFolder = *Found;
  } else if (!IsSite(SiteFolder)) {
    std::fprintf(stderr, "vektool pack: no page to pack with in \"%s\": give the folder `make web` builds\n",
                 Printable(Site).c_str());
    return ExitUsage;
  }
  // The game's files first: the check reads the script that is packed, and a script leading out of the
  // game is read by nothing.
  std::vector<TLeftOut> LeftOut;
  std::vector<TPackEntry> GameFiles;
  std::string Refusal;
  try {
    GameFiles = GameEntries(Game, Out, &LeftOut);
  } catch (const std::exception& Fault) {
    Refusal = Fault.what();
  }
  SayLeftOut(LeftOut);
  if (!Refusal.empty()) {
    std::fprintf(stderr, "vektool pack: %s\n", Printable(Refusal).c_str());
    return 1;
  }
  if (Title.empty()) Title = GameTitle(Game);
  if (!IsValidUtf8(Title)) {
    std::fputs("vektool pack: the title is not UTF-8 text\n", stderr);
    return ExitUsage;
  }

  const auto Script = std::find_if(GameFiles.begin(), GameFiles.end(),
                                   [](const TPackEntry& Each) { return Each.Path == "game/Main.Vek"; });
  const int Errors = CheckErrors(Script->Source.string());
  if (Errors < 0) {
    std::fprintf(stderr, "vektool pack: %s could not be checked\n", Printable(Game.string()).c_str());
    return 1;
  }
  if (Errors > 0 && !Force) {
    std::fprintf(stderr,
                 "vektool pack: %s has %d error%s (above), which would stop the game for its readers; mend "
                 "them, or pack it as it is with --force\n",
                 Printable(Game.string()).c_str(), Errors, Errors == 1 ? "" : "s");
    return 1;
  }
  try {
    const TReadingPages Pages = PagesOf(Script->Source);
    if (!All) {
      std::vector<TLeftOut> Unused;
      LeaveOutUnused(GameFiles, Pages, Unused);
      SayLeftOut(Unused);
    }
    const TPackSummary Summary = WritePack(Game, GameFiles, SiteFolder, Title, Out, Pages.Pages);
    std::printf(
        "vektool pack: \"%s\": %s/ and %s.zip, %zu files, %s bytes zipped; a reader downloads %s bytes "
        "(compressed) before the first picture, and the font slices its first page's text needs; at most %s "
        "bytes in all, every file and font slice\n",
        Printable(Title).c_str(), Printable(Out.string()).c_str(), Printable(Out.string()).c_str(),
        Summary.Files, std::to_string(Summary.ZipBytes).c_str(),
        std::to_string(Summary.FirstPictureBytes).c_str(), std::to_string(Summary.TotalBytes).c_str());
  } catch (const std::exception& Fault) {
    std::fprintf(stderr, "vektool pack: %s\n", Printable(Fault.what()).c_str());
    return 1;
  }
  return 0;
}
