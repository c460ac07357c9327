// `vektool lsp`: the language server for scripts, one message in and its answers out, apart from any stream.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "tools/vektool/ScriptIndex.h"

struct TLanguageServerOptions {
  // Whether the server looks at the files that the texts' URIs name: a check moves into the script's folder
  // (where the bitmaps it names are looked up) and reads the file to tell its encoding, and vek/pageAt runs
  // the script there.
  bool UseFiles = true;
  // How long a change waits for the next one before the text is checked again.
  std::chrono::milliseconds Debounce{300};
};

class TLanguageServer {
 public:
  using TClock = std::chrono::steady_clock;
  // Receives each message the server sends (one JSON text).
  using TSend = std::function<void(const std::string& Message)>;

  explicit TLanguageServer(TSend Send, TLanguageServerOptions Options = {});
  ~TLanguageServer();
  TLanguageServer(const TLanguageServer&) = delete;
  TLanguageServer& operator=(const TLanguageServer&) = delete;

  // One message's body, as the stream brought it.
  void Receive(std::string_view Body, TClock::time_point Now);
  // What the stream could not make a message of: answered as a parse error.
  void Malformed(const std::string& Why);
  // Checks the texts whose wait is over by Now; the time the next wait ends (max when none waits).
  TClock::time_point RunDue(TClock::time_point Now);

  bool Exited() const { return HasExited; }
  int ExitStatus() const { return ShutDown ? 0 : 1; }

 private:
  struct TDocument;

  void Dispatch(const nlohmann::json& Message, TClock::time_point Now);
  nlohmann::json Answer(const std::string& Method, const nlohmann::json& Params, TClock::time_point Now);
  void Notified(const std::string& Method, const nlohmann::json& Params, TClock::time_point Now);
  void Analyze(TDocument& Document);
  TDocument& Fresh(const std::string& Uri);

  TSend Send;
  TLanguageServerOptions Options;
  std::string StandIn;  // an empty file the loader opens, whose bytes the editor's text replaces
  std::map<std::string, std::unique_ptr<TDocument>> Documents;
  bool Initialized = false;
  bool ShutDown = false;
  bool HasExited = false;
};

// The path of a file: URI ("file:///a%20b/Main.Vek" gives "/a b/Main.Vek"); empty for any other URI.
std::string PathOfFileUri(std::string_view Uri);
