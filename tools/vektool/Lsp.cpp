// `vektool lsp`: the language server on standard input and output, for editors.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "tools/vektool/LanguageServer.h"
#include "tools/vektool/MessageFramer.h"
#include "tools/vektool/Tool.h"

// Runs the language server as a single-threaded loop between standard input and output. Bytes read
// from input go through the framer, which hands bodies to Receive and framing faults to Malformed,
// and the server's answers leave through the callback that writes them. Between reads, RunDue
// checks the texts whose wait is over and says how long poll may sleep.
const char* const LspHelp =
    "usage: vektool lsp [--stdio]\n"
    "\n"
    "Serves editors the Language Server Protocol on standard input and output (--stdio, which editors\n"
    "pass, is the only way): diagnostics from `vektool check` as the text changes (a short wait after the\n"
    "last change), go to definition and find references for labels, subroutines, variables and\n"
    "definitions, hover with a command's arguments and what it does, completion of commands, conditions,\n"
    "labels and variables, and the outline (labels, subroutines, variables, definitions, person\n"
    "sections and event markers). Positions are in UTF-16 columns, as the protocol counts them.\n"
    "\n"
    "The editor's text is checked as the player would read the file: it goes back to CP949 unless the file\n"
    "is UTF-8 on disk; bitmaps are looked up in the script's folder. A malformed message is answered with\n"
    "an error (code -32700, id null) and the server goes on.\n"
    "\n"
    "Exit status: 0 after shutdown and exit, 1 when the input ends or exit comes without shutdown.\n";

// Arguments are judged in order and the first that is not --stdio decides, so --help after an
// unknown argument is not reached.
int LspMain(int ArgCount, char** Args) {
  for (int I = 0; I < ArgCount; ++I) {
    if (std::strcmp(Args[I], "--help") == 0 || std::strcmp(Args[I], "-h") == 0) {
      std::fputs(LspHelp, stdout);
      return 0;
    }
    if (std::strcmp(Args[I], "--stdio") != 0) {
      std::fprintf(stderr, "vektool lsp: unknown argument '%s'\n\n%s", Args[I], LspHelp);
      return ExitUsage;
    }
  }
  // With the signal ignored, writing to a closed pipe fails with an error instead of ending the
  // process, and WriteMessage can return false.
  std::signal(SIGPIPE, SIG_IGN);
  using TClock = TLanguageServer::TClock;
  // Declared before the server because the send callback holds a reference to it. Once set, later
  // messages are dropped and the loop ends.
  bool OutputGone = false;
  try {
    TLanguageServer Server([&OutputGone](const std::string& Message) {
      if (!OutputGone && !WriteMessage(STDOUT_FILENO, Message)) OutputGone = true;
    });
    TMessageFramer Framer;
    const auto OnMessage = [&Server](std::string_view Body) { Server.Receive(Body, TClock::now()); };
    const auto OnError = [&Server](const std::string& Why) { Server.Malformed(Why); };
    char Buffer[1 << 16];
    while (!Server.Exited() && !OutputGone) {
      const TClock::time_point Next = Server.RunDue(TClock::now());
      int Timeout = -1;
      if (Next != TClock::time_point::max()) {
        const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Next - TClock::now()).count();
        // The cast drops the fraction, so one is added to keep poll from waking just before the
        // deadline: 299.6 ms left gives 299, then 300. A deadline already past gives 0, and a wait
        // cut at a minute merely goes round the loop again.
        Timeout = static_cast<int>(std::clamp<int64_t>(Left + 1, 0, 60'000));
      }
      pollfd Input{STDIN_FILENO, POLLIN, 0};
      const int Ready = ::poll(&Input, 1, Timeout);
      if (Ready < 0 && errno != EINTR) break;
      // A timeout or an interrupting signal leads back to RunDue without a read, which could
      // block.
      if (Ready <= 0) continue;
      const ssize_t Count = ::read(STDIN_FILENO, Buffer, sizeof Buffer);
      if (Count < 0 && errno == EINTR) continue;
      if (Count <= 0) break;  // the editor went away without exit
      Framer.Feed(std::string_view(Buffer, static_cast<size_t>(Count)), OnMessage, OnError);
    }
    return Server.Exited() ? Server.ExitStatus() : 1;
  } catch (const std::exception& Fault) {
    std::fprintf(stderr, "vektool lsp: %s\n", Fault.what());
    return 1;
  }
}
