// `vektool dump`: loads a script and prints the engine's tables as one JSON object.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "engine/VEKUnit.h"
#include "host/VEKMain.h"
#include "tools/vektool/Json.h"
#include "tools/vektool/Tool.h"

const char* const DumpHelp =
    "usage: vektool dump PATH\n"
    "\n"
    "Loads the script into a fresh engine, as the player does, and prints its tables as one JSON object\n"
    "on one line (texts decoded from CP949 to UTF-8):\n"
    "\n"
    "  {\"file\": NAME, \"lines\": [[level, \"text\"], ...], \"labels\": [[line, \"name\"], ...],\n"
    "   \"variables\": [[index, \"name\", value], ...], \"persons\": [line, ...],\n"
    "   \"events\": {\"normal\": n, \"time\": n, \"ready\": n, \"begin\": n},\n"
    "   \"errors\": [[\"message\", \"detail\"], ...]}\n"
    "\n"
    "variables lists the declared entries (and any other with a value); errors lists what the loader\n"
    "reported, in order. PATH is a script file or a game folder holding Main.Vek.\n";

namespace {

// Variables worth showing: declared ones, and free entries that an assignment gave a value.
bool Shown(const TVariable& Variable) { return !Variable.Name.empty() || Variable.Value != 0; }

}  // namespace

// Writes the variable table as [[index, "name", value], ...]; trace's end event uses the same form.
void WriteVariables(TJsonWriter& Json, const TVEK& Engine) {
  Json.Raw("[");
  bool First = true;
  for (int I = 1; I <= MaxVariables; ++I) {
    const TVariable& Variable = Engine.Variables[I];
    if (!Shown(Variable)) continue;
    if (!First) Json.Raw(", ");
    First = false;
    Json.Raw("[");
    Json.Int(I);
    Json.Raw(", ");
    Json.String(Variable.Name);
    Json.Raw(", ");
    Json.Int(Variable.Value);
    Json.Raw("]");
  }
  Json.Raw("]");
}

int DumpMain(int ArgCount, char** Args) {
  TArguments Arguments;
  int Status = 0;
  if (!ReadArguments("dump", DumpHelp, ArgCount, Args, {}, {}, Arguments, Status)) return Status;
  std::string ScriptName;
  if (!EnterGameOrSay(Arguments.Path, ScriptName)) return ExitUsage;

  InitializeVEKMain();
  TVEK& Engine = *ScriptEngine;
  std::vector<std::pair<std::string, std::string>> Errors;
  Engine.ErrorObserver = [&Errors](const std::string& Message, const std::string& Detail) {
    Errors.emplace_back(Message, Detail);
  };
  try {
    Engine.LoadScript(ScriptName);
  } catch (const std::exception& Fault) {
    std::fprintf(stderr, "vektool dump: %s: %s\n", Arguments.Path.c_str(), Fault.what());
    FinalizeVEKMain();
    return ExitUsage;
  }

  TOutput Out(stdout);
  TJsonWriter Json(Out);
  Json.Raw("{");
  Json.Key("file");
  Json.Utf8String(Engine.ScriptFileName);  // a name of the file system, not of the script: already UTF-8

  Json.Raw(", ");
  Json.Key("lines");
  Json.Raw("[");
  for (int I = 1; I <= Engine.LineCount; ++I) {
    if (I > 1) Json.Raw(", ");
    Json.Raw("[");
    Json.Int(Engine.Lines[I].Level);
    Json.Raw(", ");
    Json.String(Engine.Lines[I].Text.View());
    Json.Raw("]");
  }
  Json.Raw("]");

  Json.Raw(", ");
  Json.Key("labels");
  Json.Raw("[");
  for (int I = 1; I <= Engine.LabelCount; ++I) {
    if (I > 1) Json.Raw(", ");
    Json.Raw("[");
    Json.Int(Engine.Labels[I].Line);
    Json.Raw(", ");
    Json.String(Engine.Labels[I].Name);
    Json.Raw("]");
  }
  Json.Raw("]");

  Json.Raw(", ");
  Json.Key("variables");
  WriteVariables(Json, Engine);

  Json.Raw(", ");
  Json.Key("persons");
  Json.Raw("[");
  for (int I = 1; I <= Engine.PersonCount; ++I) {
    if (I > 1) Json.Raw(", ");
    Json.Int(Engine.PersonLines[I]);
  }
  Json.Raw("]");

  Json.Raw(", ");
  Json.Key("events");
  Json.Raw("{");
  Json.Key("normal");
  Json.Int(Engine.NormalEventLine);
  Json.Raw(", ");
  Json.Key("time");
  Json.Int(Engine.TimeEventLine);
  Json.Raw(", ");
  Json.Key("ready");
  Json.Int(Engine.ScriptReadyLine);
  Json.Raw(", ");
  Json.Key("begin");
  Json.Int(Engine.ScriptBeginLine);
  Json.Raw("}");

  Json.Raw(", ");
  Json.Key("errors");
  Json.Raw("[");
  for (size_t I = 0; I < Errors.size(); ++I) {
    if (I > 0) Json.Raw(", ");
    Json.Raw("[");
    Json.String(Errors[I].first);
    Json.Raw(", ");
    Json.String(Errors[I].second);
    Json.Raw("]");
  }
  Json.Raw("]}");
  Json.EndLine();
  Out.Flush();

  FinalizeVEKMain();
  return 0;
}
