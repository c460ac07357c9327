// What the subcommands share: reading their command line, finding a game from PATH and entering its folder.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/Printable.h"
#include "platform/FileNames.h"
#include "tools/vektool/Tool.h"

namespace {

bool Readable(const std::filesystem::path& File) {
  std::error_code Failure;
  if (!std::filesystem::is_regular_file(File, Failure)) return false;
  std::FILE* Handle = std::fopen(File.c_str(), "rb");
  if (Handle == nullptr) return false;
  std::fclose(Handle);
  return true;
}

}  // namespace

bool EnterGame(const std::string& Path, std::string& ScriptName, std::string& Error) {
  namespace fs = std::filesystem;
  std::error_code Failure;
  const fs::path Given(Path);
  fs::path Folder;
  if (fs::is_directory(Given, Failure)) {
    Folder = Given;
    // As the player finds it: the exact name first, then the same name in any letter case.
    ScriptName = fs::path(FindFile((Folder / "Main.Vek").string())).filename().string();
    if (!Readable(Folder / ScriptName)) {
      Error = "vektool: " + Path + ": no readable Main.Vek (in any letter case) in this folder";
      return false;
    }
  } else {
    if (!Readable(Given)) {
      Error = "vektool: " + Path + ": not a readable script file or game folder";
      return false;
    }
    Folder = Given.parent_path();
    ScriptName = Given.filename().string();
  }
  if (!Folder.empty()) {
    fs::current_path(Folder, Failure);
    if (Failure) {
      Error = "vektool: " + Path + ": cannot enter " + Folder.string() + ": " + Failure.message();
      return false;
    }
  }
  return true;
}

bool EnterGameOrSay(const std::string& Path, std::string& ScriptName) {
  std::string Error;
  if (EnterGame(Path, ScriptName, Error)) return true;
  std::fprintf(stderr, "%s\n", Printable(Error).c_str());
  return false;
}

bool ReadArguments(const char* Subcommand, const char* Help, int ArgCount, char** Args,
                   std::initializer_list<const char*> Flags, std::initializer_list<const char*> Valued,
                   TArguments& Arguments, int& Status) {
  const auto Named = [](std::initializer_list<const char*> Names, const char* Arg) {
    for (const char* Name : Names)
      if (std::strcmp(Name, Arg) == 0) return true;
    return false;
  };
  Status = 0;  // for help, and for a command line that lets the subcommand go on
  for (int I = 0; I < ArgCount; ++I) {
    const char* Arg = Args[I];
    if (std::strcmp(Arg, "--help") == 0 || std::strcmp(Arg, "-h") == 0) {
      std::fputs(Help, stdout);
      return false;
    }
    if (Named(Flags, Arg)) {
      Arguments.Flags.insert(Arg);
      continue;
    }
    if (Named(Valued, Arg)) {
      if (I + 1 >= ArgCount) {
        std::fprintf(stderr, "vektool %s: %s needs a value\n\n%s", Subcommand, Arg, Help);
        Status = ExitUsage;
        return false;
      }
      Arguments.Values[Arg] = Args[++I];
      continue;
    }
    if (!Arguments.Path.empty() || Arg[0] == '-') {
      std::fprintf(stderr, "vektool %s: unexpected argument '%s'\n\n%s", Subcommand, Printable(Arg).c_str(),
                   Help);
      Status = ExitUsage;
      return false;
    }
    Arguments.Path = Arg;
  }
  if (Arguments.Path.empty()) {
    std::fprintf(stderr, "vektool %s: PATH is missing\n\n%s", Subcommand, Help);
    Status = ExitUsage;
    return false;
  }
  return true;
}

std::string StepLimitMessage(int64_t MaxSteps) {
  return "stopped after " + std::to_string(MaxSteps) +
         " statements: the script had not ended (it may compute for ever); --max-steps N sets the limit";
}
