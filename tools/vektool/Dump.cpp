// `vektool dump`: loads a script and prints the engine's tables as one JSON object.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Faults.h"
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

// A temporary file, or failing that a stream in memory, that is read back once.
struct TSpill {
  TSpill() {
    File = std::tmpfile();
    if (File == nullptr) File = open_memstream(&Memory, &MemorySize);
  }
  ~TSpill() {
    if (File != nullptr) std::fclose(File);
    std::free(Memory);  // after the close, which may still write to it
  }
  TSpill(const TSpill&) = delete;
  TSpill& operator=(const TSpill&) = delete;

  void CopyTo(TOutput& Out) {
    std::fflush(File);
    if (Memory != nullptr) {
      Out.Write(std::string_view(Memory, MemorySize));
      return;
    }
    std::rewind(File);
    char Block[65536];
    for (size_t Count; (Count = std::fread(Block, 1, sizeof Block, File)) > 0;)
      Out.Write(std::string_view(Block, Count));
  }

  std::FILE* File = nullptr;
  char* Memory = nullptr;
  size_t MemorySize = 0;
};

}  // namespace

// Writes the variable table as [[index, "name", value], ...]; trace's end event uses the same form.
void WriteVariables(TJsonWriter& Json, const TVEK& Engine) {
  Json.BeginArray();
  for (int I = 1; I <= MaxVariables; ++I) {
    const TVariable& Variable = Engine.Variables[I];
    if (!Shown(Variable)) continue;
    Json.BeginArray();
    Json.Int(I);
    Json.String(Variable.Name);
    Json.Int(Variable.Value);
    Json.EndArray();
  }
  Json.EndArray();
}

int DumpMain(int ArgCount, char** Args) {
  TArguments Arguments;
  int Status = 0;
  if (!ReadArguments("dump", DumpHelp, ArgCount, Args, {}, {}, Arguments, Status)) return Status;
  std::string ScriptName;
  if (!EnterGameOrSay(Arguments.Path, ScriptName)) return ExitUsage;

  const TEngineHolder Holder = CreateHostEngine();
  TVEK& Engine = *Holder;
  // The errors come last in the object but arrive while the tables are built: they wait in a temporary
  // file, written as they will be printed, so that a script that makes millions of them costs no memory.
  // Without a temporary folder they wait in memory instead.
  TSpill Spill;
  if (Spill.File == nullptr) {
    std::fprintf(stderr, "vektool dump: cannot hold the loader's messages: %s\n", std::strerror(errno));
    return ExitUsage;
  }
  size_t ErrorCount = 0;
  {
    TOutput Errors(Spill.File, size_t{1} << 16);
    TJsonWriter ErrorJson = TJsonWriter::InsideArray(Errors);
    Engine.ErrorObserver = [&ErrorJson, &ErrorCount](const std::string& Message, const std::string& Detail) {
      ++ErrorCount;
      ErrorJson.BeginArray();
      ErrorJson.String(Message);
      ErrorJson.String(Detail);
      ErrorJson.EndArray();
    };
    try {
      Engine.LoadScript(ScriptName);
    } catch (const std::exception& Fault) {
      std::fprintf(stderr, "%s\n", SaidFault(Fault, "vektool dump: " + Arguments.Path).c_str());
      return ExitUsage;
    }
    Engine.ErrorObserver = nullptr;
  }

  TOutput Out(stdout);
  TJsonWriter Json(Out);
  Json.BeginObject();
  Json.Key("file");
  Json.Utf8String(Engine.ScriptFileName);  // a name of the file system, not of the script: already UTF-8

  Json.Key("lines");
  Json.BeginArray();
  for (int I = 1; I <= Engine.LineCount; ++I) {
    Json.BeginArray();
    Json.Int(Engine.Lines[I].Level);
    Json.String(Engine.Lines[I].Text.View());
    Json.EndArray();
  }
  Json.EndArray();

  Json.Key("labels");
  Json.BeginArray();
  for (int I = 1; I <= Engine.LabelCount; ++I) {
    Json.BeginArray();
    Json.Int(Engine.Labels[I].Line);
    Json.String(Engine.Labels[I].Name);
    Json.EndArray();
  }
  Json.EndArray();

  Json.Key("variables");
  WriteVariables(Json, Engine);

  Json.Key("persons");
  Json.BeginArray();
  for (int I = 1; I <= Engine.PersonCount; ++I) Json.Int(Engine.PersonLines[I]);
  Json.EndArray();

  Json.Key("events");
  Json.BeginObject();
  Json.Key("normal");
  Json.Int(Engine.NormalEventLine);
  Json.Key("time");
  Json.Int(Engine.TimeEventLine);
  Json.Key("ready");
  Json.Int(Engine.ScriptReadyLine);
  Json.Key("begin");
  Json.Int(Engine.ScriptBeginLine);
  Json.EndObject();

  Json.Key("errors");
  Json.BeginArray();
  Json.Elements(ErrorCount > 0, [&Spill](TOutput& To) { Spill.CopyTo(To); });
  Json.EndArray();
  Json.EndObject();
  Json.EndLine();
  Out.Flush();

  return 0;
}
