// What vektool's subcommands share: finding and entering a game, and the subcommands' entry points.
#pragma once

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>

class TJsonWriter;
class TVEK;

// Exit status of a usage error or of a PATH that names nothing readable.
inline constexpr int ExitUsage = 2;
// Exit status of a run that trace or render stopped because it took more statements than allowed.
inline constexpr int ExitStepLimit = 3;
// The statements a traced or rendered run may take unless --max-steps says otherwise: far more than any
// script that ends runs, few enough that one that computes for ever stops within seconds.
inline constexpr int64_t DefaultMaxSteps = 100'000'000;

// The message for a run stopped after MaxSteps statements, without the subcommand's prefix.
std::string StepLimitMessage(int64_t MaxSteps);

// Moves into the game's folder and gives the name to load there, as the player does: PATH is a script
// file (the folder is its folder, the name its base name) or a folder holding "Main.Vek". False, with
// a message for the user in Error, when PATH names nothing readable.
bool EnterGame(const std::string& Path, std::string& ScriptName, std::string& Error);

// The command line of one subcommand: its options and the one PATH it works on.
struct TArguments {
  std::string Path;
  std::set<std::string> Flags;                // the flags given, such as "--json"
  std::map<std::string, std::string> Values;  // the options given with their values, such as "--out"
};

// Reads a subcommand's arguments: the options named in Flags, those in Valued (which take the next
// argument), "--help"/"-h", and exactly one PATH. True when the subcommand should go on; otherwise the
// help or a usage message has been printed and Status holds the exit status.
bool ReadArguments(const char* Subcommand, const char* Help, int ArgCount, char** Args,
                   std::initializer_list<const char*> Flags, std::initializer_list<const char*> Valued,
                   TArguments& Arguments, int& Status);

// Reads a positive count such as "--at-wait 3"; false for anything else.
template <typename TCount>
bool ReadCount(const std::string& Text, TCount& Count) {
  const char* End = Text.data() + Text.size();
  const auto Parsed = std::from_chars(Text.data(), End, Count);
  return Parsed.ec == std::errc() && Parsed.ptr == End && Count > 0;
}

// Writes Bytes to a new file at Path with Mode, synced, which must not exist (a link there is not followed);
// false, with errno set, when it cannot be made or written whole (the caller removes a part written).
bool WriteNew(const std::filesystem::path& Path, std::string_view Bytes,
              std::filesystem::perms Mode = std::filesystem::perms(0666));

// EnterGame for a subcommand: the message goes to standard error when PATH names nothing readable.
bool EnterGameOrSay(const std::string& Path, std::string& ScriptName);

// The variable table as [[index, "name", value], ...]: the declared entries and those with a value.
void WriteVariables(TJsonWriter& Json, const TVEK& Engine);

// A subcommand: its arguments after the subcommand's name; the process's exit status.
using TSubcommandMain = int (*)(int ArgCount, char** Args);

int DumpMain(int ArgCount, char** Args);
int TraceMain(int ArgCount, char** Args);
int RenderMain(int ArgCount, char** Args);
int CheckMain(int ArgCount, char** Args);
int NewMain(int ArgCount, char** Args);
int PackMain(int ArgCount, char** Args);
int TextsMain(int ArgCount, char** Args);
int PagesMain(int ArgCount, char** Args);
int FixEncodingMain(int ArgCount, char** Args);
int LspMain(int ArgCount, char** Args);
int DebugMain(int ArgCount, char** Args);

extern const char* const DumpHelp;
extern const char* const TraceHelp;
extern const char* const RenderHelp;
extern const char* const CheckHelp;
extern const char* const NewHelp;
extern const char* const PagesHelp;
extern const char* const PackHelp;
extern const char* const TextsHelp;
extern const char* const FixEncodingHelp;
extern const char* const LspHelp;
extern const char* const DebugHelp;
