// `vektool check`: loads a script and reports the mistakes that the player passes over without a word.
#include "tools/vektool/Check.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Faults.h"
#include "base/Printable.h"
#include "engine/Syntax.h"
#include "engine/VEKUnit.h"
#include "host/VEKMain.h"
#include "text/ScriptText.h"
#include "tools/vektool/AuthorWords.h"
#include "tools/vektool/CheckFlow.h"
#include "tools/vektool/CheckRules.h"
#include "tools/vektool/CheckTexts.h"
#include "tools/vektool/CheckWriting.h"
#include "tools/vektool/Json.h"
#include "tools/vektool/Tool.h"

// Checks one script and prints what it finds. CheckMain reads the arguments, enters the game's
// folder and calls CheckGame, which loads the script with hooks that collect the loader's messages
// and the converted text, runs the rules over the result and sorts their findings by line.
// WriteText or WriteJson then puts them on standard output, and whether there are any decides the
// exit status. The hooks must be set before LoadScript and the rules run after it, since the rules
// read what the hooks gathered.
const char* const CheckHelp =
    "usage: vektool check [--json] PATH\n"
    "\n"
    "Loads the script as the player does, without running it, and reports what the player would pass\n"
    "over without a word, one finding a line, sorted by line:\n"
    "\n"
    "  FILE:LINE: SEVERITY: MESSAGE[; HINT]\n"
    "\n"
    "SEVERITY is \"error\" for what ends the player's run, \"note\" for a file the player converts before\n"
    "reading it or finds under a mangled name, and \"warning\" for the rest. MESSAGE and HINT are in the\n"
    "author's language, as the locale asks (LANG=ko_KR.UTF-8: Korean), where the catalogue has them.\n"
    "\n"
    "FILE is PATH as given (PATH/Main.Vek for a game folder); LINE is a line of the script file, and the\n"
    "lines that a counted loop makes count as its \"for\" line. The kinds of finding:\n"
    "\n"
    "  loader               a message of the loader (too many lines, labels, persons or definitions, a\n"
    "                       bad \"for\" line) with its detail; the line is dropped\n"
    "  missing-label        a goto or gosub whose label does not exist\n"
    "  unknown-command      a command name the player does not know, also inside a bracket\n"
    "  unknown-condition    an \"if\" line whose condition is unknown or has no argument list: it is false\n"
    "  argument-count       a command or condition given more or fewer arguments than it takes: the\n"
    "                       missing ones are empty texts and 0, the extra ones are not read\n"
    "  not-a-condition      a line that looks like an \"if\" or \"else\" line but is none\n"
    "  unbracketed-command  a host command written in a value without brackets: it is read as a number\n"
    "  undeclared-variable  an assignment to a name no \"variable\" line declares: nothing is assigned\n"
    "  bad-assignment       an assignment without a blank on each side of \"=\", whose bytes the player "
    "drops\n"
    "  no-effect            a line, or a bracket, without a command name or an argument list: it does\n"
    "                       nothing (a bracket's value is then 0)\n"
    "  missing-bitmap       (error) a bitmap file that is not there, even ignoring letter case and\n"
    "                       mangled names: the player's run ends there\n"
    "  bitmap-name-mangled  (note) a bitmap file found only under its name mangled on the way: its\n"
    "                       Hangul decomposed (NFD, from a Mac), or its CP949 bytes read as CP437 or\n"
    "                       Latin-1 (a zip unpacked without its code page); once for each file, with\n"
    "                       the command that renames a file of the game's folder as the script writes it\n"
    "  bitmap-name-ambiguous  a bitmap name that two or more files match alike (in letter case or a\n"
    "                       mangled form): the player takes the first in sorted order\n"
    "  line-cut             a line longer than the 255 bytes that the player keeps\n"
    "  empty-loop           a counted loop without a body\n"
    "  unused-label         a label that no goto, gosub, event or person section leads to\n"
    "  duplicate-label      a label whose name an earlier label has: jumps always reach the earlier one\n"
    "  unused-define        a definition whose name stands nowhere as a whole word\n"
    "  dropped-line         a line after \"Script File Begin\" outside a person section (\"Scription\n"
    "                       Ready\" ... \"Scription End\"), which the loader drops\n"
    "  too-many-variables   a declared name for which the table of 50 variables has no entry left: it\n"
    "                       is not declared\n"
    "  text-converted       (note) the file is UTF-8 or has line feeds alone: the player converts it; the\n"
    "                       hint gives the command that rewrites it as CP949 with CR LF (vektool\n"
    "                       fix-encoding FILE), none while a character has no CP949 form. A file is UTF-8\n"
    "                       when it starts with a byte-order mark, or when it is valid UTF-8 and not\n"
    "                       valid CP949\n"
    "  text-ambiguous       (note) the file's bytes are valid CP949 and valid UTF-8 alike: it is read as\n"
    "                       CP949, as the player always read it; no command is given, and a UTF-8 file\n"
    "                       is read as UTF-8 once it starts with a byte-order mark\n"
    "  lone-line-feed       a line feed without a carriage return in a file with CR LF breaks: it is a\n"
    "                       byte of the line, which takes in the text after it (one finding a line)\n"
    "  unconvertible-character  (error) a character of a UTF-8 file that CP949 lacks: the player stops\n"
    "                       (the first ten are listed, the last of them with the count of the rest)\n"
    "  odd-indent           indentation that is not a multiple of three blanks\n"
    "  tab-indent           a tab in the indentation, which counts toward no level\n"
    "  comment-after-statement  \"//\" after a statement: the comment is part of the statement. An error\n"
    "                       where the player computes it in a value (an assignment's, a \"for\" line's, an\n"
    "                       argument's), \"//\" dividing by its words, which are 0 unless they hold a "
    "digit,\n"
    "                       a variable's or a definition's name: the run ends with \"Division by zero\"\n"
    "  joined-text          a quoted text joined with \"+\" to a value: texts are not joined\n"
    "  define-in-text       a definition's name inside a quoted text, where it is replaced too\n"
    "  dialog-overflow      a page whose wrapped dialog needs more lines than its dialog area holds, in\n"
    "                       the player's font (with the area last set by constants; jumps not followed)\n"
    "  unclosed-quote       a double quote that nothing closes: the text runs to the end of the line\n"
    "  unclosed-bracket     a \"[\" that no \"]\" closes: its statement does not run\n"
    "  unopened-bracket     a \"]\" that closes no \"[\"\n"
    "  variable-as-text     a declared variable's name where print, add name or add dialog takes a\n"
    "                       text: the name is shown, not the value\n"
    "  fall-into-sub        a subroutine that the run goes on into without a gosub, from the main\n"
    "                       script (from its first line, with no gosub waiting); the message names the\n"
    "                       line it comes from\n"
    "  return-without-gosub  a \"return\" that the run can reach so: the player then starts the script\n"
    "                       again from its first line\n"
    "\n"
    "The quote and bracket findings give the column (in characters, from 1) in their message. The run's\n"
    "way is followed as the player takes the lines (jumps, gosubs that can return, if and else blocks by\n"
    "indentation, halt script and halt program), both ways at every condition; a line whose bracket jumps\n"
    "is not followed further.\n"
    "\n"
    "Bitmap names are looked up from the game's folder, as the player does; a name is used as written,\n"
    "with \".Bmp\" appended. Hints name the nearest known name when one is close: a command, condition,\n"
    "label, or one of halt script, return, else, goto and gosub.\n"
    "\n"
    "Options:\n"
    "  --json   print one JSON object on one line instead:\n"
    "             {\"file\": FILE, \"findings\": [{\"line\": N, \"kind\": KIND, \"severity\": SEVERITY,\n"
    "              \"message\": TEXT, \"hint\": TEXT}, ...]}\n"
    "           \"hint\" is present only when there is one, \"column\" (after \"line\") only for the\n"
    "           findings that point into the line, \"found\" (the file's path from the game's folder)\n"
    "           and \"form\" (\"letter-case\", \"nfd\", \"cp437\" or \"latin1\") only for the bitmap-name\n"
    "           findings, after \"hint\". A loader finding's \"message\" is the loader's own words, as\n"
    "           ever, and \"message_english\" (after \"form\") says it in English. When the locale (LANG,\n"
    "           LC_MESSAGES, LC_ALL) asks for a language of the catalogues other than English,\n"
    "           \"message_localized\" and, with a hint, \"hint_localized\" come last: the same in that\n"
    "           language (English where there is no translation); \"message\" and \"hint\" stay as they "
    "are.\n"
    "\n"
    "When nothing is found, one line on standard error says so:\n"
    "  FILE: no problems (N lines, M labels, K bitmaps)\n"
    "\n"
    "All text is UTF-8, script text decoded from CP949. Exit status: 0 when nothing was found, 1 when\n"
    "something was (a note included), 2 for a usage error or an unreadable PATH (no Main.Vek in any letter\n"
    "case in a folder).\n";
namespace {

// The findings as FILE:LINE: SEVERITY: MESSAGE[; HINT] lines on standard output, a script's control
// characters in them escaped.
void WriteText(const std::string& File, const std::vector<TFinding>& Findings) {
  TOutput Out(stdout);
  for (const TFinding& Each : Findings) {
    // The hint in the author's language decides whether the line has a second part: message "M"
    // with hint "H" gives "M; H", and with an empty hint just "M", without a trailing semicolon.
    const std::string& Hint = Each.HintForAuthor();
    Out.Write(DiagnosticLine(File, Each.Line, SeverityOf(Each),
                             Hint.empty() ? Each.MessageForAuthor() : Each.MessageForAuthor() + "; " + Hint));
    Out.Put('\n');
  }
}

// The findings as one JSON object on one line of standard output.
void WriteJson(const std::string& File, const std::vector<TFinding>& Findings) {
  // An author who reads another language than English gets each finding in it too.
  const bool Localized = !AuthorLanguage().empty();
  TOutput Out(stdout);
  // The writer puts its output through Out, so Out is declared first and outlives it.
  TJsonWriter Json(Out);
  Json.BeginObject();
  Json.Key("file");
  Json.Utf8String(File);
  Json.Key("findings");
  Json.BeginArray();
  for (const TFinding& Each : Findings) {
    Json.BeginObject();
    Json.Key("line");
    Json.Int(Each.Line);
    // Columns count from 1, so 0 stands for a finding about the whole line, and the key is left
    // out rather than written as 0.
    if (Each.Column > 0) {
      Json.Key("column");
      Json.Int(Each.Column);
    }
    Json.Key("kind");
    Json.Utf8String(Each.Kind);
    Json.Key("severity");
    Json.Utf8String(SeverityOf(Each));
    Json.Key("message");
    // JsonMessage is set where the JSON text must differ from the English one, as for the loader's
    // own words. It then takes the "message" key, and the English Message moves to
    // "message_english" further down. The two tests on JsonMessage belong together: changing one
    // alone would lose a text or write it twice.
    Json.Utf8String(Each.JsonMessage.empty() ? Each.Message : Each.JsonMessage);
    if (!Each.Hint.empty()) {
      Json.Key("hint");
      Json.Utf8String(Each.Hint);
    }
    // Found alone decides for both keys, so a rule that sets Form without Found gets neither into
    // the output.
    if (!Each.Found.empty()) {
      Json.Key("found");
      Json.Utf8String(Each.Found);
      Json.Key("form");
      Json.Utf8String(Each.Form);
    }
    if (!Each.JsonMessage.empty()) {
      Json.Key("message_english");
      Json.Utf8String(Each.Message);
    }
    // These keys come after all the others, so the keys before them keep their names, order and
    // English content whatever the locale is.
    if (Localized) {
      Json.Key("message_localized");
      Json.Utf8String(Each.MessageForAuthor());
      // Tests the English Hint, as the "hint" key above does, so that "hint_localized" appears
      // exactly when "hint" does.
      if (!Each.Hint.empty()) {
        Json.Key("hint_localized");
        Json.Utf8String(Each.HintForAuthor());
      }
    }
    Json.EndObject();
  }
  Json.EndArray();
  Json.EndObject();
  Json.EndLine();
}

}  // namespace

// Loads the script into a new engine and gathers the findings of four rule sets, then returns them
// with the counts and the engine itself. The game's folder must be the current one already, as
// ScriptName is looked up there. DisplayName is not used for loading; it only goes to
// CheckWriting. No fault is caught here, so one thrown while loading or checking reaches the
// caller and no partial result is returned.
TCheckResult CheckGame(const std::string& ScriptName, const std::string& DisplayName,
                       const std::string* Buffer) {
  TCheckResult Result;
  Result.Engine = CreateHostEngine();
  TVEK& Engine = *Result.Engine;
  TLoaderMessages Messages;
  // The line number is taken at the moment of the message, because ReadingLine moves on as the
  // loader reads; asked for after the load, it would no longer tell which line each message was
  // about.
  Engine.ErrorObserver = [&Messages, &Engine](const std::string& Message, const std::string& Detail) {
    Messages.Add(Engine.Facts.ReadingLine, Message, Detail);
  };
  // The rules read the text as the loader read it, after the player's conversion of the file.
  TScriptTextReport TextReport;
  std::string FileText;
  // Runs inside LoadScript, on the bytes before the loader splits them into lines. What it leaves
  // in Data is what gets loaded.
  Engine.TextStep = [&TextReport, &FileText, Buffer](const std::string&, std::string& Data) {
    // An editor's text replaces the file's bytes before the conversion, so it is converted and
    // reported on just as a file would be. It is cut at the first end-of-input mark; with no mark,
    // find gives npos and substr takes the whole buffer.
    if (Buffer != nullptr) Data = Buffer->substr(0, Buffer->find(EndOfInput));
    TextReport = MakeScriptText(Data);
    // Copied after MakeScriptText has changed Data in place. A copy taken earlier would still hold
    // UTF-8 or bare line feeds, and the rules would see other text than the loader did.
    FileText = Data;
  };
  std::vector<TFinding>& Findings = Result.Findings;
  Engine.LoadScript(ScriptName);
  // The observer refers to Messages, which ends with this call, while the engine lives on in
  // Result. It is dropped here so that a later message from the engine can't reach a list that is
  // gone.
  Engine.ErrorObserver = nullptr;
  // This assignment replaces the whole list, so it has to come before the loops that append to it.
  Findings = CheckScript(Engine, FileText, Messages);
  // CheckWriting alone also gets the conversion report and the display name, for findings about
  // the file's encoding and for the commands in their hints.
  for (TFinding& Each : CheckWriting(Engine, FileText, TextReport, DisplayName))
    Findings.push_back(std::move(Each));
  for (TFinding& Each : CheckTexts(Engine, FileText)) Findings.push_back(std::move(Each));
  for (TFinding& Each : CheckFlow(Engine)) Findings.push_back(std::move(Each));
  Result.Counts = CountScript(Engine, FileText);
  std::stable_sort(Findings.begin(), Findings.end(),
                   [](const TFinding& A, const TFinding& B) { return A.Line < B.Line; });
  return Result;
}

// `vektool check [--json] PATH`: 0 when nothing was found, 1 when something was, 2 for a usage error.
int CheckMain(int ArgCount, char** Args) {
  TArguments Arguments;
  int Status = 0;
  // A false result means the command ends here, with the exit status that ReadArguments left in
  // Status.
  if (!ReadArguments("check", CheckHelp, ArgCount, Args, {"--json"}, {}, Arguments, Status)) return Status;
  const std::string& Path = Arguments.Path;
  const bool AsJson = Arguments.Flags.contains("--json");
  // The name shown is the one the user typed, before EnterGame moves into the game's folder.
  std::error_code Failure;
  // Must be asked before the folder is entered, since a relative Path would then be looked up from
  // the wrong place. The form with an error code doesn't throw: a path that can't be examined
  // counts as no folder.
  const bool IsFolder = std::filesystem::is_directory(Path, Failure);
  std::string ScriptName;
  if (!EnterGameOrSay(Path, ScriptName)) return ExitUsage;
  // For a folder "games/demo" whose script is "Main.Vek" this gives "games/demo/Main.Vek"; a path
  // to a file stays as typed. It serves for display and hints, while the script is loaded by
  // ScriptName.
  const std::string DisplayName = IsFolder ? (std::filesystem::path(Path) / ScriptName).string() : Path;

  // Declared outside the try block because the findings and counts are read after it, through
  // references into this object.
  TCheckResult Result;
  try {
    Result = CheckGame(ScriptName, DisplayName);
  } catch (const std::exception& Fault) {
    // Nothing has been written to standard output by this function yet, so a program reading the
    // JSON gets no half-finished object, only the message on standard error and the exit status.
    std::fprintf(stderr, "%s\n", SaidFault(Fault, "vektool check: " + Path).c_str());
    return ExitUsage;
  }
  const std::vector<TFinding>& Findings = Result.Findings;
  const TScriptCounts& Counts = Result.Counts;

  if (AsJson) {
    // Written even when the list is empty: a program that asked for JSON then gets an object with
    // an empty "findings" array, while the text form prints nothing.
    WriteJson(DisplayName, Findings);
  } else {
    WriteText(DisplayName, Findings);
  }
  // On standard error, so that what reads the findings from standard output sees nothing for a clean script.
  if (Findings.empty()) {
    // Adds the plural "s" for every number but 1: "0 labels", "1 label", "2 labels". It suits only
    // words that take a plain "s".
    const auto Count = [](int32_t N, const char* What) {
      return std::to_string(N) + " " + What + (N == 1 ? "" : "s");
    };
    std::fprintf(stderr, "%s: no problems (%s, %s, %s)\n", Printable(DisplayName).c_str(),
                 Count(Counts.Lines, "line").c_str(), Count(Counts.Labels, "label").c_str(),
                 Count(Counts.Bitmaps, "bitmap").c_str());
  }
  // Severity plays no part here: a single note, such as one about a converted file, gives 1 just
  // as an error does.
  return Findings.empty() ? 0 : 1;
}
