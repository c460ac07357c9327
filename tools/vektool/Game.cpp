// What the subcommands share: reading their command line, finding a game from PATH and entering its folder.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "base/Printable.h"
#include "text/FileNames.h"
#include "tools/vektool/Tool.h"

namespace {

// Helpers that the subcommands run before and around their own work. ReadArguments sorts the
// command line into flags, valued options and one PATH; EnterGameOrSay then resolves that PATH
// through EnterGame and makes the game's folder the working directory of the whole process. From
// then on relative paths, the returned script name included, are resolved from that folder.
// WriteNew stands apart and reports its failures through errno.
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
    // Tested before the directory changes, while a relative Folder still leads to the right place.
    if (!Readable(Folder / ScriptName)) {
      Error = "vektool: " + Path + ": no readable Main.Vek (in any letter case) in this folder";
      return false;
    }
  } else {
    if (!Readable(Given)) {
      Error = "vektool: " + Path + ": not a readable script file or game folder";
      return false;
    }
    // "games/a/Main.Vek" splits into the folder "games/a" and the name "Main.Vek"; a bare
    // "Main.Vek" has an empty folder, and the directory then stays as it is.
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

// Creates Path and never overwrites: O_EXCL makes an existing name fail with EEXIST. On false,
// errno holds the first error, and a partly written file may remain for the caller to remove.
bool WriteNew(const std::filesystem::path& Path, std::string_view Bytes, std::filesystem::perms Mode) {
  const int File =
      ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(Mode));
  if (File < 0) return false;
  int Error = 0;
  // write may take less than it was given: if 4096 of 10000 bytes go out, the next turn offers the
  // remaining 5904.
  for (size_t Done = 0; Done < Bytes.size() && Error == 0;) {
    const ssize_t Written = ::write(File, Bytes.data() + Done, Bytes.size() - Done);
    if (Written < 0 && errno == EINTR) continue;
    // A write that takes nothing without an error is treated as a full disk; otherwise the loop
    // would never end.
    if (Written <= 0) Error = Written < 0 ? errno : ENOSPC;
    if (Written > 0) Done += static_cast<size_t>(Written);
  }
  // Forces the bytes to the disk, so that an error the system had put off shows up before success
  // is reported.
  if (Error == 0 && ::fsync(File) != 0) Error = errno;
  if (::close(File) != 0 && Error == 0) Error = errno;
  // Set last, since close may have changed errno and callers build their message from it.
  errno = Error;
  return Error == 0;
}

bool EnterGameOrSay(const std::string& Path, std::string& ScriptName) {
  std::string Error;
  if (EnterGame(Path, ScriptName, Error)) return true;
  std::fprintf(stderr, "%s\n", Printable(Error).c_str());
  return false;
}

// Returns true only when the subcommand should go on; on false, Status is the exit code, 0 after
// help and ExitUsage after a mistake.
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
      // Takes the next argument whatever it looks like, even one that begins with a dash; a
      // repeated option keeps its last value.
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
