// Save folders under the user's data folder, atomic writes and bounded reads.
#include "host/SaveFiles.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "host/SaveGame.h"

namespace {

// Two full pictures of the largest size and some change: nothing larger can be a save.
constexpr uintmax_t MaxSaveFileSize = uintmax_t{1} << 30;

std::string Hex(uint64_t Value) {
  char Text[17];
  std::snprintf(Text, sizeof Text, "%016llx", static_cast<unsigned long long>(Value));
  return Text;
}

// Letters, digits, "-", "_" and "." of Name, at most 40 of them: a readable part of a folder name.
std::string Readable(const std::string& Name) {
  std::string Out;
  for (const char C : Name) {
    const unsigned char U = static_cast<unsigned char>(C);
    if (std::isalnum(U) || C == '-' || C == '_' || C == '.') Out.push_back(C);
    if (Out.size() == 40) break;
  }
  while (!Out.empty() && Out.front() == '.') Out.erase(Out.begin());
  return Out.empty() ? "game" : Out;
}

}  // namespace

void (*SaveWritten)() = nullptr;

std::filesystem::path GameSaveFolder(const std::filesystem::path& GameFolder, std::string_view ScriptName) {
  std::filesystem::path Data;
  const char* XdgData = std::getenv("XDG_DATA_HOME");
  const char* Home = std::getenv("HOME");
  if (XdgData != nullptr && XdgData[0] == '/') {
    Data = XdgData;
  } else if (Home != nullptr && Home[0] != '\0') {
    Data = std::filesystem::path(Home) / ".local" / "share";
  } else {
    throw TSaveRefused("there is no place for saves: neither XDG_DATA_HOME nor HOME is set");
  }
  std::error_code Failure;
  std::filesystem::path Game =
      std::filesystem::weakly_canonical(std::filesystem::absolute(GameFolder), Failure);
  if (Failure) Game = std::filesystem::absolute(GameFolder).lexically_normal();
  const std::string Key = Game.string() + '\0' + std::string(ScriptName);
  std::string Last = Game.filename().string();
  if (Last.empty()) Last = Game.parent_path().filename().string();
  return Data / "vek" / "saves" / (Readable(Last) + "-" + Hex(HashBytes(Key)));
}

std::string SlotFileName(int Slot) {
  return Slot == QuickSlot ? "quick.vsav" : "slot-" + std::to_string(Slot) + ".vsav";
}

std::string SlotTitle(int Slot) {
  return Slot == QuickSlot ? "the quick slot" : "slot " + std::to_string(Slot);
}

void WriteFileAtomically(const std::filesystem::path& Path, std::string_view Bytes) {
  const auto Refuse = [&Path](const std::string& Why) {
    throw TSaveRefused("cannot write " + Path.string() + ": " + Why);
  };
  std::error_code Failure;
  std::filesystem::create_directories(Path.parent_path(), Failure);
  if (Failure) Refuse(Failure.message());
  const std::filesystem::path Temporary =
      Path.parent_path() / ("." + Path.filename().string() + ".tmp-" + std::to_string(::getpid()));
  std::FILE* File = std::fopen(Temporary.c_str(), "wb");
  if (File == nullptr) Refuse(std::strerror(errno));
  const bool Written = std::fwrite(Bytes.data(), 1, Bytes.size(), File) == Bytes.size() &&
                       std::fflush(File) == 0 && ::fsync(::fileno(File)) == 0;
  const int Error = errno;
  if (std::fclose(File) != 0 || !Written) {
    std::filesystem::remove(Temporary, Failure);
    Refuse(std::strerror(Written ? errno : Error));
  }
  std::filesystem::rename(Temporary, Path, Failure);
  if (Failure) {
    const std::string Why = Failure.message();
    std::filesystem::remove(Temporary, Failure);
    Refuse(Why);
  }
  if (SaveWritten != nullptr) SaveWritten();
}

bool ReadSaveFile(const std::filesystem::path& Path, std::string& Bytes) {
  std::error_code Failure;
  if (!std::filesystem::exists(Path, Failure)) return false;
  const uintmax_t Size = std::filesystem::file_size(Path, Failure);
  if (Failure) throw TSaveRefused("cannot read " + Path.string() + ": " + Failure.message());
  if (Size > MaxSaveFileSize) throw TSaveRefused(Path.string() + " is far too large to be a save");
  std::ifstream File(Path, std::ios::binary);
  if (!File) throw TSaveRefused("cannot read " + Path.string());
  Bytes.assign(static_cast<size_t>(Size), '\0');
  File.read(Bytes.data(), static_cast<std::streamsize>(Size));
  Bytes.resize(static_cast<size_t>(File.gcount()));
  return true;
}

bool HashScriptFile(const std::filesystem::path& Path, uint64_t& Hash, uint64_t& Size) {
  std::error_code Failure;
  if (!std::filesystem::is_regular_file(Path, Failure)) return false;
  std::ifstream File(Path, std::ios::binary);
  if (!File) return false;
  Hash = HashStart;
  Size = 0;
  char Piece[1 << 16];
  while (File.read(Piece, sizeof Piece) || File.gcount() > 0) {
    const auto Count = static_cast<size_t>(File.gcount());
    Hash = HashBytes(std::string_view(Piece, Count), Hash);
    Size += Count;
  }
  return !File.bad();
}
