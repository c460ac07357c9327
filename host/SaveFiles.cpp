// Save folders under the user's data folder, atomic writes and bounded reads.
#include "host/SaveFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/RegularFile.h"
#include "base/Words.h"
#include "engine/Syntax.h"
#include "host/LocalTime.h"
#include "host/SaveGame.h"
#include "platform/Storage.h"
#include "text/Cp949.h"

namespace {

// Two full pictures of the largest size and the texts: nothing larger can be a save of any game.
constexpr uintmax_t MaxSaveFileSize = 2 * 4 * uintmax_t{TBitmap::MaxPixels} + SaveTextAllowance;
// Saves of a game whose display is smaller than this are still measured against a display of this size.
constexpr int FullDisplayWidth = 1920;
constexpr int FullDisplayHeight = 1080;
// What a save file is, for the reader's refusal of one too large.
constexpr std::string_view SaveKind = "a save of this game";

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

// Makes a rename in Folder last through a crash, as the file's own fsync made its bytes last. Done as well
// as the file system allows: some cannot sync a folder, and the file is in place by then either way.
void SyncFolder(const std::filesystem::path& Folder) {
  const int Handle = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Handle < 0) return;
  SyncToStorage(Handle);
  ::close(Handle);
}

}  // namespace

std::filesystem::path PlayerDataFolder() {
  std::filesystem::path Data;
  const char* XdgData = std::getenv("XDG_DATA_HOME");
  const char* Home = std::getenv("HOME");
  if (XdgData != nullptr && XdgData[0] == '/') {
    Data = XdgData;
  } else if (Home != nullptr && Home[0] == '/') {
    Data = std::filesystem::path(Home) / ".local" / "share";
  } else {
    throw TSaveRefused("there is no place for saves: neither XDG_DATA_HOME nor HOME is set");
  }
  return Data / "vek";
}

std::filesystem::path GameSaveFolder(const std::filesystem::path& GameFolder, std::string_view ScriptName) {
  std::error_code Failure;
  std::filesystem::path Game =
      std::filesystem::weakly_canonical(std::filesystem::absolute(GameFolder), Failure);
  if (Failure) Game = std::filesystem::absolute(GameFolder).lexically_normal();
  const std::string Key = Game.string() + '\0' + std::string(ScriptName);
  std::string Last = Game.filename().string();
  if (Last.empty()) Last = Game.parent_path().filename().string();
  return PlayerDataFolder() / "saves" / (Readable(Last) + "-" + Hex(HashBytes(Key)));
}

std::string SlotFileName(int Slot) {
  return Slot == QuickSlot ? "quick.vsav" : "slot-" + std::to_string(Slot) + ".vsav";
}

std::string SlotTitle(int Slot) {
  return Slot == QuickSlot ? Tr("the quick slot") : Filled(Tr("slot {1}"), {std::to_string(Slot)});
}

std::string SlotDescription(int64_t SavedAt, std::string_view Summary) {
  const std::string When = LocalTimeText(SavedAt, "%Y-%m-%d %H:%M");
  const std::string Words = Cp949ToUtf8(Trim(Summary));
  if (Words.empty() || When.empty()) return When.empty() ? Words : When;
  return When + ": " + Words;
}

bool WriteFileAtomically(const std::filesystem::path& Path, std::string_view Bytes, std::string& Why) {
  const auto Refuse = [&Path, &Why](const std::string& Reason) {
    Why = "cannot write " + Path.string() + ": " + Reason;
    return false;
  };
  std::error_code Failure;
  std::filesystem::create_directories(Path.parent_path(), Failure);
  if (Failure) return Refuse(Failure.message());
  // A new file of a name nobody could guess, made by this call alone (mkstemp opens with O_EXCL): a file or
  // link planted under any name can never redirect the write.
  std::string Temporary = (Path.parent_path() / ("." + Path.filename().string() + ".tmp-XXXXXX")).string();
  const int File = ::mkstemp(Temporary.data());
  if (File < 0) return Refuse(std::strerror(errno));
  size_t Done = 0;
  int Error = 0;
  while (Done < Bytes.size()) {
    const ssize_t Count = ::write(File, Bytes.data() + Done, Bytes.size() - Done);
    if (Count < 0 && errno == EINTR) continue;
    if (Count <= 0) {
      Error = Count < 0 ? errno : EIO;
      break;
    }
    Done += static_cast<size_t>(Count);
  }
  if (Error == 0 && SyncToStorage(File) != 0) Error = errno;
  if (::close(File) != 0 && Error == 0) Error = errno;
  if (Error != 0) {
    std::filesystem::remove(Temporary, Failure);
    return Refuse(std::strerror(Error));
  }
  std::filesystem::rename(Temporary, Path, Failure);
  if (Failure) {
    const std::string Reason = Failure.message();
    std::filesystem::remove(Temporary, Failure);
    return Refuse(Reason);
  }
  SyncFolder(Path.parent_path());
  return true;
}

void WriteFileAtomically(const std::filesystem::path& Path, std::string_view Bytes) {
  std::string Why;
  if (!WriteFileAtomically(Path, Bytes, Why)) throw TSaveRefused(Why);
}

std::filesystem::path FileToWrite(const std::filesystem::path& Path) {
  namespace fs = std::filesystem;
  fs::path Target = Path;
  std::error_code Failure;
  if (fs::is_symlink(fs::symlink_status(Path, Failure))) {
    Target = fs::canonical(Path, Failure);
    if (Failure) throw TSaveRefused(Filled(Tr("cannot write {1}: it is a link to nothing"), {Path.string()}));
  }
  const fs::file_status Status = fs::status(Target, Failure);
  if (fs::is_directory(Status))
    throw TSaveRefused(Filled(Tr("cannot write {1}: it is a folder"), {Path.string()}));
  if (fs::exists(Status) && !fs::is_regular_file(Status))
    throw TSaveRefused(Filled(Tr("cannot write {1}: it is no regular file (a device, a pipe or a socket)"),
                              {Path.string()}));
  return Target;
}

uintmax_t SaveFileLimit(int ImageWidth, int ImageHeight) {
  const uintmax_t Area =
      std::max<uintmax_t>(uintmax_t(std::max(ImageWidth, 0)) * uintmax_t(std::max(ImageHeight, 0)),
                          uintmax_t{FullDisplayWidth} * FullDisplayHeight);
  // A save holds the picture and the background; four times both, and the longest texts it can hold.
  return std::min<uintmax_t>(4 * 2 * 4 * Area + SaveTextAllowance, MaxSaveFileSize);
}

bool ReadRegularFile(const std::filesystem::path& Path, std::string& Bytes, uintmax_t Limit, bool Prefix,
                     std::string_view What) {
  const TFileRead Read = ReadBoundedFile(Path, Bytes, Limit, Prefix);
  switch (Read.State) {
    case TFileRead::Read:
      return true;
    case TFileRead::Missing:
      return false;
    case TFileRead::NotRegular:
      throw TSaveRefused(Path.string() + " is not a file");
    case TFileRead::TooLarge:
      RefuseLarger(Path.string(), Read.Size, Limit, What);
      break;
    case TFileRead::CannotOpen:
    case TFileRead::CannotRead:
      break;
  }
  throw TSaveRefused("cannot read " + Path.string() + ": " + std::strerror(Read.Error));
}

void RefuseLarger(std::string_view Named, uintmax_t Size, uintmax_t Limit, std::string_view What) {
  if (Size <= Limit) return;
  throw TSaveRefused(std::string(Named) + " is far too large to be " + std::string(What) + " (" +
                     (Size >= (uintmax_t{1} << 20) ? std::to_string(Size >> 20) + " MB"
                                                   : std::to_string(Size >> 10) + " KB") +
                     ")");
}

void RefuseLargerSaveFile(std::string_view Named, uintmax_t Size) {
  RefuseLarger(Named, Size, MaxSaveFileSize, SaveKind);
}

bool ReadSaveFile(const std::filesystem::path& Path, std::string& Bytes, uintmax_t Limit) {
  return ReadRegularFile(Path, Bytes, std::min(Limit, MaxSaveFileSize), false, SaveKind);
}

bool ReadSaveHeader(const std::filesystem::path& Path, TSaveHeader& Header) {
  std::string Bytes;
  if (!ReadRegularFile(Path, Bytes, SaveHeaderLimit, true, SaveKind)) return false;
  Header = ParseSaveHeader(Bytes);
  return true;
}

bool ReadSlotHeader(const std::filesystem::path& Folder, int Slot, const std::string& ScriptName,
                    bool ScriptRead, uint64_t ScriptHash, uint64_t ScriptSize, TSaveHeader& Header,
                    std::string& Why) {
  Why.clear();
  try {
    if (!ReadSaveHeader(Folder / SlotFileName(Slot), Header)) return false;
  } catch (const std::exception& Fault) {
    Why = Filled(Tr("The save in {1} cannot be loaded: {2}."), {SlotTitle(Slot), Fault.what()});
    return true;
  }
  if (!ScriptRead)
    Why = Filled(Tr("The save in {1} cannot be loaded: {2} cannot be read."), {SlotTitle(Slot), ScriptName});
  else if (Header.ScriptHash != ScriptHash || Header.ScriptSize != ScriptSize)
    Why = Filled(Tr("The save in {1} was made for another {2}: the script has changed since, so the story "
                    "could not go on from there."),
                 {SlotTitle(Slot), ScriptName});
  return true;
}

bool HashScriptFile(const std::filesystem::path& Path, uint64_t& Hash, uint64_t& Size) {
  std::error_code Failure;
  if (!std::filesystem::is_regular_file(Path, Failure)) return false;
  // Through stdio: a file stream would bring the locales' machinery into the page's player.
  std::FILE* File = std::fopen(Path.c_str(), "rb");
  if (!File) return false;
  Hash = HashStart;
  Size = 0;
  char Piece[1 << 16];
  for (size_t Count; (Count = std::fread(Piece, 1, sizeof Piece, File)) > 0;) {
    Hash = HashBytes(std::string_view(Piece, Count), Hash);
    Size += Count;
  }
  const bool Failed = std::ferror(File) != 0;
  std::fclose(File);
  return !Failed;
}
