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

// Connects the debug adapter to the process's standard streams. A poll loop reads raw bytes, the
// framer cuts them into messages, and the adapter answers through a callback that writes to
// standard output. The loop is also what drives the script: its statements run in batches between
// two looks at the input, so a request takes effect between batches. The loop ends when the
// session has ended, a write has failed, or standard input closes or fails.
const char* const DebugHelp =
    "usage: vektool debug [--headless]\n"
    "\n"
    "Serves an editor the Debug Adapter Protocol on standard input and output for one script, run in the\n"
    "player's window (the picture live while the run stands still; a wait for a key waits for the reader,\n"
    "and the debugger answers again once it ends), or without a window as `vektool trace` runs it (every\n"
    "wait for input answered with a click) when the launch says \"headless\": true or --headless is given.\n"
    "The launch request's arguments are \"program\" (a game folder or a script), \"stopOnEntry\" and\n"
    "\"headless\". Breakpoints on lines (a line without a statement takes the\n"
    "nearest statement below it) and on labels and subroutines by name (function breakpoints: \"again\" for\n"
    "again:, \"Rain\" for sub Rain), continue, step over a gosub (next), into it (stepIn) and out of a\n"
    "subroutine (stepOut), pause, the stack of return points, the variables, and the value of an\n"
    "expression (evaluate; no brackets, which would run a statement). The player's diagnostics come as\n"
    "output events. The script sees nothing of the debugger: it runs statement by statement as in the\n"
    "player, and nothing is written into it.\n"
    "\n"
    "A malformed message is answered with a failed response (request_seq 0) and the adapter goes on.\n"
    "Exit status: 0 once the session ends.\n";

// Returns 0 after the help or a session, ExitUsage for an unknown argument, and 1 when an
// exception gets out of the loop. A script that faults does not change this status: its exit code
// goes to the editor in the "exited" event.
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
  // Without this, writing to an editor that has closed its end of the pipe would kill the process.
  // Ignored, the signal leaves a failed write, which sets OutputGone and ends the loop.
  std::signal(SIGPIPE, SIG_IGN);
  const bool AlwaysHeadless = ArgCount > 0;  // --headless, the only argument taken
  bool OutputGone = false;
  try {
    TDebugAdapter Adapter(
        [&OutputGone](const std::string& Message) {
          if (!OutputGone && !WriteMessage(STDOUT_FILENO, Message)) OutputGone = true;
        },
        {}, AlwaysHeadless);
    TMessageFramer Framer;
    const auto OnMessage = [&Adapter](std::string_view Body) { Adapter.Receive(Body); };
    const auto OnError = [&Adapter](const std::string& Why) { Adapter.Malformed(Why); };
    char Buffer[1 << 16];
    while (!Adapter.Ended() && !OutputGone) {
      // While the script runs, a look at the input between batches of statements; else a wait for it, in
      // short turns while a window wants its events seen.
      pollfd Input{STDIN_FILENO, POLLIN, 0};
      // The timeout is in milliseconds: 0 returns at once so that a running script is not held up,
      // 20 lets Idle serve the window about fifty times a second, and -1 sleeps until input comes.
      const int Ready = ::poll(&Input, 1, Adapter.Running() ? 0 : Adapter.HasWindow() ? 20 : -1);
      Adapter.Idle();
      if (Ready < 0 && errno != EINTR) break;
      if (Ready > 0) {
        const ssize_t Count = ::read(STDIN_FILENO, Buffer, sizeof Buffer);
        if (Count < 0 && errno == EINTR) continue;
        if (Count <= 0) break;  // the editor went away
        // One read may hold part of a message or several of them, so the framer is fed bytes as
        // they come and calls back for what it finds.
        Framer.Feed(std::string_view(Buffer, static_cast<size_t>(Count)), OnMessage, OnError);
      }
      // The batch size bounds how many statements pass before a pause or another request is read.
      if (Adapter.Running()) Adapter.Run(4096);
    }
    return 0;
  } catch (const std::exception& Fault) {
    // Standard output carries protocol messages, so the fault is told on standard error.
    std::fprintf(stderr, "vektool debug: %s\n", Fault.what());
    return 1;
  }
}
