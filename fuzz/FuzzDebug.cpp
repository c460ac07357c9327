// Fuzz target: any bytes as what an editor sends the debug adapter, for one small game it launches. Whatever
// comes, nothing crashes, the run goes on a bounded number of statements, and every message the adapter
// sends back is JSON: a response (a failed one says why), or an event.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "tools/vektool/DebugAdapter.h"
#include "tools/vektool/MessageFramer.h"

namespace {

// The game every launch runs: a loop, a subroutine, a wait and a debug line, in a folder of its own.
std::string Game() {
  static const std::string Script = [] {
    const std::filesystem::path Folder = std::filesystem::temp_directory_path() / "vek-fuzz-debug";
    std::filesystem::create_directories(Folder);
    std::ofstream(Folder / "Main.Vek", std::ios::binary)
        << "variable i, n\r\nfor i = 1 to 3\r\n   n = n + i\r\n   gosub(Rain)\r\npress any key()\r\n"
           "debug value(n)\r\nhalt script\r\nsub Rain\r\n   n = n * 2\r\n   return\r\n";
    return (Folder / "Main.Vek").string();
  }();
  return Script;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  const std::filesystem::path Here = std::filesystem::current_path();
  {
    TDebugAdapter Adapter(
        [](const std::string& Message) {
          const nlohmann::json Sent = nlohmann::json::parse(Message, nullptr, false);
          if (Sent.is_discarded() || !Sent.is_object() || !Sent.contains("type")) std::abort();
          if (Sent["type"] == "response" && Sent["success"] == false && Sent.value("message", "").empty())
            std::abort();
        },
        Game(), true);
    TMessageFramer Framer;
    Framer.Feed(
        Bytes,
        [&Adapter](std::string_view Body) {
          Adapter.Receive(Body);
          for (int Batch = 0; Batch < 4 && Adapter.Running(); ++Batch) Adapter.Run(256);
        },
        [&Adapter](const std::string& Why) { Adapter.Malformed(Why); });
  }
  // The launch moved into the game's folder; the fuzzer's own files are where it started.
  std::filesystem::current_path(Here);
  return 0;
}
