// A fresh temporary folder for the running test, named after the process and the test so parallel runs
// never share one, the bytes of a file the test wrote or had written, what a command printed, and
// environment variables (the user's data folder) set for a test alone.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

inline std::filesystem::path MakeTestFolder(const std::string& Prefix) {
  const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string Name = Prefix + std::to_string(getpid()) + "-" + Info->test_suite_name() + "-" + Info->name();
  // Parameterised tests have a "/" in their names.
  for (char& Ch : Name)
    if (Ch == '/') Ch = '_';
  const std::filesystem::path Folder = std::filesystem::temp_directory_path() / Name;
  std::filesystem::create_directories(Folder);
  return Folder;
}

// The whole file; empty when it cannot be read.
inline std::string ReadAll(const std::filesystem::path& File) {
  std::ifstream In(File, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// Runs Command through the shell: what it printed on its standard output, and its exit status in Status (-1
// when it could not be run or did not end by itself).
inline std::string CommandOutput(const std::string& Command, int& Status) {
  Status = -1;
  std::FILE* Pipe = ::popen(Command.c_str(), "r");
  if (Pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << Command;
    return {};
  }
  std::string Output;
  char Buffer[4096];
  for (size_t Count; (Count = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0;) Output.append(Buffer, Count);
  const int Result = ::pclose(Pipe);
  Status = WIFEXITED(Result) ? WEXITSTATUS(Result) : -1;
  return Output;
}

// Keeps the values of the environment variables Names from its making on, and gives each back (or unsets it
// again) when it goes: a test may set them (XDG_DATA_HOME, where the player keeps its data) as it likes.
class TSavedEnvironment {
 public:
  explicit TSavedEnvironment(std::initializer_list<const char*> Names) {
    for (const char* Name : Names) {
      const char* Value = std::getenv(Name);
      Saved.emplace_back(Name, Value != nullptr ? std::optional<std::string>(Value) : std::nullopt);
    }
  }
  ~TSavedEnvironment() {
    for (const auto& [Name, Value] : Saved)
      Value ? ::setenv(Name.c_str(), Value->c_str(), 1) : ::unsetenv(Name.c_str());
  }
  TSavedEnvironment(const TSavedEnvironment&) = delete;
  TSavedEnvironment& operator=(const TSavedEnvironment&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> Saved;
};
