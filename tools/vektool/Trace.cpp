// `vektool trace`: the traced run, its callbacks and its events.
#include "tools/vektool/Trace.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "base/Faults.h"
#include "base/Printable.h"
#include "engine/Messages.h"
#include "host/ScriptFile.h"
#include "host/VEKMain.h"
#include "tools/vektool/Tool.h"

const char* const TraceHelp =
    "usage: vektool trace [--max-steps N] [--lang LANG] PATH\n"
    "\n"
    "Runs the script as the player does (load, reset, step until halted) and prints one JSON object a\n"
    "line, in the order things happen (texts decoded from CP949 to UTF-8):\n"
    "\n"
    "  {\"cmd\": \"name\", \"index\": i, \"texts\": [6 texts], \"values\": [6 integers], \"set\": [members], "
    "\"result\": r}\n"
    "      a host command, written when it returns; one that ends the process is written before it\n"
    "      does so, with the result 0\n"
    "  {\"cond\": \"name\", \"index\": i, \"texts\": [...], \"values\": [...], \"set\": [...], \"result\": "
    "bool}\n"
    "      a condition\n"
    "  {\"error\": \"Korean message\", \"detail\": \"detail\", \"message\": \"English message\"}\n"
    "      an error the engine reported, the loader's included: its Korean message, its detail, and\n"
    "      the message in English with the detail in it\n"
    "  {\"fault\": \"description\"}\n"
    "      a fault of the run-time that ended the run\n"
    "  {\"end\": true, \"halted\": bool, \"line\": n, \"stack\": n, \"variables\": [[index, \"name\", "
    "value], ...]}\n"
    "      always last: the engine's state when the run ended\n"
    "\n"
    "Every event ends with \"file_line\": the script file's line it belongs to (the line being read for\n"
    "the loader's errors, the statement's line otherwise, a counted loop's lines counting as its \"for\"\n"
    "line; 0 when there is none).\n"
    "\n"
    "Events are written as they happen: a run that goes on for long shows them within a tenth of a\n"
    "second.\n"
    "\n"
    "Options:\n"
    "  --max-steps N   stop after N steps (default 100000000): a statement is one step, a wait for\n"
    "                  input or a picture shown 2000 (a fade shows 16 pictures), so that a script that\n"
    "                  computes for ever, or a game that starts again for ever, stops within seconds;\n"
    "                  the end event follows, with \"halted\": false\n"
    "  --lang LANG     play with the game's translation lang/LANG.po shown, as the player does: the\n"
    "                  events are the same as without it, since the script observes nothing of it\n"
    "\n"
    "PATH is a script file or a game folder holding Main.Vek. Exit status: 0 when the run ended (also\n"
    "after a fault), 3 when it was stopped after --max-steps steps (said on standard error), 2 for a\n"
    "usage error or an unreadable PATH.\n";

namespace {

// The writer and the engine of the run under way.
TJsonWriter* Events = nullptr;
const TVEK* Traced = nullptr;

// Hands the events written so far to the file once FlushInterval has passed since it last did, so that a
// long run shows what it does as it goes; asked after every event and every few thousand statements.
class TStream {
 public:
  explicit TStream(TOutput& Out) : Out(Out), Last(TClock::now()) {}
  void Tick() {
    const TClock::time_point Now = TClock::now();
    if (Now - Last < FlushInterval) return;
    Out.Flush();
    Last = Now;
  }

 private:
  using TClock = std::chrono::steady_clock;
  TOutput& Out;
  TClock::time_point Last;
};
TStream* Stream = nullptr;

// Ends an event with the file line it belongs to: the line being read while the script loads, else the
// line of the statement that runs (0 when there is neither).
void EndEvent() {
  const TVEK& Engine = *Traced;
  Events->Key("file_line");
  Events->Int(Engine.Facts.ReadingLine > 0 ? Engine.Facts.ReadingLine : FileLineNumber(Engine));
  Events->EndObject();
  Events->EndLine();
  if (Stream != nullptr) Stream->Tick();
}

// The part common to commands and conditions: name, index, texts, values and set, up to the result's key.
void WriteCall(std::string_view Kind, const std::vector<std::string>& Names,
               const TExcuteCommandParam& Param) {
  TJsonWriter& Json = *Events;
  Json.BeginObject();
  Json.Key(Kind);
  const bool Known = Param.Command >= 0 && static_cast<size_t>(Param.Command) < Names.size();
  Json.String(Known ? std::string_view(Names[static_cast<size_t>(Param.Command)]) : std::string_view());
  Json.Key("index");
  Json.Int(Param.Command);
  Json.Key("texts");
  Json.BeginArray();
  for (int I = 1; I <= MaxArguments; ++I) Json.String(Param.Texts[I]);
  Json.EndArray();
  Json.Key("values");
  Json.BeginArray();
  for (int I = 1; I <= MaxArguments; ++I) Json.Int(Param.Values[I]);
  Json.EndArray();
  Json.Key("set");
  Json.Members(Param.ValueSet);
  Json.Key("result");
}

void WriteCommand(const TExcuteCommandParam& Param, int32_t Result) {
  WriteCall("cmd", Traced->CommandNames, Param);
  Events->Int(Result);
  EndEvent();
}

int32_t TraceCommand(TPlayer& Player, TExcuteCommandParam& Param) {
  int32_t Result = 0;
  try {
    Result = HostCommand(Player.Host(), Param);
  } catch (const TProcessExit&) {
    WriteCommand(Param, 0);  // it never returns: the event stands where the command ran
    throw;
  }
  WriteCommand(Param, Result);
  return Result;
}

bool TraceCondition(TExcuteCommandParam& Param) {
  const bool Result = HostCondition(Param);
  WriteCall("cond", Traced->ConditionNames, Param);
  Events->Bool(Result);
  EndEvent();
  return Result;
}

void WriteError(const std::string& Message, const std::string& Detail) {
  Events->BeginObject();
  Events->Key("error");
  Events->String(Message);
  Events->Key("detail");
  Events->String(Detail);
  Events->Key("message");
  Events->String(EnglishMessage(Message, Detail));  // CP949 as the detail is
  EndEvent();
}

void WriteFault(const char* Description) {
  Events->BeginObject();
  Events->Key("fault");
  Events->Utf8String(Description);  // fault texts are UTF-8, as the error box shows them
  EndEvent();
}

void WriteEnd(const TVEK& Engine) {
  Events->BeginObject();
  Events->Key("end");
  Events->Bool(true);
  Events->Key("halted");
  Events->Bool(Engine.Halted);
  Events->Key("line");
  Events->Int(Engine.CurrentLine);
  Events->Key("stack");
  Events->Int(Engine.StackTop);
  Events->Key("variables");
  WriteVariables(*Events, Engine);
  EndEvent();
}

}  // namespace

int RunTrace(THeadlessWindow& Headless, const std::string& ScriptName, const TTraceOptions& Options,
             TOutput& Out) {
  TPlayer& Player = Headless.Player;
  TJsonWriter Json(Out);
  TStream Streaming(Out);
  Events = &Json;
  Stream = &Streaming;
  TVEK& Engine = *Player.Host().ScriptEngine;
  Traced = &Engine;
  Engine.OnCommand = [&Player](TExcuteCommandParam& Param) { return TraceCommand(Player, Param); };
  Engine.OnCondition = TraceCondition;
  Engine.ErrorObserver = WriteError;
  bool OutOfSteps = false;
  TStepBudget Budget(Headless.Window, Options.MaxSteps);
  try {
    if (Options.Setup) Options.Setup(Engine);
    Engine.LoadScript(ScriptName);
    Engine.ResetScript();
    while (!Engine.Halted) {
      if (Budget.Spent()) {
        OutOfSteps = true;
        break;
      }
      // Statements without host calls write nothing; the clock is asked now and then all the same.
      if ((Budget.StatementCount() & 4095) == 4095) Streaming.Tick();
      Engine.StepLine();
      Budget.Count();
    }
  } catch (const TProcessExit&) {
    // The script ended the process ("halt program"); the engine is halted, the trace ends normally.
  } catch (const std::exception& Fault) {
    WriteFault(Fault.what());
  }
  WriteEnd(Engine);
  if (Options.Finish) Options.Finish(Engine);
  Out.Flush();
  Events = nullptr;
  Stream = nullptr;
  Traced = nullptr;
  if (!OutOfSteps) return 0;
  std::fprintf(stderr, "vektool trace: %s\n", Budget.Message().c_str());
  return ExitStepLimit;
}

int TraceMain(int ArgCount, char** Args) {
  TTraceOptions Options;
  TArguments Arguments;
  int Status = 0;
  if (!ReadArguments("trace", TraceHelp, ArgCount, Args, {}, {"--max-steps", "--lang"}, Arguments, Status))
    return Status;
  if (Arguments.Values.contains("--max-steps") &&
      !ReadCount(Arguments.Values["--max-steps"], Options.MaxSteps)) {
    std::fprintf(stderr, "vektool trace: --max-steps needs a positive number, not '%s'\n",
                 Printable(Arguments.Values["--max-steps"]).c_str());
    return ExitUsage;
  }
  std::string ScriptName;
  if (!EnterGameOrSay(Arguments.Path, ScriptName)) return ExitUsage;
  TOutput Out(stdout);
  THeadlessWindow Headless;  // the drawing commands draw on an in-memory picture; waits end with a left click
  if (Arguments.Values.contains("--lang") && !Headless.UseLanguage(Arguments.Values["--lang"], "trace"))
    return 1;
  return RunTrace(Headless, ScriptName, Options, Out);
}
