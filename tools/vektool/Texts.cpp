// `vektool texts`: the texts a reader meets as a gettext template, merged into a catalogue, or counted.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "base/Faults.h"
#include "base/Po.h"
#include "base/Printable.h"
#include "host/GameTexts.h"
#include "host/ScriptFile.h"
#include "host/VEKMain.h"
#include "tools/vektool/Headless.h"
#include "tools/vektool/Tool.h"

// Each mode plays the whole game first, because the counts and the merge are both made against a
// template fresh from the run. TextsMain checks the arguments and fixes the caller's paths before
// it enters the game's folder, then CollectTexts steps the engine with a command hook that feeds a
// TTextCollector. The resulting catalogue is merged into an old one, used to count translations,
// or written out as it is. Files are written through Replace, and the run's status becomes the
// exit status unless reading or writing a file fails.
const char* const TextsHelp =
    "usage: vektool texts [--out FILE.pot] [--max-steps N] PATH\n"
    "       vektool texts --update FILE.po [--stats] PATH\n"
    "       vektool texts --stats PATH\n"
    "\n"
    "Plays the game as a reader meets it (every wait ended by a click) and writes a gettext template of\n"
    "every text it shows, in reading order and each once, decoded from CP949 to UTF-8: each dialog page\n"
    "as one entry (the texts of its \"add dialog\" lines joined as the page shows them) under the\n"
    "context \"page\", each speaker's name under \"name\", each printed text under \"print\", with\n"
    "\"#: Main.Vek:LINE\" references to the lines that wrote it. Gettext's tools, Poedit and Weblate\n"
    "read the files; the player shows a catalogue's translations (vek --lang xx).\n"
    "\n"
    "Options:\n"
    "  --out FILE.pot   write the template there (standard output without it)\n"
    "  --update FILE.po merge the texts into the catalogue FILE.po as msgmerge does: unchanged texts keep\n"
    "                   their translations, a changed text takes the translation of the nearest old one\n"
    "                   marked fuzzy, texts gone stay as obsolete (#~) entries; a missing FILE.po is\n"
    "                   started, its language taken from its name (lang/en.po: en)\n"
    "  --stats          say how much of the game each catalogue translates, a line each on standard\n"
    "                   output: FILE.po's, or without --update every lang/*.po of the game:\n"
    "                   \"lang/en.po: 14 of 15 texts translated (93%), 1 fuzzy, 0 untranslated\"\n"
    "  --max-steps N    stop the run after N steps (default 100000000), as trace does\n"
    "\n"
    "Exit status: 0 when the texts were written; 1 when a file could not be read or written; 2 for a\n"
    "usage error or an unreadable PATH; 3 when the run was stopped after --max-steps steps (the texts\n"
    "met until then are written).\n";

namespace {

// The template as the run finds it: each text once, at its first place, with every line it came from.
class TTextCollector {
 public:
  explicit TTextCollector(std::string ScriptName) : ScriptName(std::move(ScriptName)) {}

  void Add(std::string_view Context, std::string Id, const std::vector<int32_t>& Lines,
           const std::string& Comment = {}) {
    // An empty Id has nothing to translate; a page without a speaker sends one for its name.
    if (Id.empty()) return;
    std::string Key(Context);
    // The separator gettext itself puts between context and text. It keeps equal words apart when
    // they occur both as a speaker's name and as a printed text.
    Key += '\4';
    Key += Id;
    // The size before the push is the position the new entry will get. For a known key emplace
    // changes nothing, and At leads to the entry already there.
    auto [At, New] = Index.emplace(std::move(Key), Catalogue.Entries.size());
    if (New) {
      TPoEntry Entry;
      Entry.HasContext = true;
      Entry.Context = Context;
      Entry.Id = std::move(Id);
      // One empty string stands for a translation still to be made.
      Entry.Strings.emplace_back();
      if (!Comment.empty()) Entry.ExtractedComments.push_back(Comment);
      Catalogue.Entries.push_back(std::move(Entry));
    }
    // Taken only after the push, which may move the entries in memory and leave an earlier
    // reference dangling.
    TPoEntry& Entry = Catalogue.Entries[At->second];
    for (const int32_t Line : Lines) {
      const std::string Reference = ScriptName + ":" + std::to_string(Line);
      if (Line > 0 &&
          std::find(Entry.References.begin(), Entry.References.end(), Reference) == Entry.References.end())
        Entry.References.push_back(Reference);
    }
  }

  TPoCatalogue Catalogue;

 private:
  std::string ScriptName;
  // From context, separator and text to the position in Catalogue.Entries. The positions hold as
  // long as entries are only appended, never removed or reordered.
  std::map<std::string, size_t> Index;
};

// The time now as a catalogue's header gives it.
std::string Now() {
  const std::time_t Time = std::time(nullptr);
  std::tm Parts{};
  // UTC, so that the fixed "+0000" in the format is true. The result has 21 characters and fits
  // Text with its terminator.
  gmtime_r(&Time, &Parts);
  char Text[32];
  std::strftime(Text, sizeof Text, "%Y-%m-%d %H:%M+0000", &Parts);
  return Text;
}

// The header of a new template or catalogue; Language empty for the template.
TPoEntry Header(const std::string& Title, const std::string& Language) {
  // Id stays empty, which is how a PO file marks its header; the fields go into the translation
  // string, each ended by a line break.
  TPoEntry Entry;
  Entry.TranslatorComments.push_back(" Texts of " + Title + (Language.empty() ? "" : ", in " + Language) +
                                     ", as vektool texts found them.");
  // A template's header is marked fuzzy, as xgettext does, because its date and language are still
  // to be filled in.
  if (Language.empty()) Entry.Flags.push_back("fuzzy");
  Entry.Strings.push_back("Project-Id-Version: " + Title +
                          "\n"
                          "Report-Msgid-Bugs-To: \n"
                          "PO-Revision-Date: " +
                          (Language.empty() ? std::string("YEAR-MO-DA HO:MI+ZONE") : Now()) +
                          "\n"
                          "Last-Translator: \n"
                          "Language-Team: \n"
                          "Language: " +
                          Language +
                          "\n"
                          "MIME-Version: 1.0\n"
                          "Content-Type: text/plain; charset=UTF-8\n"
                          "Content-Transfer-Encoding: 8bit\n");
  return Entry;
}

// Plays the game in the current folder, collecting its texts. Status: 0, or ExitStepLimit when the run
// was stopped (said on standard error); a fault that ends the run is said, and what was met stays.
TPoCatalogue CollectTexts(const std::string& ScriptName, const std::string& Title, int64_t MaxSteps,
                          int& Status) {
  THeadlessWindow Headless;
  TPlayer& Player = Headless.Player;
  TVEK& Engine = *Player.Host().ScriptEngine;
  TTextCollector Texts(ScriptName);
  // The header goes in directly, ahead of the texts and unknown to the collector's index, so it
  // stays the first entry and Add cannot touch it.
  Texts.Catalogue.Entries.push_back(Header(Title, ""));
  // The "add dialog" lines since the last "display dialog". NameLine, by contrast, is kept from
  // page to page until another "add name" replaces it.
  std::vector<int32_t> DialogLines;
  int32_t NameLine = 0;
  // The hook notes the texts before HostCommand carries the command out, so at "display dialog"
  // the name and dialog are as the earlier commands left them. It must pass on HostCommand's
  // result, or the game would not run as it does for a reader.
  Engine.OnCommand = [&](TExcuteCommandParam& Param) {
    // A command number outside the table gets an empty name, which matches no branch, and still
    // goes on to HostCommand.
    const bool Known = Param.Command >= 0 && static_cast<size_t>(Param.Command) < Engine.CommandNames.size();
    const std::string_view Name = Known ? std::string_view(Engine.CommandNames[Param.Command]) : "";
    const int32_t Line = FileLineNumber(Engine);
    if (Name == "add name") {
      NameLine = Line;
    } else if (Name == "add dialog") {
      DialogLines.push_back(Line);
    } else if (Name == "print") {
      Texts.Add(TextContext::Printed, TextId(Param.Texts[3]), {Line});
    } else if (Name == "display dialog") {
      const std::string Speaker = TextId(Player.Host().DialogName);
      Texts.Add(TextContext::Name, Speaker, {NameLine});
      Texts.Add(TextContext::Page, PageId(Player.Host().DialogText), DialogLines,
                Speaker.empty() ? std::string() : "name: " + Speaker);
      // Without this the next page would also refer to this page's lines.
      DialogLines.clear();
    }
    return HostCommand(Player.Host(), Param);
  };
  TStepBudget Budget(Headless.Window, MaxSteps);
  Status = 0;
  try {
    Engine.LoadScript(ScriptName);
    Engine.ResetScript();
    // Halted is tested before the budget, so a script that halts on the very step that spends it
    // still ends with status 0.
    while (!Engine.Halted) {
      if (Budget.Spent()) {
        std::fprintf(stderr, "vektool texts: %s\n", Budget.Message().c_str());
        Status = ExitStepLimit;
        break;
      }
      Engine.StepLine();
      Budget.Count();
    }
  } catch (const TProcessExit&) {
    // "halt program": the reader has met every text.
  } catch (const std::exception& Fault) {
    std::fprintf(stderr, "vektool texts: %s\n", Printable(FaultAtStatement(Engine, Fault).what()).c_str());
  }
  // The move is spelled out because a member of a local object is not moved by a plain return; the
  // whole catalogue would be copied.
  return std::move(Texts.Catalogue);
}

// Writes Bytes over Path whole or not at all: a new file beside it, then renamed over it.
bool Replace(const std::filesystem::path& Path, const std::string& Bytes) {
  std::filesystem::path Temporary = Path;
  // Beside Path, so the rename stays within one file system; the process number keeps two runs
  // from sharing a temporary file.
  Temporary += ".new-" + std::to_string(::getpid());
  if (!WriteNew(Temporary, Bytes, std::filesystem::perms(0644))) {
    // Kept before the clean-up below, which may change errno.
    const int Error = errno;
    std::error_code Ignored;
    std::filesystem::remove(Temporary, Ignored);
    std::fprintf(stderr, "vektool texts: cannot write %s: %s\n", Printable(Path.string()).c_str(),
                 std::strerror(Error));
    return false;
  }
  std::error_code Failure;
  std::filesystem::rename(Temporary, Path, Failure);
  if (!Failure) return true;
  std::filesystem::remove(Temporary, Failure);
  std::fprintf(stderr, "vektool texts: cannot write %s: %s\n", Printable(Path.string()).c_str(),
               Failure.message().c_str());
  return false;
}

std::string StatsLine(const std::string& Name, const TPoStats& Stats) {
  const size_t Total = Stats.Total();
  // Whole percents, rounded down: 14 of 15 is 1400 / 15 = 93. A game without texts counts as 100,
  // which also avoids dividing by zero.
  const size_t Percent = Total == 0 ? 100 : Stats.Translated * 100 / Total;
  return Name + ": " + std::to_string(Stats.Translated) + " of " + std::to_string(Total) +
         " texts translated (" + std::to_string(Percent) + "%), " + std::to_string(Stats.Fuzzy) + " fuzzy, " +
         std::to_string(Stats.Untranslated) + " untranslated";
}

// The language a catalogue's file name gives: "lang/pt_BR.po" gives "pt_BR".
std::string LanguageOfFile(const std::filesystem::path& Path) { return Path.stem().string(); }

}  // namespace

// With both --update and --stats only the merged catalogue is counted; the game's other catalogues
// are looked at for --stats alone.
int TextsMain(int ArgCount, char** Args) {
  TArguments Arguments;
  int Status = 0;
  if (!ReadArguments("texts", TextsHelp, ArgCount, Args, {"--stats"}, {"--out", "--update", "--max-steps"},
                     Arguments, Status))
    return Status;
  int64_t MaxSteps = DefaultMaxSteps;
  if (Arguments.Values.contains("--max-steps") && !ReadCount(Arguments.Values["--max-steps"], MaxSteps)) {
    std::fprintf(stderr, "vektool texts: --max-steps needs a positive number, not '%s'\n",
                 Printable(Arguments.Values["--max-steps"]).c_str());
    return ExitUsage;
  }
  const bool Stats = Arguments.Flags.contains("--stats");
  const bool Updating = Arguments.Values.contains("--update");
  if (Updating && Arguments.Values.contains("--out")) {
    std::fprintf(stderr, "vektool texts: --out and --update do not go together\n\n%s", TextsHelp);
    return ExitUsage;
  }
  // Paths given are the caller's; the run happens in the game's folder.
  std::error_code Failure;
  // At most one of the two absolute calls runs, as --out with --update was refused above, so the
  // single check of Failure serves both.
  const std::filesystem::path Out =
      Arguments.Values.contains("--out") ? std::filesystem::absolute(Arguments.Values["--out"], Failure) : "";
  // The name as typed is kept for the counts line, while Update is the path that still holds after
  // the change of folder.
  const std::string UpdateName = Updating ? Arguments.Values["--update"] : "";
  const std::filesystem::path Update = Updating ? std::filesystem::absolute(UpdateName, Failure) : "";
  if (Failure) {
    std::fprintf(stderr, "vektool texts: %s\n", Failure.message().c_str());
    return 1;
  }
  std::string ScriptName;
  if (!EnterGameOrSay(Arguments.Path, ScriptName)) return ExitUsage;
  const std::filesystem::path Game = std::filesystem::current_path(Failure);
  const std::string Title = Game.filename().string();

  int RunStatus = 0;
  const TPoCatalogue Template = CollectTexts(ScriptName, Title, MaxSteps, RunStatus);
  std::vector<std::pair<std::string, TPoCatalogue>> Counted;
  if (Updating) {
    TPoCatalogue Old;
    std::error_code Missing;
    if (std::filesystem::exists(std::filesystem::symlink_status(Update, Missing))) {
      try {
        Old = ReadPoFile(Update);
      } catch (const TPoError& Fault) {
        std::fprintf(stderr, "vektool texts: %s\n", Printable(Fault.what()).c_str());
        return 1;
      }
    } else {
      // A new catalogue starts as a header alone, and the merge brings in the texts; for
      // lang/en.po the header's language is "en".
      Old.Entries.push_back(Header(Title, LanguageOfFile(Update)));
    }
    TPoCatalogue Merged = MergePo(Old, Template);
    if (!Replace(Update, WritePo(Merged))) return 1;
    const std::string Line = StatsLine(UpdateName, CountTranslated(Merged, Template));
    // Standard output carries the line only when --stats asked for it; otherwise it is a message
    // on standard error.
    std::fprintf(Stats ? stdout : stderr, "%s\n", Line.c_str());
    return RunStatus;
  }
  if (Stats) {
    std::vector<std::filesystem::path> Files;
    // With an error code given, a missing lang folder yields no items instead of throwing, and the
    // message below is said.
    for (const auto& Item : std::filesystem::directory_iterator(Game / "lang", Failure))
      if (Item.path().extension() == ".po") Files.push_back(Item.path());
    // A directory lists its files in no fixed order; sorting keeps the output the same from run to
    // run.
    std::sort(Files.begin(), Files.end());
    if (Files.empty()) std::fprintf(stderr, "vektool texts: the game has no lang/*.po catalogue\n");
    int Result = RunStatus;
    for (const std::filesystem::path& File : Files) {
      try {
        const std::string Line =
            StatsLine("lang/" + File.filename().string(), CountTranslated(ReadPoFile(File), Template));
        std::printf("%s\n", Printable(Line).c_str());
      } catch (const TPoError& Fault) {
        std::fprintf(stderr, "vektool texts: %s\n", Printable(Fault.what()).c_str());
        // A catalogue that cannot be read does not stop the others from being counted, but its 1
        // takes the place of the run's own status.
        Result = 1;
      }
    }
    return Result;
  }
  const std::string Bytes = WritePo(Template);
  if (!Out.empty()) {
    if (!Replace(Out, Bytes)) return 1;
  } else {
    std::fwrite(Bytes.data(), 1, Bytes.size(), stdout);
  }
  // After a run stopped by the step limit this is ExitStepLimit, although the template of the
  // texts met so far has been written.
  return RunStatus;
}
