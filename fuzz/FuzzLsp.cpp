// Fuzz target: any bytes as what an editor sends the language server. Whatever comes, nothing crashes,
// what is kept stays within the framing's bounds, and every message the server sends back is JSON: an
// answer, a notification, or an error that says what was wrong.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "tools/vektool/LanguageServer.h"
#include "tools/vektool/MessageFramer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  using TClock = TLanguageServer::TClock;
  // No file is looked at (the fuzzer's own files stay where they are) and no change waits.
  TLanguageServer Server(
      [](const std::string& Message) {
        const nlohmann::json Sent = nlohmann::json::parse(Message, nullptr, false);
        if (Sent.is_discarded() || !Sent.is_object() || !Sent.contains("jsonrpc")) std::abort();
        if (Sent.contains("error") && Sent["error"].value("message", "").empty()) std::abort();
      },
      {.UseFiles = false, .Debounce = std::chrono::milliseconds(0)});
  TMessageFramer Framer;
  const TClock::time_point Start{};
  // The stream in two reads, so that a message cut between reads is put together again.
  const size_t Half = Size / 2;
  for (const std::string_view Part : {Bytes.substr(0, Half), Bytes.substr(Half)}) {
    Framer.Feed(
        Part, [&Server, Start](std::string_view Body) { Server.Receive(Body, Start); },
        [&Server](const std::string& Why) { Server.Malformed(Why); });
    Server.RunDue(Start);
    if (Server.Exited()) break;
  }
  return 0;
}
