// Speed of the engine's hot paths: stepping a counted loop, loading a large script, evaluating an expression.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/VEKUnit.h"
#include "host/VEKMain.h"

namespace {

// A script file in the temporary folder, removed when the benchmark is done with it.
class TScriptFile {
 public:
  TScriptFile(const std::string& Name, const std::string& Bytes)
      : Path((std::filesystem::temp_directory_path() / ("vek-bench-" + std::to_string(getpid()) + "-" + Name))
                 .string()) {
    std::ofstream(Path, std::ios::binary) << Bytes;
  }
  ~TScriptFile() { std::filesystem::remove(Path); }
  const std::string Path;
};

TVEK* NewEngine() {
  return TVEK::Create(nullptr, HostCondition, HostCommandNames(), HostConditionNames(), false);
}

// One million turns of "total = total + i": each turn steps the condition, the body, the update and the
// jump, so a run is about four million re-parsed statements.
void LoopTurns(benchmark::State& State) {
  constexpr int64_t Turns = 1000000;
  const TScriptFile Script("loop.Vek", "variable i, total\r\nfor i = 1 to " + std::to_string(Turns) +
                                           "\r\n   total = total + i\r\nhalt script\r\n");
  TVEK* Engine = NewEngine();
  Engine->LoadScript(Script.Path);
  int64_t Steps = 0;
  for (auto _ : State) {
    Engine->Variables[2].Value = 0;
    Engine->ResetScript();
    while (!Engine->Halted) {
      Engine->StepLine();
      ++Steps;
    }
  }
  int32_t Total = 0;
  Engine->FindVariable("total", Total);
  if (Total != static_cast<int32_t>(static_cast<uint32_t>(Turns * (Turns + 1) / 2)))
    State.SkipWithError("wrong total");
  State.counters["statements/s"] =
      benchmark::Counter(static_cast<double>(Steps), benchmark::Counter::kIsRate);
  State.counters["ns/turn"] =
      benchmark::Counter(static_cast<double>(Turns) * static_cast<double>(State.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Engine->Dispose();
}
BENCHMARK(LoopTurns)->Unit(benchmark::kMillisecond);

// 10,000 file lines: 100 definitions, 100 labels, a few loops and plain statements that use the names.
std::string LargeScript() {
  std::string Bytes = "variable a, b, c, total\r\n";
  int Lines = 1;
  for (int D = 1; D <= 100; ++D, ++Lines)
    Bytes += "#define NAME" + std::to_string(D) + " " + std::to_string(D * 7) + "\r\n";
  for (int L = 1; Lines < 10000; ++L) {
    if (L % 97 == 0 && L / 97 <= 100) {
      Bytes += "label" + std::to_string(L / 97) + ":\r\n";
    } else if (L % 50 == 0) {
      Bytes += "for a = 1 to NAME" + std::to_string(L % 100 + 1) + "\r\n";
    } else if (L % 50 < 5) {
      Bytes += "   total = total + a * NAME" + std::to_string(L % 100 + 1) + "\r\n";
    } else if (L % 3 == 0) {
      Bytes += "print(10, 20, \"line " + std::to_string(L) + " of the script\")\r\n";
    } else {
      Bytes += "b = NAME" + std::to_string(L % 100 + 1) + " + c\r\n";
    }
    ++Lines;
  }
  return Bytes;
}

void LoadLargeScript(benchmark::State& State) {
  const TScriptFile Script("large.Vek", LargeScript());
  TVEK* Engine = NewEngine();
  for (auto _ : State) Engine->LoadScript(Script.Path);
  State.counters["lines"] = Engine->LineCount;
  State.counters["labels"] = Engine->LabelCount;
  Engine->Dispose();
}
BENCHMARK(LoadLargeScript)->Unit(benchmark::kMillisecond);

// Ten operators over eleven declared variables.
void EvaluateTenOperators(benchmark::State& State) {
  TVEK* Engine = NewEngine();
  const char* Names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"};
  for (int I = 0; I < 11; ++I) {
    Engine->Variables[I + 1].Name = Names[I];
    Engine->Variables[I + 1].Value = I + 1;
  }
  for (auto _ : State)
    benchmark::DoNotOptimize(Engine->EvaluateExpression("a + b * c - d / e + f % g - h * i + j - k"));
  Engine->Dispose();
}
BENCHMARK(EvaluateTenOperators);

// The four statements of one loop turn, each stored as the only line of a script and stepped again and
// again, to see where a turn's time goes.
void OneStatement(benchmark::State& State, const char* Line) {
  const TScriptFile Script("statement.Vek",
                           std::string("variable i, total\r\nother:\r\nFOR_JUMP_2:\r\n") + Line + "\r\n");
  TVEK* Engine = NewEngine();
  Engine->LoadScript(Script.Path);
  Engine->ResetScript();
  for (auto _ : State) {
    Engine->CurrentLine = 0;
    Engine->StepLine();
  }
  Engine->Dispose();
}
BENCHMARK_CAPTURE(OneStatement, Condition, "if less equal(i,1000000)");
BENCHMARK_CAPTURE(OneStatement, Body, "total = total + i");
BENCHMARK_CAPTURE(OneStatement, Update, "i = i + 1");
BENCHMARK_CAPTURE(OneStatement, Jump, "goto(\"FOR_JUMP_2\")");

}  // namespace
