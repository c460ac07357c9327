// The engine's test fixture: an engine made with a table of host commands and conditions (by default a small
// host of its own; the host's tests give the player's), script files written on the fly, and the run as the
// player steps it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/VEKUnit.h"
#include "tests/TestFolder.h"

// The host's commands: a, b and x answer 2, 3 and -5; "mark" records its first value; the empty entry
// (position 5) takes the lines without an argument list, as in the player. The conditions are the two
// that the test lines of counted loops name and an equality, comparing the first two values; the player's
// own table is tried with the engine in the host's tests.
inline const std::vector<std::string> FixtureCommands = {"a", "b", "x", "f", "g", "", "mark"};
enum : int32_t { cmdA, cmdB, cmdX, cmdF, cmdG, cmdEmpty, cmdMark };
inline const std::vector<std::string> FixtureConditions = {"less equal", "greater equal", "equal to"};

// Each host call as "name(first text)", in order; the callbacks are plain functions, so this is global.
inline std::vector<std::string> FixtureCalls;
inline std::vector<int32_t> FixtureMarks;

inline int32_t FixtureCommand(TExcuteCommandParam& Param) {
  FixtureCalls.push_back(FixtureCommands[static_cast<size_t>(Param.Command)] + "(" + Param.Texts[1] + ")");
  switch (Param.Command) {
    case cmdA:
      return 2;
    case cmdB:
      return 3;
    case cmdX:
      return -5;
    case cmdMark:
      FixtureMarks.push_back(Param.Values[1]);
      return 0;
    default:
      return 0;
  }
}

inline bool FixtureCondition(TExcuteCommandParam& Param) {
  const int32_t A = Param.Values[1], B = Param.Values[2];
  return Param.Command == 0 ? A <= B : Param.Command == 1 ? A >= B : A == B;
}

// The host the engine is made with: its callbacks and the names at their positions.
struct TEngineTable {
  int32_t (*Command)(TExcuteCommandParam&) = FixtureCommand;
  bool (*Condition)(TExcuteCommandParam&) = FixtureCondition;
  std::vector<std::string> Commands = FixtureCommands;
  std::vector<std::string> Conditions = FixtureConditions;
};

class TEngineTest : public ::testing::Test {
 protected:
  using TError = std::pair<std::string, std::string>;

  explicit TEngineTest(TEngineTable Table = {}) : Table(std::move(Table)) {}

  void SetUp() override {
    FixtureCalls.clear();
    FixtureMarks.clear();
    Engine = TVEK::Create(Table.Command, Table.Condition, Table.Commands, Table.Conditions, false);
    Engine->ErrorObserver = [this](const std::string& Message, const std::string& Detail) {
      Errors.emplace_back(Message, Detail);
    };
    Folder = MakeTestFolder("vek-engine-");
  }

  void TearDown() override {
    Engine->Dispose();
    std::filesystem::remove_all(Folder);
  }

  // Declares the variables in order, with their values.
  void Declare(std::initializer_list<std::pair<std::string, int32_t>> Variables) {
    int Index = 1;
    for (const auto& [Name, Value] : Variables) {
      Engine->Variables[Index].Name = Name;
      Engine->Variables[Index].Value = Value;
      ++Index;
    }
  }

  int32_t Variable(std::string_view Name) const {
    int32_t Value = 0;
    EXPECT_TRUE(Engine->FindVariable(Name, Value)) << Name;
    return Value;
  }

  // Writes Bytes to a file of the test's own folder and returns its full name.
  std::string WriteFile(const std::string& Name, std::string_view Bytes) {
    const std::string Path = (Folder / Name).string();
    std::ofstream(Path, std::ios::binary).write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    return Path;
  }

  // Loads the lines, each ended by CR LF, as Main.Vek of the test's own folder.
  void Load(std::initializer_list<std::string_view> Lines) {
    std::string Bytes;
    for (std::string_view Line : Lines) Bytes.append(Line).append("\r\n");
    LoadBytes(Bytes);
  }

  void LoadBytes(std::string_view Bytes) { Engine->LoadScript(WriteFile("Main.Vek", Bytes)); }

  // Runs as the player does after loading, at most MaxSteps steps; returns the steps taken.
  int Run(int MaxSteps = 100000) {
    Engine->ResetScript();
    int Steps = 0;
    while (!Engine->Halted && Steps < MaxSteps) {
      Engine->StepLine();
      ++Steps;
    }
    return Steps;
  }

  // The line table as "level|text" rows, for comparing with a table written in the test.
  std::vector<std::string> LineTable() const {
    std::vector<std::string> Rows;
    for (int32_t I = 1; I <= Engine->LineCount; ++I)
      Rows.push_back(std::to_string(Engine->Lines[I].Level) + "|" + Engine->Lines[I].Text.Str());
    return Rows;
  }

  std::vector<std::string> LabelTable() const {
    std::vector<std::string> Rows;
    for (int32_t I = 1; I <= Engine->LabelCount; ++I)
      Rows.push_back(Engine->Labels[I].Name + "|" + std::to_string(Engine->Labels[I].Line));
    return Rows;
  }

  TEngineTable Table;
  TVEK* Engine = nullptr;
  std::vector<TError> Errors;
  std::filesystem::path Folder;
};
