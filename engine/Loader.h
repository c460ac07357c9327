// The state of one LoadScript call: comment and section flags, pending loop closings, definitions.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/VEKUnit.h"

// Closing lines of a counted loop, waiting for the end of its body.
struct TReservedStr {
  bool Active = false;
  int32_t Count = 0;
  std::string Lines[11];   // 1..10; a loop fills 1 and 2
  int32_t SourceLine = 0;  // file line of the "for" line, for the tools
};

struct TDefine {
  std::string Name;
  std::string Value;
};

struct TMacro {
  std::string Name;
  std::unique_ptr<std::vector<std::string>> Items;  // created empty, released by ApplyDefines
};

struct TLoaderState {
  bool InComment = false;
  bool InPerson = false;
  bool ScriptBegun = false;
  TReservedStr Pending[MaxLoopLevel + 1];  // by level, 0..85; entry 0 unused
  int32_t DefineCount = 0;
  TDefine Defines[MaxDefines + 1];  // 1..100
  int32_t MacroCount = 0;
  TMacro Macros[MaxMacros + 1];  // 1..100
};
