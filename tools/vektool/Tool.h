// What vektool's subcommands share: finding and entering a game, and the subcommands' entry points.
#pragma once

#include <string>

class TJsonWriter;
class TVEK;

// Exit status of a usage error or of a PATH that names nothing readable.
inline constexpr int ExitUsage = 2;

// Moves into the game's folder and gives the name to load there, as the player does: PATH is a script
// file (the folder is its folder, the name its base name) or a folder holding "Main.Vek". False, with
// a message for the user in Error, when PATH names nothing readable.
bool EnterGame(const std::string& Path, std::string& ScriptName, std::string& Error);

// The variable table as [[index, "name", value], ...]: the declared entries and those with a value.
void WriteVariables(TJsonWriter& Json, const TVEK& Engine);

// A subcommand: its arguments after the subcommand's name; the process's exit status.
using TSubcommandMain = int (*)(int ArgCount, char** Args);

int DumpMain(int ArgCount, char** Args);
int TraceMain(int ArgCount, char** Args);
int RenderMain(int ArgCount, char** Args);
int CheckMain(int ArgCount, char** Args);

extern const char* const DumpHelp;
extern const char* const TraceHelp;
extern const char* const RenderHelp;
extern const char* const CheckHelp;
