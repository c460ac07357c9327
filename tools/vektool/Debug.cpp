// `vektool debug`: the debug adapter on standard input and output, for editors.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "tools/vektool/DebugAdapter.h"
#include "tools/vektool/MessageFramer.h"
#include "tools/vektool/Tool.h"

const char* const DebugHelp =
    "usage: vektool debug [--headless]\n"
    "\n"
    "Serves an editor the Debug Adapter Protocol on standard input and output for one script, run\n"
    "without a window as `vektool trace` runs it (every wait for input answered with a click): the\n"
    "launch request's arguments are \"program\" (a game folder or a script), \"stopOnEntry\" and\n"
    "\"headless\" (true, the only way here). Breakpoints on lines (a line without a statement takes the\n"
    "nearest statement below it) and on labels and subroutines by name (function breakpoints: \"again\" for\n"
    "again:, \"Rain\" for sub Rain), continue, step over a gosub (next), into it (stepIn) and out of a\n"
    "subroutine (stepOut), pause, the stack of return points, the variables, and the value of an\n"
    "expression (evaluate; no brackets, which would run a statement). The player's diagnostics come as\n"
    "output events. The script sees nothing of the debugger: it runs statement by statement as in the\n"
    "player, and nothing is written into it.\n"
    "\n"
    "A malformed message is answered with a failed response (request_seq 0) and the adapter goes on.\n"
    "Exit status: 0 once the session ends.\n";

int DebugMain(int ArgCount, char** Args) {
  for (int I = 0; I < ArgCount; ++I) {
    if (std::strcmp(Args[I], "--help") == 0 || std::strcmp(Args[I], "-h") == 0) {
      std::fputs(DebugHelp, stdout);
      return 0;
    }
    if (std::strcmp(Args[I], "--headless") != 0) {
      std::fprintf(stderr, "vektool debug: unknown argument '%s'\n\n%s", Args[I], DebugHelp);
      return ExitUsage;
    }
  }
  std::signal(SIGPIPE, SIG_IGN);
  bool OutputGone = false;
  try {
    TDebugAdapter Adapter([&OutputGone](const std::string& Message) {
      if (!OutputGone && !WriteMessage(STDOUT_FILENO, Message)) OutputGone = true;
    });
    TMessageFramer Framer;
    const auto OnMessage = [&Adapter](std::string_view Body) { Adapter.Receive(Body); };
    const auto OnError = [&Adapter](const std::string& Why) { Adapter.Malformed(Why); };
    char Buffer[1 << 16];
    while (!Adapter.Ended() && !OutputGone) {
      // While the script runs, a look at the input between batches of statements; else a wait for it.
      pollfd Input{STDIN_FILENO, POLLIN, 0};
      const int Ready = ::poll(&Input, 1, Adapter.Running() ? 0 : -1);
      if (Ready < 0 && errno != EINTR) break;
      if (Ready > 0) {
        const ssize_t Count = ::read(STDIN_FILENO, Buffer, sizeof Buffer);
        if (Count < 0 && errno == EINTR) continue;
        if (Count <= 0) break;  // the editor went away
        Framer.Feed(std::string_view(Buffer, static_cast<size_t>(Count)), OnMessage, OnError);
      }
      if (Adapter.Running()) Adapter.Run(4096);
    }
    return 0;
  } catch (const std::exception& Fault) {
    std::fprintf(stderr, "vektool debug: %s\n", Fault.what());
    return 1;
  }
}
