// Finding the game's script, making its text readable, and placing faults at their file line.
#pragma once

#include <exception>
#include <string>

#include "base/Faults.h"

class TVEK;
struct TScriptTextReport;

// The script the player runs.
inline constexpr const char* ScriptName = "Main.Vek";

// The script file in the working directory: "Main.Vek", else the first name equal to it ignoring letter
// case. None is a TRunTimeFault that says what was looked for and in which folder.
std::string FindScript();

// The hosts' text step (TVEK::TextStep): line feeds and UTF-8 made into CP949 with CR LF. A character that
// CP949 lacks is a TRunTimeFault naming its file line; a conversion that succeeds is noted on standard
// error with the command that makes the file canonical, and lines holding a line feed without a carriage
// return are warned of once.
void ReadScriptText(const std::string& FileName, std::string& Data);

// ReadScriptText without the note: Report tells what was converted.
void ConvertScriptText(const std::string& FileName, std::string& Data, TScriptTextReport& Report);

// Fault placed at the statement the engine runs (the line of its counted loop for loop lines; the file
// alone before any line has run); a fault placed already stays as it is.
TPlacedFault FaultAtStatement(const TVEK& Engine, const std::exception& Fault);
// The file line of the statement the engine runs; 0 before any line has run.
int FileLineNumber(const TVEK& Engine);
