// The debug adapter: breakpoints, steps and pauses between the statements of a headless run, and what the
// engine holds (the return points, the variables, an expression's value) read without the script seeing it.
#include "tools/vektool/DebugAdapter.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "base/Faults.h"
#include "desktop/SdlWindow.h"
#include "engine/VEKUnit.h"
#include "text/Cp949.h"
#include "tools/vektool/Headless.h"
#include "tools/vektool/MessageFramer.h"
#include "tools/vektool/Tool.h"

using nlohmann::json;

namespace {

// Turns an editor's requests into control over one script engine, and the engine's state into
// responses and events. Receive checks a message and hands it to Answer, where requests such as
// continue only set the state and the kind of step. Run then executes the statements in batches,
// asking ShouldStop before each one, while Stop and End report how the run came to rest. A launch
// has to come before the requests that read the engine, and configurationDone starts the run.
// Positions rest on Engine->CurrentLine, the stored line before the next one to run, which
// SourceLine maps to a line of the file.
constexpr int ThreadId = 1;
// Must not be 0, which in the protocol means that there is nothing to expand.
constexpr int VariablesReference = 1;

// Thrown while a request's arguments are read: why they cannot be used.
struct TBadArguments {
  std::string Why;
};

// The file line of the stored line Index; 0 outside the table.
int32_t SourceLine(const TVEK& Engine, int32_t Index) {
  // Stored lines count from 1, and LineCount itself is a valid index. Callers pass indexes such as
  // CurrentLine + 1, which can lie past the last line; the 0 they then get matches no breakpoint,
  // since only lines above 0 are put in the sets.
  return Index >= 1 && Index <= Engine.LineCount ? Engine.Facts.SourceLines[Index] : 0;
}

// The routine the stored line Index runs in when Depth return points are pending: "main" at depth 0, else
// the nearest subroutine label above it.
std::string RoutineAt(const TVEK& Engine, int32_t Index, int32_t Depth) {
  if (Depth == 0) return "main";
  int Best = 0;
  for (int K = 1; K <= Engine.LabelCount; ++K) {
    const TLabelLine& Label = Engine.Labels[K];
    if (Label.Name.starts_with("sub ") && Label.Line < Index &&
        (Best == 0 || Label.Line > Engine.Labels[Best].Line))
      Best = K;
  }
  return Best > 0 ? Cp949ToUtf8(Engine.Labels[Best].Name) : "sub";
}

}  // namespace

// Inside the parentheses the names mean the parameters, not the members they initialize. A
// FixedProgram that is not empty takes the place of the launch request's "program".
TDebugAdapter::TDebugAdapter(TSend Send, std::string FixedProgram, bool AlwaysHeadless)
    : Send(std::move(Send)), FixedProgram(std::move(FixedProgram)), AlwaysHeadless(AlwaysHeadless) {}

// The order matters: the players were given the Diagnostics stream, and WindowPlayer also the
// window, so they go before both. The stream's buffer belongs to the caller of open_memstream and
// may be freed only after fclose, which can still write to it.
TDebugAdapter::~TDebugAdapter() {
  Headless.reset();
  WindowPlayer.reset();
  Window.reset();
  if (Diagnostics != nullptr) std::fclose(Diagnostics);
  std::free(DiagnosticsText);
}

// Responses and events draw on the same Sequence, so the editor sees one rising series of numbers.
// A null Body or an empty Message leaves its field out.
void TDebugAdapter::Respond(const json& Request, bool Success, const json& Body, const std::string& Message) {
  json Out = {{"seq", ++Sequence},
              {"type", "response"},
              {"request_seq", Request.value("seq", 0)},
              {"success", Success},
              {"command", Request.value("command", "")}};
  if (!Body.is_null()) Out["body"] = Body;
  if (!Message.empty()) Out["message"] = Message;
  // With the replace handler, bytes that are not valid UTF-8 become replacement characters; the
  // default handler would throw, and the message would be lost.
  Send(Out.dump(-1, ' ', false, json::error_handler_t::replace));
}

void TDebugAdapter::Event(const std::string& Name, const json& Body) {
  json Out = {{"seq", ++Sequence}, {"type", "event"}, {"event", Name}};
  if (!Body.is_null()) Out["body"] = Body;
  Send(Out.dump(-1, ' ', false, json::error_handler_t::replace));
}

void TDebugAdapter::Malformed(const std::string& Why) {
  // The empty request makes Respond fall back to request_seq 0 and an empty command.
  Respond(json::object(), false, nullptr, "Parse error: " + Why);
}

void TDebugAdapter::Receive(std::string_view Body) {
  json Message;
  std::string Why;
  if (!ParseMessage(Body, Message, Why)) {
    Malformed(Why);
    return;
  }
  if (!Message.is_object() || Message.value("type", "") != "request" || !Message.contains("command") ||
      !Message["command"].is_string()) {
    Malformed("a request is an object with \"type\": \"request\" and a \"command\"");
    return;
  }
  // Respond reads "seq" as a number and would throw on another type, even while it reports an
  // error. Set to 0 here, the request can still be answered.
  if (Message.contains("seq") && !Message["seq"].is_number_integer()) Message["seq"] = 0;
  const std::string Command = Message["command"].get<std::string>();
  const json Arguments = Message.contains("arguments") && Message["arguments"].is_object()
                             ? Message["arguments"]
                             : json::object();
  // Helpers inside Answer refuse a request by throwing, and it becomes a failed response here, so
  // the session goes on.
  try {
    Answer(Message, Command, Arguments);
  } catch (const TBadArguments& Bad) {
    Respond(Message, false, nullptr, Command + ": " + Bad.Why);
  } catch (const json::exception& Bad) {
    Respond(Message, false, nullptr, Command + ": the arguments do not fit (" + Bad.what() + ")");
  }
}

int32_t TDebugAdapter::NextLine() const { return SourceLine(*Engine, Engine->CurrentLine + 1); }

// Does nothing before a launch has opened the stream, which lets End call it in a session that
// never had a script.
void TDebugAdapter::FlushOutput() {
  if (Diagnostics == nullptr) return;
  // A memory stream brings its text pointer and size up to date only on a flush or close, so this
  // comes before DiagnosticsSize is read.
  std::fflush(Diagnostics);
  if (DiagnosticsSize > 0) {
    Event("output", {{"category", "stderr"}, {"output", std::string(DiagnosticsText, DiagnosticsSize)}});
    // Said: the stream starts again from its beginning, so that what it keeps stays one batch's worth.
    std::fseek(Diagnostics, 0, SEEK_SET);
    std::fflush(Diagnostics);
    DiagnosticsSize = 0;
  }
}

// Output is sent first, so the editor has what the script said before it learns of the stop. The
// step and any pending pause are dropped, or they would stop the script again after the next
// continue.
void TDebugAdapter::Stop(const std::string& Reason, const std::string& Text) {
  FlushOutput();
  State = TState::Stopped;
  Step = TStep::None;
  PauseAsked = false;
  // Remembers the statement about to run, so that ShouldStop lets it pass once when the script
  // goes on.
  StoppedAt = Engine->CurrentLine + 1;
  json Body = {{"reason", Reason}, {"threadId", ThreadId}, {"allThreadsStopped", true}};
  if (!Text.empty()) Body["text"] = Text;
  Event("stopped", Body);
}

void TDebugAdapter::End(int ExitCode) {
  // Several paths lead here, such as a closed window and a disconnect request; the first one wins
  // and the closing events are sent once.
  if (State == TState::Ended) return;
  FlushOutput();
  State = TState::Ended;
  Event("terminated", json::object());
  Event("exited", {{"exitCode", ExitCode}});
}

// Called before a statement runs; true means that Stop has already been called and reported. When
// several reasons meet, a pause comes before a step and a step before a breakpoint.
bool TDebugAdapter::ShouldStop() {
  const int32_t Index = Engine->CurrentLine + 1;
  // Going on from a stop takes the statement stopped before.
  if (Index == StoppedAt) {
    // Cleared once used, so a loop that comes back to this statement stops at its breakpoint
    // again.
    StoppedAt = -1;
    return false;
  }
  StoppedAt = -1;
  // The number of pending return points tells the steps apart. Stepping over a gosub from depth 1
  // sets StepDepth to 1: the subroutine's lines at depth 2 do not count, and the first line back
  // at depth 1 stops. Stepping out from depth 2 waits for depth 1 or less; from depth 0 it is
  // never met, so the script runs on to a breakpoint or its end. A breakpoint inside the
  // subroutine still stops either step.
  const int32_t Depth = Engine->StackTop;
  if (PauseAsked) {
    Stop("pause");
  } else if (Step == TStep::Into || (Step == TStep::Over && Depth <= StepDepth) ||
             (Step == TStep::Out && Depth < StepDepth)) {
    Stop("step");
  } else if (BreakLines.contains(SourceLine(*Engine, Index))) {
    Stop("breakpoint");
  } else {
    return false;
  }
  return true;
}

// Keeps the window answering even while the script stands still. Closing the window surfaces as
// TProcessExit and ends the session, while another fault is only reported as output.
void TDebugAdapter::Idle() {
  if (Window == nullptr || State == TState::Ended) return;
  try {
    Window->ProcessMessages();
  } catch (const TProcessExit&) {
    End(0);  // the window closed
  } catch (const std::exception& Fault) {
    Event("output", {{"category", "stderr"}, {"output", std::string(Fault.what()) + "\n"}});
  }
}

// Runs at most Count statements and returns early once the script stops or ends. Stop and End
// flush the diagnostics themselves, so the flush at the bottom serves a batch that leaves the
// script running.
void TDebugAdapter::Run(int Count) {
  for (int I = 0; I < Count && State == TState::Running; ++I) {
    if (Engine->Halted) {
      End(0);
      return;
    }
    if (ShouldStop()) return;
    try {
      Engine->StepLine();
    } catch (const TProcessExit&) {
      End(0);  // "halt program"
      return;
    } catch (const std::exception& Fault) {
      // The player's run ends here too; the place stays to look at until the next continue or step.
      Stop("exception", Fault.what());
      // The next continue or step then ends the session with exit code 1 instead of running on
      // from the fault.
      Faulted = true;
      return;
    }
  }
  FlushOutput();
}

void TDebugAdapter::Answer(const json& Request, const std::string& Command, const json& Arguments) {
  // Guards the requests that use Engine, which is null until a launch; the throw becomes a failed
  // response in Receive.
  const auto Launched = [this] {
    if (Engine == nullptr) throw TBadArguments{"no script is launched"};
  };
  // Only sets up the run: the caller's loop sees State as Running and calls Run. StepDepth is
  // taken now, before the statement can add or drop a return point.
  const auto GoOn = [this](TStep Kind) {
    if (Faulted) {
      End(1);
      return;
    }
    Step = Kind;
    StepDepth = Engine->StackTop;
    State = TState::Running;
  };
  if (Command == "initialize") {
    Respond(Request, true,
            {{"supportsConfigurationDoneRequest", true},
             {"supportsFunctionBreakpoints", true},
             {"supportsEvaluateForHovers", true},
             {"supportsTerminateRequest", true}});
    Event("initialized", json::object());
  } else if (Command == "launch") {
    if (Engine != nullptr) throw TBadArguments{"a script is launched already"};
    if (!Arguments.contains("program") || !Arguments["program"].is_string())
      throw TBadArguments{"\"program\" (a game folder or a script) is wanted"};
    std::string ScriptName;
    std::string Error;
    // The request must name a program even when FixedProgram overrides it, since the check above
    // comes first.
    const std::string Program = FixedProgram.empty() ? Arguments["program"].get<std::string>() : FixedProgram;
    if (!EnterGame(Program, ScriptName, Error)) throw TBadArguments{Error};
    StopOnEntry = Arguments.value("stopOnEntry", false);
    std::error_code Failure;
    ScriptPath = (std::filesystem::current_path(Failure) / ScriptName).string();
    Diagnostics = open_memstream(&DiagnosticsText, &DiagnosticsSize);
    if (AlwaysHeadless || Arguments.value("headless", false)) {
      Headless = std::make_unique<THeadlessWindow>(Diagnostics);
      Player = &Headless->Player;
    } else {
      // The player's own window: the script draws in it and its waits wait for the reader, as in vek.
      try {
        Window = CreateSdlWindowSystem();
      } catch (const std::exception& Fault) {
        throw TBadArguments{std::string("no window could be opened (") + Fault.what() +
                            "): launch with \"headless\": true"};
      }
      WindowPlayer = std::make_unique<TPlayer>(*Window, Diagnostics);
      // Left on, the player's timer would also advance the script, past the breakpoints and steps
      // checked in Run.
      WindowPlayer->Form.Timer.SetEnabled(false);  // the adapter runs the script itself
      Player = WindowPlayer.get();
    }
    Engine = Player->Host().ScriptEngine;
    try {
      Engine->LoadScript(ScriptName);
      Engine->ResetScript();
    } catch (const std::exception& Fault) {
      throw TBadArguments{std::string("the script cannot be loaded: ") + Fault.what()};
    }
    Player->Pages.Begin();
    // Not yet Running, so the editor can send its breakpoints before the first statement.
    State = TState::Launched;
    Respond(Request, true, nullptr);
  } else if (Command == "setBreakpoints" || Command == "setFunctionBreakpoints") {
    Launched();
    json Verified = json::array();
    if (Command == "setBreakpoints") {
      // The request carries the full list of line breakpoints, so the old ones go first. Those set
      // by name live in their own set and stay.
      LineBreaks.clear();
      for (const json& Wanted : Arguments.value("breakpoints", json::array())) {
        const int64_t Line = Wanted.value("line", int64_t{0});
        // The statement of that line, or of the nearest line below that has one.
        int32_t Found = 0;
        for (int32_t I = 1; I <= Engine->LineCount; ++I) {
          const int32_t Source = Engine->Facts.SourceLines[I];
          if (Source >= Line && (Found == 0 || Source < Found)) Found = Source;
        }
        if (Found > 0) LineBreaks.insert(Found);
        json Each = {{"verified", Found > 0}};
        if (Found > 0) Each["line"] = Found;
        Verified.push_back(Each);
      }
    } else {
      NameBreaks.clear();
      for (const json& Wanted : Arguments.value("breakpoints", json::array())) {
        const std::string Name = Wanted.value("name", "");
        std::string Cp949;
        if (!Utf8ToCp949(Name, Cp949)) Cp949.clear();
        // A plain label is tried before a subroutine of the same name, so the label wins if both
        // exist.
        int Label = Engine->FindLabel(Cp949 + ":");
        if (Label == 0) Label = Engine->FindLabel("sub " + Cp949);
        // The break goes on the stored line after the label. A label on the last stored line has
        // none after it, gives 0 and is not verified.
        const int32_t Line = Label > 0 ? SourceLine(*Engine, Engine->Labels[Label].Line + 1) : 0;
        if (Line > 0) NameBreaks.insert(Line);
        json Each = {{"verified", Line > 0}};
        if (Line > 0) Each["line"] = Line;
        Verified.push_back(Each);
      }
    }
    // ShouldStop looks only at this union, so it is rebuilt whenever either set changes.
    BreakLines = LineBreaks;
    BreakLines.insert(NameBreaks.begin(), NameBreaks.end());
    Respond(Request, true, {{"breakpoints", Verified}});
  } else if (Command == "configurationDone") {
    Launched();
    Respond(Request, true, nullptr);
    // A repeated configurationDone is answered but does not restart a script that is already under
    // way.
    if (State != TState::Launched) return;
    if (StopOnEntry) {
      State = TState::Running;  // stopped as if stepped onto the first statement
      StoppedAt = -1;
      // Stop also records the first statement as the one stopped at, so a breakpoint on it does
      // not stop a second time on the first continue.
      Stop("entry");
    } else {
      State = TState::Running;
    }
  } else if (Command == "threads") {
    // The inner pairs form an object, and the extra braces around it make an array with that one
    // thread.
    Respond(Request, true, {{"threads", {{{"id", ThreadId}, {"name", "script"}}}}});
  } else if (Command == "stackTrace") {
    Launched();
    const json Source = {{"name", std::filesystem::path(ScriptPath).filename().string()},
                         {"path", ScriptPath}};
    json Frames = json::array();
    const int32_t Top = Engine->StackTop;
    Frames.push_back({{"id", 0},
                      {"name", RoutineAt(*Engine, Engine->CurrentLine + 1, Top)},
                      {"line", NextLine()},
                      {"column", 1},
                      {"source", Source}});
    // Each pending return point: the gosub it returns after, in the routine that called it.
    for (int32_t K = Top; K >= 1; --K) {
      // With two return points pending, K = 2 gives frame 1 at depth 1 and K = 1 gives frame 2 at
      // depth 0, which is "main". The depth is K - 1 because the gosub ran before its own return
      // point was added.
      const int32_t Gosub = Engine->Stack[K].Line;
      Frames.push_back({{"id", Top - K + 1},
                        {"name", RoutineAt(*Engine, Gosub, K - 1)},
                        {"line", SourceLine(*Engine, Gosub)},
                        {"column", 1},
                        {"source", Source}});
    }
    Respond(Request, true, {{"stackFrames", Frames}, {"totalFrames", Frames.size()}});
  } else if (Command == "scopes") {
    Respond(Request, true,
            {{"scopes",
              {{{"name", "Variables"}, {"variablesReference", VariablesReference}, {"expensive", false}}}}});
  } else if (Command == "variables") {
    Launched();
    json Variables = json::array();
    // Another reference is answered with an empty list. Slots without a name are skipped, and the
    // 0 in each entry says that the value has no parts to expand.
    if (Arguments.value("variablesReference", 0) == VariablesReference)
      for (int I = 1; I <= MaxVariables; ++I)
        if (!Engine->Variables[I].Name.empty())
          Variables.push_back({{"name", Cp949ToUtf8(Engine->Variables[I].Name)},
                               {"value", std::to_string(Engine->Variables[I].Value)},
                               {"type", "integer"},
                               {"variablesReference", 0}});
    Respond(Request, true, {{"variables", Variables}});
  } else if (Command == "continue" || Command == "next" || Command == "stepIn" || Command == "stepOut") {
    Launched();
    if (State != TState::Stopped) throw TBadArguments{"the script is not stopped"};
    // The response goes out before GoOn, which after a fault sends the closing events at once.
    Respond(Request, true, Command == "continue" ? json{{"allThreadsContinued", true}} : json(nullptr));
    GoOn(Command == "continue" ? TStep::None
         : Command == "next"   ? TStep::Over
         : Command == "stepIn" ? TStep::Into
                               : TStep::Out);
  } else if (Command == "pause") {
    Launched();
    Respond(Request, true, nullptr);
    // Only a flag: ShouldStop acts on it before a coming statement, so the script halts between
    // statements and not inside one.
    if (State == TState::Running) PauseAsked = true;
  } else if (Command == "evaluate") {
    Launched();
    const std::string Expression = Arguments.value("expression", "");
    std::string Cp949;
    if (!Utf8ToCp949(Expression, Cp949)) throw TBadArguments{"the expression has a character CP949 lacks"};
    // A bracket would run a statement, which the script would see; the evaluator alone only reads.
    if (Cp949.find('[') != std::string::npos)
      throw TBadArguments{"an expression to evaluate holds no bracket: a bracket runs a statement"};
    // A fault in the expression fails this request alone; the script's state and position are not
    // marked as faulted.
    try {
      Respond(Request, true, {{"result", std::to_string(Engine->ValueOf(Cp949))}, {"variablesReference", 0}});
    } catch (const std::exception& Fault) {
      throw TBadArguments{Fault.what()};
    }
  } else if (Command == "disconnect" || Command == "terminate") {
    // Answered first, because End sets the state that makes the caller's loop finish. No launch is
    // needed for either request.
    Respond(Request, true, nullptr);
    End(0);
  } else {
    Respond(Request, false, nullptr, "unknown request " + Command);
  }
}
