// Finding the game's script, making its text readable, and placing faults at their file line.
#include "host/ScriptFile.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "base/Diagnostic.h"
#include "base/Faults.h"
#include "engine/VEKUnit.h"
#include "text/FileNames.h"
#include "text/ScriptText.h"

namespace {

// The working directory, the game's folder, for a message; Gone tells that it was deleted while playing,
// when only the kernel still knows where it was.
std::string WorkingFolder(bool& Gone) {
  std::error_code Failure;
  const std::filesystem::path Folder = std::filesystem::current_path(Failure);
  Gone = Failure.value() == ENOENT;
  if (!Gone) return Folder.string();
  std::string Where = std::filesystem::read_symlink("/proc/self/cwd", Failure).string();
  constexpr std::string_view Deleted = " (deleted)";
  if (Where.ends_with(Deleted)) Where.resize(Where.size() - Deleted.size());
  return Failure ? std::string(".") : Where;
}

}  // namespace

std::string FindScript() {
  // Anything by that name is the script; one that is no regular file loads as one that cannot be opened.
  const std::string Found = FindFile(ScriptName);
  std::error_code Failure;
  if (std::filesystem::exists(std::filesystem::symlink_status(Found, Failure))) return Found;
  bool Gone = false;
  const std::string Folder = WorkingFolder(Gone);
  throw TRunTimeFault(std::string("There is no script to play: no file named ") + ScriptName +
                      " (in any letter case) in the folder \"" + Folder + "\"" +
                      (Gone ? ", which was deleted" : ""));
}

void ConvertScriptText(const std::string& FileName, std::string& Data, TScriptTextReport& Report) {
  Report = MakeScriptText(Data);
  if (!Report.Unconvertible.empty())
    throw TPlacedFault(
        FileName, Report.Unconvertible.front().Line,
        Report.UnconvertibleMessage() + "; the player reads CP949 text, which has every Hangul syllable");
}

void ReadScriptText(const std::string& FileName, std::string& Data) {
  TScriptTextReport Report;
  ConvertScriptText(FileName, Data, Report);
  if (Report.Changed()) {
    // As vektool check notes it, at the file's first line.
    const std::string Command = Report.CanonicalCommand(FileName);
    std::fprintf(stderr, "%s\n",
                 DiagnosticLine(FileName, 1, "note",
                                "the file was " + Report.Summary() +
                                    (Command.empty() ? "" : "; to make it so: " + Command))
                     .c_str());
  }
  // Once for the file, however many lines hold one: the run goes on as it always did.
  if (!Report.LoneLineFeedLines.empty())
    std::fprintf(stderr, "%s\n",
                 DiagnosticLine(FileName, Report.LoneLineFeedLines.front(), "warning",
                                Report.LoneLineFeedMessage() + "; end every line with CR LF")
                     .c_str());
}

int FileLineNumber(const TVEK& Engine) {
  if (Engine.CurrentLine < 1 || Engine.CurrentLine > Engine.LineCount) return 0;
  return Engine.Facts.SourceLines[Engine.CurrentLine];
}

TPlacedFault FaultAtStatement(const TVEK& Engine, const std::exception& Fault) {
  if (const auto* Placed = dynamic_cast<const TPlacedFault*>(&Fault)) return *Placed;
  return TPlacedFault(Engine.ScriptFileName, FileLineNumber(Engine), Fault.what());
}
