// The engine's fixture (tests/engine/EngineFixture.h) with the player's table: each host call recorded.
#pragma once

#include <array>
#include <bitset>
#include <string>
#include <vector>

#include "engine/VEKUnit.h"
#include "host/VEKMain.h"
#include "tests/engine/EngineFixture.h"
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

// The engine's fixture made with the player's own table of commands and conditions, each call recorded.
class THostEngineTest : public TEngineTest {
 protected:
  THostEngineTest()
      : TEngineTest({RecordCommand, RecordCondition, HostCommandNames(), HostConditionNames()}) {}

  void SetUp() override {
    TEngineTest::SetUp();
    RecordedCalls.clear();
    CommandResult = 0;
  }

  // Runs as the player does after loading, at most MaxSteps steps; returns the steps taken.
  int Run(int MaxSteps = 1000) { return TEngineTest::Run(MaxSteps); }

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
};
