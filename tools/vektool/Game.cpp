// Finding a game from vektool's PATH argument and entering its folder.
#include <cstdio>
#include <filesystem>
#include <system_error>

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
    ScriptName = "Main.Vek";
    if (!Readable(Folder / ScriptName)) {
      Error = "vektool: " + Path + ": no readable Main.Vek in this folder";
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
