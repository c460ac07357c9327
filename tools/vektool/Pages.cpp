// `vektool pages`: what each page of a game reads and draws first, in reading order, as the page that plays
// a published game fetches ahead of the reader.
#include "tools/vektool/Pages.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/Faults.h"
#include "base/Printable.h"
#include "base/Utf8.h"
#include "graphics/ReadWatch.h"
#include "host/ScriptFile.h"
#include "tools/vektool/Headless.h"
#include "tools/vektool/PackFiles.h"
#include "tools/vektool/Tool.h"

// Runs a script without a window and notes, page by page, the files and characters it needs for
// the first time, then prints them as JSON. ReadPages makes a TPageWatch the current read watch
// and steps the engine; reads and drawn text reach the watch's hooks and land on its last page.
// Each wait for input opens a new page and posts the click that lets the run go on. The watch's
// sets span the whole run, so a page lists only what no earlier page needed.
const char* const PagesHelp =
    "usage: vektool pages [--max-steps N] PATH\n"
    "\n"
    "Runs the game as the player does, on an in-memory picture, every wait for input ended by a left\n"
    "click, and prints one JSON object: for each page in reading order (what comes before the first wait\n"
    "for input is the first page, and each wait begins the next), the files it reads first and the\n"
    "characters of its text that no page before drew, regular and bold apart:\n"
    "\n"
    "  {\"Pages\":[{\"Files\":[\"Sky.Bmp\", ...],\"Text\":[{\"Text\":\"...\",\"Bold\":true}, ...]}, ...],\n"
    "   \"Ended\":true}\n"
    "\n"
    "File names are relative to the game's folder, \"/\"-separated, as the player found them; a file read\n"
    "again is named at its first page only. \"Ended\" is false when the run did not reach the script's\n"
    "end: stopped after --max-steps steps (default 100000000; a wait or a picture counts 2000), cut after\n"
    "10000 pages, or ended by a fault (said on standard error). `vektool pack` puts this listing in the\n"
    "page it writes, which fetches the files and font slices of the pages ahead of the reader.\n"
    "\n"
    "Exit status: 0 when the listing was printed, 2 for a usage error or an unreadable PATH.\n";

namespace {

namespace fs = std::filesystem;

constexpr size_t PageLimit = 10000;

// Thrown from the wait hook to leave the run. It is no std::exception, so the handler around the
// stepping loop does not take it for a fault of the statement.
struct TEnoughPages {};

// Notes each file and character at the page where it is first needed.
class TPageWatch final : public TReadWatch {
 public:
  // Starts with one page, so back() is valid for what is read or drawn before the first wait.
  std::vector<TPageNeeds> Pages{1};

  // Names are normalised before they are compared, so "Img/../Sky.Bmp" and "Sky.Bmp" count as one
  // file. The comparison keeps letter case. Relative paths are tested against the current folder,
  // which must be the game's.
  void FileRead(const std::string& Path) override {
    const fs::path Normal = fs::path(Path).lexically_normal();
    std::string Name = Normal.generic_string();
    if (Name.starts_with("./")) Name.erase(0, 2);
    std::error_code Failure;
    // Not the game's, or none at all (the read fails).
    if (Normal.is_absolute() || Name.empty() || Name.starts_with("..") || !fs::is_regular_file(Path, Failure))
      return;
    if (Files.insert(Name).second) Pages.back().Files.push_back(Name);
  }

  // Each face has its own set, so a character seen in regular is listed again when first drawn in
  // bold. If one page draws "aba" and the next "abc" in the same face, they get "ab" and "c".
  void TextDrawn(const std::string& Utf8, bool Bold) override {
    std::set<char32_t>& Seen = Bold ? BoldSeen : RegularSeen;
    std::string& Out = Bold ? Pages.back().Bold : Pages.back().Regular;
    char32_t Code = 0;
    for (size_t I = 0, Length = 0; I < Utf8.size(); I += Length) {
      Length = DecodeUtf8(std::string_view(Utf8).substr(I), Code);
      if (Length == 0) {
        // Steps over one byte that does not decode; with a length of 0 the loop would never
        // advance.
        Length = 1;
        continue;
      }
      if (Code != U' ' && Seen.insert(Code).second) AppendUtf8(Code, Out);
    }
  }

  void NextPage() {
    // Checked before adding: the first page and 9999 waits fill the list, and the 10000th wait
    // throws.
    if (Pages.size() >= PageLimit) throw TEnoughPages{};
    Pages.emplace_back();
  }

 private:
  std::set<std::string> Files;
  std::set<char32_t> RegularSeen, BoldSeen;
};

bool IsEmpty(const TPageNeeds& Page) {
  return Page.Files.empty() && Page.Regular.empty() && Page.Bold.empty();
}

}  // namespace

TReadingPages ReadPages(const std::string& ScriptName, int64_t MaxSteps, const char* Prefix) {
  TPageWatch Watch;
  TReadingPages Read;
  {
    THeadlessWindow Headless(stderr);
    Headless.Window.OnWait = [&Watch](TMemoryWindow& Window) {
      // The page must begin before the click is posted, so that what the click leads to is noted
      // on the new page.
      Watch.NextPage();
      Window.PostMouse(TMouseButton::Left);
    };
    // The watch is a local object behind a shared pointer, so the pointer is cleared below once
    // the handlers are done.
    CurrentReadWatch() = &Watch;
    TVEK& Engine = *Headless.Player.Host().ScriptEngine;
    try {
      Engine.LoadScript(ScriptName);
      Engine.ResetScript();
      TStepBudget Budget(Headless.Window, MaxSteps);
      try {
        while (!Engine.Halted && !Budget.Spent()) {
          Engine.StepLine();
          Budget.Count();
        }
      } catch (const std::exception& Fault) {
        // Only faults while stepping are tied to a statement; one from loading the script goes to
        // the outer handler as it is.
        throw FaultAtStatement(Engine, Fault);
      }
      // A script that halts on the very step that spends the budget still counts as ended.
      Read.Ended = Engine.Halted;
      if (!Read.Ended) std::fprintf(stderr, "%s: %s\n", Prefix, Budget.Message().c_str());
    } catch (const TEnoughPages&) {
      std::fprintf(stderr, "%s: the run was cut after %zu pages\n", Prefix, PageLimit);
    } catch (const TProcessExit&) {
      Read.Ended = true;  // "halt program"
    } catch (const std::exception& Fault) {
      std::fprintf(stderr, "%s\n",
                   SaidFault(Fault, std::string(Prefix) + ": the run ended with a fault").c_str());
    }
    CurrentReadWatch() = nullptr;
  }
  // The wait after the last page's drawing begins a page with nothing in it.
  while (Watch.Pages.size() > 1 && IsEmpty(Watch.Pages.back())) Watch.Pages.pop_back();
  // At least one page remains, even when the run read and drew nothing.
  Read.Pages = std::move(Watch.Pages);
  return Read;
}

std::string PagesJson(const std::vector<TPageNeeds>& Pages) {
  std::string Json = "[";
  for (const TPageNeeds& Page : Pages) {
    // Json already holds "[", so a size above 1 means a page was written and a comma is due.
    Json += Json.size() > 1 ? ",\n{\"Files\":[" : "{\"Files\":[";
    for (size_t I = 0; I < Page.Files.size(); ++I) Json += (I ? "," : "") + JsonString(Page.Files[I]);
    Json += "],\"Text\":[";
    bool Any = false;
    for (const bool Bold : {false, true}) {
      const std::string& Characters = Bold ? Page.Bold : Page.Regular;
      // A face without new characters gets no entry, so "Text" may be an empty array.
      if (Characters.empty()) continue;
      Json += std::string(Any ? "," : "") + "{\"Text\":" + JsonString(Characters) +
              ",\"Bold\":" + (Bold ? "true" : "false") + "}";
      Any = true;
    }
    Json += "]}";
  }
  return Json + "]";
}

// `vektool pages [--max-steps N] PATH`.
int PagesMain(int ArgCount, char** Args) {
  TArguments Arguments;
  int Status = 0;
  if (!ReadArguments("pages", PagesHelp, ArgCount, Args, {}, {"--max-steps"}, Arguments, Status))
    return Status;
  int64_t MaxSteps = DefaultMaxSteps;
  if (Arguments.Values.contains("--max-steps") && !ReadCount(Arguments.Values["--max-steps"], MaxSteps)) {
    std::fprintf(stderr, "vektool pages: --max-steps needs a positive count\n");
    return ExitUsage;
  }
  std::string ScriptName;
  // Must come before ReadPages, which loads the script from the current folder.
  if (!EnterGameOrSay(Arguments.Path, ScriptName)) return ExitUsage;
  const TReadingPages Read = ReadPages(ScriptName, MaxSteps, "vektool pages");
  // A run that was cut or faulted still prints its pages and exits with 0; only "Ended" tells it
  // apart here.
  const std::string Listing =
      "{\"Pages\":" + PagesJson(Read.Pages) + ",\n\"Ended\":" + (Read.Ended ? "true" : "false") + "}\n";
  std::fwrite(Listing.data(), 1, Listing.size(), stdout);
  return 0;
}
