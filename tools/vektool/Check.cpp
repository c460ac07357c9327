// `vektool check`: loads a script and reports the mistakes that the player passes over without a word.
#include "tools/vektool/Check.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Syntax.h"
#include "engine/VEKUnit.h"
#include "host/VEKMain.h"
#include "tools/vektool/CheckRules.h"
#include "tools/vektool/Json.h"
#include "tools/vektool/Tool.h"

const char* const CheckHelp =
    "usage: vektool check [--json] PATH\n"
    "\n"
    "Loads the script as the player does, without running it, and reports what the player would pass\n"
    "over without a word, one finding a line, sorted by line:\n"
    "\n"
    "  FILE:LINE: warning: MESSAGE[; HINT]\n"
    "\n"
    "FILE is PATH as given (PATH/Main.Vek for a game folder); LINE is a line of the script file, and the\n"
    "lines that a counted loop makes count as its \"for\" line. The kinds of finding:\n"
    "\n"
    "  loader               a message of the loader (too many lines, labels, persons or definitions, a\n"
    "                       bad \"for\" line) with its detail; the line is dropped\n"
    "  missing-label        a goto or gosub whose label does not exist\n"
    "  unknown-command      a command name the player does not know, also inside a bracket\n"
    "  unknown-condition    an \"if\" line whose condition is unknown or has no argument list: it is false\n"
    "  not-a-condition      a line that looks like an \"if\" or \"else\" line but is none\n"
    "  unbracketed-command  a host command written in a value without brackets: it is read as a number\n"
    "  undeclared-variable  an assignment to a name no \"variable\" line declares: nothing is assigned\n"
    "  bad-assignment       an assignment without a blank on each side of \"=\", whose bytes the player "
    "drops\n"
    "  no-effect            a line, or a bracket, without a command name or an argument list: it does\n"
    "                       nothing (a bracket's value is then 0)\n"
    "  missing-bitmap       a bitmap file that is not there, even ignoring letter case\n"
    "  line-cut             a line longer than the 255 bytes that the player keeps\n"
    "  empty-loop           a counted loop without a body\n"
    "  unused-label         a label that no goto, gosub, event or person section leads to\n"
    "  duplicate-label      a label whose name an earlier label has: jumps always reach the earlier one\n"
    "  unused-define        a definition whose name stands nowhere as a whole word\n"
    "  dropped-line         a line after \"Script File Begin\" outside a person section (\"Scription\n"
    "                       Ready\" ... \"Scription End\"), which the loader drops\n"
    "  too-many-variables   a declared name for which the table of 50 variables has no entry left: it\n"
    "                       is not declared\n"
    "\n"
    "Bitmap names are looked up from the game's folder, as the player does; a name is used as written,\n"
    "with \".Bmp\" appended. Hints name the nearest known name when one is close (beyond 48 bytes, only\n"
    "a name that differs in case and blanks alone). A loader message about a full table is shown once,\n"
    "with the number of lines it came for.\n"
    "\n"
    "Options:\n"
    "  --json   print one JSON object on one line instead:\n"
    "             {\"file\": FILE, \"findings\": [{\"line\": N, \"kind\": KIND, \"message\": TEXT,\n"
    "              \"hint\": TEXT}, ...]}\n"
    "           \"hint\" is present only when there is one.\n"
    "\n"
    "All text is UTF-8, script text decoded from CP949. Exit status: 0 when nothing was found, 1 when\n"
    "something was, 2 for a usage error or an unreadable PATH.\n";
namespace {

// The findings as FILE:LINE: warning: MESSAGE[; HINT] lines on standard output.
void WriteText(const std::string& File, const std::vector<TFinding>& Findings) {
  TOutput Out(stdout);
  for (const TFinding& Each : Findings) {
    Out.Write(File);
    Out.Write(":" + std::to_string(Each.Line) + ": warning: ");
    Out.Write(Each.Message);
    if (!Each.Hint.empty()) Out.Write("; " + Each.Hint);
    Out.Put('\n');
  }
}

// The findings as one JSON object on one line of standard output.
void WriteJson(const std::string& File, const std::vector<TFinding>& Findings) {
  TOutput Out(stdout);
  TJsonWriter Json(Out);
  Json.Raw("{");
  Json.Key("file");
  Json.Utf8String(File);
  Json.Raw(", ");
  Json.Key("findings");
  Json.Raw("[");
  for (size_t I = 0; I < Findings.size(); ++I) {
    const TFinding& Each = Findings[I];
    Json.Raw(I > 0 ? ", {" : "{");
    Json.Key("line");
    Json.Int(Each.Line);
    Json.Raw(", ");
    Json.Key("kind");
    Json.Utf8String(Each.Kind);
    Json.Raw(", ");
    Json.Key("message");
    Json.Utf8String(Each.Message);
    if (!Each.Hint.empty()) {
      Json.Raw(", ");
      Json.Key("hint");
      Json.Utf8String(Each.Hint);
    }
    Json.Raw("}");
  }
  Json.Raw("]}");
  Json.EndLine();
}

}  // namespace

// `vektool check [--json] PATH`: 0 when nothing was found, 1 when something was, 2 for a usage error.
int CheckMain(int ArgCount, char** Args) {
  TArguments Arguments;
  int Status = 0;
  if (!ReadArguments("check", CheckHelp, ArgCount, Args, {"--json"}, {}, Arguments, Status)) return Status;
  const std::string& Path = Arguments.Path;
  const bool AsJson = Arguments.Flags.contains("--json");
  // The name shown is the one the user typed, before EnterGame moves into the game's folder.
  std::error_code Failure;
  const std::string DisplayName = std::filesystem::is_directory(Path, Failure)
                                      ? (std::filesystem::path(Path) / "Main.Vek").string()
                                      : Path;
  std::string ScriptName;
  if (!EnterGameOrSay(Path, ScriptName)) return ExitUsage;

  InitializeVEKMain();
  TVEK& Engine = *ScriptEngine;
  TLoaderMessages Messages;
  Engine.ErrorObserver = [&Messages, &Engine](const std::string& Message, const std::string& Detail) {
    Messages.Add(Engine.Facts.ReadingLine, Message, Detail);
  };
  std::vector<TFinding> Findings;
  try {
    Engine.LoadScript(ScriptName);
    Engine.ErrorObserver = nullptr;
    std::string FileText;
    ReadScriptFile(ScriptName, FileText);
    Findings = CheckScript(Engine, FileText, Messages);
  } catch (const std::exception& Fault) {
    std::fprintf(stderr, "vektool check: %s: %s\n", Path.c_str(), Fault.what());
    FinalizeVEKMain();
    return ExitUsage;
  }
  FinalizeVEKMain();

  if (AsJson) {
    WriteJson(DisplayName, Findings);
  } else {
    WriteText(DisplayName, Findings);
  }
  return Findings.empty() ? 0 : 1;
}
