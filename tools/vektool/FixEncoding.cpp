// `vektool fix-encoding`: rewrites a script the player converts (UTF-8, line feeds alone) as the CP949 text
// with CR LF breaks it reads as it is, keeping the original beside it, or refuses and writes nothing.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "base/Diagnostic.h"
#include "base/Printable.h"
#include "host/SaveFiles.h"
#include "text/FileNames.h"
#include "text/ScriptText.h"
#include "tools/vektool/Tool.h"

// Turns one script into the bytes the player would make of it, in a fixed order: find the file,
// read it whole, convert a copy in memory, then touch the disk. MakeScriptText's report decides
// whether there is a conversion worth writing, and each refusal goes through Refuse, which gives
// exit status 1. The untouched bytes are saved as the .orig file before the script is replaced, so
// the old text exists on disk at each moment of the change.
const char* const FixEncodingHelp =
    "usage: vektool fix-encoding PATH\n"
    "\n"
    "Rewrites the script PATH (PATH/Main.Vek for a game folder) as the player reads it without any\n"
    "conversion: CP949 text with CR LF line breaks. It converts what the player converts when it reads the\n"
    "file: UTF-8 (a file that starts with a byte-order mark, or that is valid UTF-8 and not valid CP949)\n"
    "and line feeds alone, so the new file plays exactly as the old one did.\n"
    "\n"
    "The original is kept as PATH.orig. The new text is written to a temporary file that takes the\n"
    "script's name only once it is whole, so a failure (a full disk) leaves the script as it was.\n"
    "\n"
    "Nothing is written, and the exit status is 1, when:\n"
    "  - a character has no CP949 form (or a byte is not UTF-8): each is listed as\n"
    "      FILE:LINE: error: the character \"...\" (U+....) has no CP949 form\n"
    "    (the first ten, the last with the count of the rest); write them otherwise and run it again\n"
    "  - the file is CP949 with CR LF already: there is nothing to convert\n"
    "  - its bytes are valid CP949 and valid UTF-8 alike: the player reads it as CP949, and no command\n"
    "    may decide otherwise (if it was saved as UTF-8, save it again with a byte-order mark)\n"
    "  - PATH.orig exists already: move it away first, so that no earlier original is lost\n"
    "\n"
    "Exit status 0 when the script was rewritten, 1 when it was not, 2 for a usage error.\n";

namespace {

// Refuses with a line on standard error: the script is left as it was.
int Refuse(const std::string& Why) {
  std::fprintf(stderr, "%s\n", Printable("vektool fix-encoding: " + Why).c_str());
  return 1;
}

}  // namespace

// `vektool fix-encoding PATH`: 0 when the script was rewritten, 1 when it was refused, 2 for a usage error.
int FixEncodingMain(int ArgCount, char** Args) {
  namespace fs = std::filesystem;
  TArguments Arguments;
  int Status = 0;
  if (!ReadArguments("fix-encoding", FixEncodingHelp, ArgCount, Args, {}, {}, Arguments, Status))
    return Status;
  std::error_code Failure;
  fs::path Script = Arguments.Path;
  // A folder stands for its Main.Vek, looked up through FindFile so that another letter case is
  // found too. From here Name is the path used in messages and for the .orig file, while Target is
  // the file that gets written.
  if (fs::is_directory(Script, Failure)) Script = FindFile((Script / "Main.Vek").string());
  const std::string Name = Script.string();
  // Big enough for any script: the player keeps 10000 lines of 255 bytes.
  constexpr uintmax_t Limit = uintmax_t{64} << 20;
  std::string Bytes;
  fs::path Target;
  try {
    // A link stays one: the file it leads to is rewritten, in its own folder ("." for a bare name).
    Target = FileToWrite(Script);
    if (!Target.has_parent_path()) Target = "." / Target;
    // A false return is reported as a missing file; what ReadRegularFile or FileToWrite throws is
    // reported in its own words by the handler below.
    if (!ReadRegularFile(Target, Bytes, Limit, false, "a script"))
      return Refuse(Name + ": there is no such file");
  } catch (const std::exception& Fault) {
    return Refuse(Fault.what());
  }

  // MakeScriptText converts in place, so it gets a copy: Bytes must stay as read, because it
  // becomes the .orig file.
  std::string Text = Bytes;
  const TScriptTextReport Report = MakeScriptText(Text);
  // Comes before the tests of Ambiguous and Changed, since a text with characters that cannot be
  // converted must never reach the writing below.
  if (!Report.Unconvertible.empty()) {
    // The list may be shorter than UnconvertibleCount, which is why the closing message takes its
    // number from the count and not from the list's size.
    for (size_t I = 0; I < Report.Unconvertible.size(); ++I)
      std::fprintf(
          stderr, "%s\n",
          DiagnosticLine(Name, Report.Unconvertible[I].Line, "error", Report.UnconvertibleListed(I)).c_str());
    return Refuse(Name + " was not changed: CP949 has no form for " +
                  (Report.UnconvertibleCount == 1
                       ? std::string("the character above")
                       : std::to_string(Report.UnconvertibleCount) + " characters") +
                  "; write them otherwise (CP949 has every Hangul syllable) and run it again");
  }
  if (Report.Ambiguous)
    return Refuse(
        Name +
        " was not changed: its bytes are valid CP949 and valid UTF-8 alike, and the player reads it as "
        "CP949; if it was saved as UTF-8, save it again as UTF-8 with a byte-order mark (BOM)");
  if (!Report.Changed())
    return Refuse(Name + " is CP949 with CR LF line breaks already, as the player reads it: nothing to do");

  // Built from Name, not Target: when PATH is a link, the copy stands beside the link and not
  // beside the file it leads to.
  const fs::path Original = Name + ".orig";
  // symlink_status does not follow links, so even a dangling link of that name counts as existing
  // and stops the run.
  if (fs::exists(fs::symlink_status(Original, Failure)))
    return Refuse(Original.string() + " exists already; move it away and run it again (nothing was written)");
  // Read before anything is written, as both the copy and the rewritten script are to carry the
  // script's present permissions.
  const fs::perms Mode = fs::status(Target, Failure).permissions() & fs::perms::mask;
  if (!WriteNew(Original, Bytes, Mode)) {
    // Saved at once, because the remove on the next line may change errno before the message is
    // built. With EEXIST the file appeared after the check above and belongs to someone else, so
    // it is left alone.
    const int Error = errno;
    if (Error != EEXIST) fs::remove(Original, Failure);  // a part written
    return Refuse("cannot write " + Original.string() + ": " + std::strerror(Error) +
                  "; nothing was written");
  }
  std::string Why;
  if (!WriteFileAtomically(Target, Text, Why)) {
    // The script still has its old text, so the copy is redundant; left behind, it would make the
    // next run refuse because PATH.orig exists.
    fs::remove(Original, Failure);
    return Refuse(Why + "; " + Name + " was not changed");
  }
  // The new text arrived in a file of its own, so the script's earlier permissions are put back on
  // it. A failure here is ignored: the text is already in place.
  fs::permissions(Target, Mode, Failure);
  // Describes the old form for the final message. UTF-8 without a mark and with bare line feeds
  // gives "UTF-8 and line feeds alone"; CP949 with bare line feeds gives "CP949 with line feeds
  // alone".
  const std::string Was = std::string(!Report.Utf8           ? "CP949"
                                      : Report.ByteOrderMark ? "UTF-8 with a byte-order mark"
                                                             : "UTF-8") +
                          (!Report.LineFeeds ? ""
                           : Report.Utf8     ? " and line feeds alone"
                                             : " with line feeds alone");
  std::printf("%s\n",
              Printable("vektool fix-encoding: " + Name + " is now CP949 with CR LF line breaks (it was " +
                        Was + "); the original is kept as " + Original.string())
                  .c_str());
  return 0;
}
