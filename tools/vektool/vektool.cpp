// vektool: runs the scripts of a game without a window; the entry point and the subcommand dispatch.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/Words.h"
#include "tools/vektool/AuthorWords.h"
#include "tools/vektool/Tool.h"

namespace {

struct TSubcommand {
  const char* Name;
  const char* Summary;  // one line for the overview
  TSubcommandMain Main;
};

// The overview lists the subcommands in this order.
const TSubcommand Subcommands[] = {
    {"dump", TrLater("load the script and print its tables as one JSON object"), DumpMain},
    {"trace", TrLater("run the script and print every host call, error and the end state as JSON Lines"),
     TraceMain},
    {"render", TrLater("run the script without a window and write the picture as PNG"), RenderMain},
    {"check", TrLater("load the script and report what the player would pass over in silence"), CheckMain},
    {"new", TrLater("make a new game folder that plays at once (PATH is the folder)"), NewMain},
    {"pages", TrLater("run the game and print what each page reads and draws first, as JSON"), PagesMain},
    {"pack", TrLater("make a game ready to publish on the web: a folder and a zip (pack GAME OUT)"),
     PackMain},
    {"texts", TrLater("write the texts a reader meets as a gettext template, or merge them into a catalogue"),
     TextsMain},
    {"fix-encoding", TrLater("rewrite a UTF-8 or line-feed script as CP949 with CR LF, keeping the original"),
     FixEncodingMain},
    {"lsp", TrLater("serve an editor the language server protocol on standard input and output"), LspMain},
    {"debug", TrLater("serve an editor the debug adapter protocol for one script, in the player's window or without one"),
     DebugMain},
};

// In the author's language, as the locale asks.
void PrintOverview(std::FILE* To) {
  std::fputs(
      std::string(
          ForAuthor(TrLater(
              "usage: vektool COMMAND [OPTIONS] PATH\n"
              "\n"
              "Runs the scripts of a game without a window. PATH is a script file or a game folder holding\n"
              "Main.Vek; vektool works from the game's folder and loads the script by its own name there, as "
              "the\n"
              "player does. Output is UTF-8; script texts are decoded from CP949.\n"
              "\n"
              "Commands:\n")))
          .c_str(),
      To);
  for (const TSubcommand& Command : Subcommands)
    std::fprintf(To, "  %-12s %s\n", Command.Name, std::string(ForAuthor(Command.Summary)).c_str());
  std::fputs(
      std::string(
          ForAuthor(TrLater(
              "\n"
              "`vektool COMMAND --help` explains one command. Exit status: 0 when the command ran "
              "(check: and found\n"
              "nothing), 1 when check found something, render wrote no picture or fix-encoding refused, "
              "2 for a\n"
              "usage error or a PATH that names nothing readable, 3 when trace or render stopped a "
              "script that had\n"
              "not ended after --max-steps statements (100000000 unless given).\n")))
          .c_str(),
      To);
}

}  // namespace

int main(int ArgCount, char** Args) {
  // What vektool prints for programs is English whatever the locale: the player's words stay so. What it
  // says to the author (check's lines, the usage, the language server's diagnostics) follows the locale.
  SetAuthorLanguage(LanguageOfEnvironment());
  SetLanguage("");
  if (ArgCount < 2) {
    PrintOverview(stderr);
    return ExitUsage;
  }
  const char* Name = Args[1];
  if (std::strcmp(Name, "--help") == 0 || std::strcmp(Name, "-h") == 0 || std::strcmp(Name, "help") == 0) {
    PrintOverview(stdout);
    return 0;
  }
  for (const TSubcommand& Command : Subcommands)
    if (std::strcmp(Name, Command.Name) == 0) return Command.Main(ArgCount - 2, Args + 2);
  std::fputs(Filled(ForAuthor(TrLater("vektool: unknown command '{1}'\n\n")), {Name}).c_str(), stderr);
  PrintOverview(stderr);
  return ExitUsage;
}
