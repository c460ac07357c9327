// vektool: runs the scripts of a game without a window; the entry point and the subcommand dispatch.
#include <cstdio>
#include <cstring>

#include "base/Words.h"
#include "tools/vektool/Tool.h"

namespace {

struct TSubcommand {
  const char* Name;
  const char* Summary;  // one line for the overview
  TSubcommandMain Main;
};

// The overview lists the subcommands in this order.
const TSubcommand Subcommands[] = {
    {"dump", "load the script and print its tables as one JSON object", DumpMain},
    {"trace", "run the script and print every host call, error and the end state as JSON Lines", TraceMain},
    {"render", "run the script without a window and write the picture as PNG", RenderMain},
    {"check", "load the script and report what the player would pass over in silence", CheckMain},
    {"new", "make a new game folder that plays at once (PATH is the folder)", NewMain},
    {"pages", "run the game and print what each page reads and draws first, as JSON", PagesMain},
    {"pack", "make a game ready to publish on the web: a folder and a zip (pack GAME OUT)", PackMain},
    {"texts", "write the texts a reader meets as a gettext template, or merge them into a catalogue",
     TextsMain},
    {"fix-encoding", "rewrite a UTF-8 or line-feed script as CP949 with CR LF, keeping the original",
     FixEncodingMain},
    {"lsp", "serve an editor the language server protocol on standard input and output", LspMain},
};

void PrintOverview(std::FILE* To) {
  std::fputs(
      "usage: vektool COMMAND [OPTIONS] PATH\n"
      "\n"
      "Runs the scripts of a game without a window. PATH is a script file or a game folder holding\n"
      "Main.Vek; vektool works from the game's folder and loads the script by its own name there, as the\n"
      "player does. Output is UTF-8; script texts are decoded from CP949.\n"
      "\n"
      "Commands:\n",
      To);
  for (const TSubcommand& Command : Subcommands)
    std::fprintf(To, "  %-12s %s\n", Command.Name, Command.Summary);
  std::fputs(
      "\n"
      "`vektool COMMAND --help` explains one command. Exit status: 0 when the command ran (check: and found\n"
      "nothing), 1 when check found something, render wrote no picture or fix-encoding refused, 2 for a\n"
      "usage error or a PATH that names nothing readable, 3 when trace or render stopped a script that had\n"
      "not ended after --max-steps statements (100000000 unless given).\n",
      To);
}

}  // namespace

int main(int ArgCount, char** Args) {
  // What vektool prints is read by other programs: the player's words stay English whatever the locale.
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
  std::fprintf(stderr, "vektool: unknown command '%s'\n\n", Name);
  PrintOverview(stderr);
  return ExitUsage;
}
