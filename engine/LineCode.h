// The parsed record of a line: a statement or condition taken apart once, then run as often as it is reached.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Expressions.h"
#include "engine/Syntax.h"
#include "engine/VEKUnit.h"

// A value text as ValueOf reads it: an integer constant, else a variable's name, else an expression. A text
// holding a "[" is read whole when it runs, since its brackets give another text each time.
struct TValueCode {
  enum class TKind : uint8_t { Constant, NameOrExpression, Brackets };
  TKind Kind = TKind::Constant;
  bool MayFault = false;  // running it may fault (a division, a remainder, a bracket)
  int32_t Constant = 0;
  std::string Text;
  TExpressionCode Expression;  // NameOrExpression: the text taken apart for later
};

TValueCode TakeApartValue(TVEK& Engine, std::string_view Text);
// What ValueOf gives for the text.
int32_t RunValue(TVEK& Engine, const TValueCode& Code);

// A call "name(arguments)" as ParseCommand fills a command record from it.
struct TCallCode {
  // The value an argument gets: none (quoted or empty), TRUE, FALSE, or its text's value.
  enum class TValue : uint8_t { None, True, False, Text };
  struct TArgumentCode {
    std::string Text;
    TValue Kind = TValue::None;
    TValueCode Value;
  };
  std::string Name;
  std::vector<TArgumentCode> Arguments;  // at most MaxArguments
  bool SetHasBrackets = false;           // the value set is read when the call runs, from SetText
  std::string SetText;
  std::bitset<256> ValueSet;
};

TCallCode TakeApartCall(TVEK& Engine, std::string_view Line);
// Empties Name and Param (all but Command) and fills them as ParseCommand does.
void RunCall(TVEK& Engine, const TCallCode& Code, std::string& Name, TExcuteCommandParam& Param);

// A statement as ExecuteLine runs it.
struct TStatementCode {
  enum class TKind : uint8_t { Command, Goto, Gosub, Return };
  TKind Kind = TKind::Command;
  bool HasEqual = false;  // the line holds "=": an assignment, if its name is a variable's
  std::string AssignName;
  TValueCode AssignValue;
  bool HaltScript = false;  // the line is "halt script"
  std::string Label;        // Goto and Gosub: the label's whole name
  TCallCode Call;
};

TStatementCode TakeApartStatement(TVEK& Engine, std::string_view Line);
// Runs the statement whose text is Line; what ExecuteLine returns. A statement that returns into another
// file replaces the line table and the records with it: nothing of Code is read after that.
int32_t RunStatement(TVEK& Engine, const TStatementCode& Code, std::string_view Line);
// What CheckCondition gives for the condition.
bool RunCondition(TVEK& Engine, const TCallCode& Code);

// One stored line. A line holding a "[" is taken apart again each time it runs (Again): its brackets may run
// a statement that loads another file under it.
struct TLineCode {
  TLineKind Kind = TLineKind::Statement;
  bool Negated = false;
  bool Again = false;
  TCallCode Condition;
  TStatementCode Statement;
};

TLineCode TakeApartLine(TVEK& Engine, std::string_view Text);
