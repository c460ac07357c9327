// `vektool debug`: the Debug Adapter Protocol for a script run without a window, one message in and its
// answers out, apart from any stream; the run goes on a few statements at a time between messages.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <string_view>

class THeadlessWindow;
class TPlayer;
class TVEK;
class TWindowSystem;

class TDebugAdapter {
 public:
  // Receives each message the adapter sends (one JSON text).
  using TSend = std::function<void(const std::string& Message)>;

  // FixedProgram, when given, is the game every launch runs, whatever it names (for the fuzzer, which
  // must not wander over the file system).
  // AlwaysHeadless: every launch runs without a window, whatever its "headless" says.
  explicit TDebugAdapter(TSend Send, std::string FixedProgram = {}, bool AlwaysHeadless = false);
  ~TDebugAdapter();
  TDebugAdapter(const TDebugAdapter&) = delete;
  TDebugAdapter& operator=(const TDebugAdapter&) = delete;

  // One message's body, as the stream brought it; what the stream could not make a message of.
  void Receive(std::string_view Body);
  void Malformed(const std::string& Why);
  // Whether the script runs (launched, configured and not stopped): the caller then calls Run between
  // messages.
  bool Running() const { return State == TState::Running; }
  // Runs up to Count statements, stopping before one at a breakpoint, at the end of a step or a pause.
  void Run(int Count);
  bool Ended() const { return State == TState::Ended; }
  // Whether the run has a window, which wants Idle called often while the run stands still.
  bool HasWindow() const { return Window != nullptr; }
  // Keeps the window live between messages (its picture repainted, its close button heard).
  void Idle();

 private:
  enum class TState { Idle, Launched, Stopped, Running, Ended };
  enum class TStep { None, Into, Over, Out };

  void Answer(const nlohmann::json& Request, const std::string& Command, const nlohmann::json& Arguments);
  void Respond(const nlohmann::json& Request, bool Success, const nlohmann::json& Body,
               const std::string& Message = {});
  void Event(const std::string& Name, const nlohmann::json& Body);
  void Stop(const std::string& Reason, const std::string& Text = {});
  void End(int ExitCode);
  // Sends what the player's diagnostics said since the last time as an output event.
  void FlushOutput();
  // The file line (from 1) of the statement the run takes next; 0 past the end.
  int32_t NextLine() const;
  bool ShouldStop();

  TSend Send;
  std::string FixedProgram;
  int64_t Sequence = 0;
  TState State = TState::Idle;
  bool StopOnEntry = false;
  std::string ScriptPath;  // as the launch named it
  std::FILE* Diagnostics = nullptr;
  char* DiagnosticsText = nullptr;
  size_t DiagnosticsSize = 0;
  size_t DiagnosticsSent = 0;
  bool AlwaysHeadless = false;
  // The player without a window, or the player's own window with a player on it.
  std::unique_ptr<THeadlessWindow> Headless;
  std::unique_ptr<TWindowSystem> Window;
  std::unique_ptr<TPlayer> WindowPlayer;
  TPlayer* Player = nullptr;
  TVEK* Engine = nullptr;

  std::set<int32_t> LineBreaks;  // file lines
  std::set<int32_t> NameBreaks;  // the lines of the labels and subroutines asked for by name
  std::set<int32_t> BreakLines;  // the file lines stopped at: line breakpoints and named ones
  TStep Step = TStep::None;
  int32_t StepDepth = 0;
  bool PauseAsked = false;
  bool Faulted = false;  // a fault ended the run: going on ends the session
  int32_t StoppedAt =
      -1;  // the stored line stopped before, so that going on takes it rather than stops again
};
