// `vektool check`: the findings about how a script is written (its text, layout, quoting and dialog size).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ScriptText.h"

class TVEK;

struct TWritingFinding {
  int32_t Line = 0;
  std::string Kind;
  std::string Message;  // UTF-8
  std::string Hint;     // UTF-8; empty when there is none
};

// "note", "error" or "warning": how a finding of Kind is printed. An error is what ends the player's run.
const char* SeverityOf(std::string_view Kind);

// The findings for the loaded Engine, whose file text (converted as Text tells, and cut into the lines
// the loader read) is FileLines; FileName is the file as the user named it, for the commands in hints.
std::vector<TWritingFinding> CheckWriting(const TVEK& Engine, const std::vector<std::string>& FileLines,
                                          const TScriptTextReport& Text, const std::string& FileName);
