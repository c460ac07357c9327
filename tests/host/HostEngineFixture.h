// Test fixture for the engine: an engine wired to recording callbacks, script files written on the fly.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <bitset>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/VEKUnit.h"
#include "host/VEKMain.h"
#include "tests/TestFolder.h"
#include "tests/host/CommandPositions.h"

// One call of a host callback, copied out of the command record.
struct TRecordedCall {
  bool IsCondition = false;
  int32_t Command = 0;
  std::array<std::string, MaxArguments + 1> Texts;
  std::array<int32_t, MaxArguments + 1> Values{};
  std::bitset<256> ValueSet;
};

// The callbacks are plain functions, so what they record lives in globals, reset by each fixture.
inline std::vector<TRecordedCall> RecordedCalls;
inline int32_t CommandResult = 0;

inline TRecordedCall Record(const TExcuteCommandParam& Param, bool IsCondition) {
  TRecordedCall Call;
  Call.IsCondition = IsCondition;
  Call.Command = Param.Command;
  for (int I = 1; I <= MaxArguments; ++I) {
    Call.Texts[I] = Param.Texts[I];
    Call.Values[I] = Param.Values[I];
  }
  Call.ValueSet = Param.ValueSet;
  return Call;
}

// Records the call and answers CommandResult.
inline int32_t RecordCommand(TExcuteCommandParam& Param) {
  RecordedCalls.push_back(Record(Param, false));
  return CommandResult;
}

// Records the call and answers as the host does (the five comparisons).
inline bool RecordCondition(TExcuteCommandParam& Param) {
  RecordedCalls.push_back(Record(Param, true));
  return HostCondition(Param);
}

class TEngineTest : public ::testing::Test {
 protected:
  using TError = std::pair<std::string, std::string>;

  void SetUp() override {
    RecordedCalls.clear();
    CommandResult = 0;
    Engine = TVEK::Create(RecordCommand, RecordCondition, HostCommandNames(), HostConditionNames(), false);
    Engine->ErrorObserver = [this](const std::string& Message, const std::string& Detail) {
      Errors.emplace_back(Message, Detail);
    };
    Folder = MakeTestFolder("vek-");
  }

  void TearDown() override {
    Engine->Dispose();
    std::filesystem::remove_all(Folder);
  }

  // Writes Bytes to a file of the test's own folder and returns its full name.
  std::string WriteFile(const std::string& Name, std::string_view Bytes) {
    const std::string Path = (Folder / Name).string();
    std::ofstream(Path, std::ios::binary).write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    return Path;
  }

  // Loads the lines, each ended by CR LF.
  void Load(std::initializer_list<std::string_view> Lines) {
    std::string Bytes;
    for (std::string_view Line : Lines) {
      Bytes += Line;
      Bytes += "\r\n";
    }
    Engine->LoadScript(WriteFile("Main.Vek", Bytes));
  }

  // Runs as the player does after loading, at most MaxSteps steps; returns the steps taken.
  int Run(int MaxSteps = 1000) {
    Engine->ResetScript();
    int Steps = 0;
    while (!Engine->Halted && Steps < MaxSteps) {
      Engine->StepLine();
      ++Steps;
    }
    return Steps;
  }

  // The first argument values of the "debug value" calls so far, blank-separated: scripts mark their
  // path with "debug value(N)".
  static std::string Marks() {
    std::string Result;
    for (const TRecordedCall& Call : RecordedCalls) {
      if (Call.IsCondition || Call.Command != cmdDebugValue) continue;
      if (!Result.empty()) Result += ' ';
      Result += std::to_string(Call.Values[1]);
    }
    return Result;
  }

  TVEK* Engine = nullptr;
  std::vector<TError> Errors;
  std::filesystem::path Folder;
};
