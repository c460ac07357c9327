// A zip archive's game unpacked through libzip, every name and declared size checked before a byte is
// written, the bytes counted against what each entry declared as they come.
#include "desktop/ZipGame.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/Faults.h"
#include "base/Printable.h"
#include "base/Utf8.h"
#include "base/Words.h"
#include "text/Cp949.h"
#include "text/FileNames.h"

namespace fs = std::filesystem;

namespace {

// The Info-ZIP field that carries a name's UTF-8 beside the name in the local code page.
constexpr zip_uint16_t UnicodePathField = 0x7075;

// Rounds to the nearest by adding half a megabyte (2^19 bytes) before dividing by 2^20: 1.5 MB
// shows as 2, 400 KB as 0.
std::string Megabytes(uint64_t Bytes) { return std::to_string((Bytes + (1 << 19)) >> 20); }

// The entry's name as the page reads it: the UTF-8 of its Unicode path field, else the name when it is
// UTF-8, else the name in CP949.
std::string EntryName(zip_t* Archive, zip_uint64_t Index, std::string_view Raw) {
  zip_uint16_t Length = 0;
  const zip_uint8_t* Field =
      zip_file_extra_field_get_by_id(Archive, Index, UnicodePathField, 0, &Length, ZIP_FL_CENTRAL);
  // The name follows five bytes, a version and a four-byte checksum; a shorter field would make
  // Length - 5 wrap to a huge length.
  if (Field != nullptr && Length >= 5 && Field[0] == 1) {
    const std::string_view Name(reinterpret_cast<const char*>(Field) + 5, Length - 5u);
    if (IsValidUtf8(Name)) return std::string(Name);
  }
  return IsValidUtf8(Raw) ? std::string(Raw) : Cp949ToUtf8(Raw);
}

// An entry that passed Directory's checks. Index opens it again in the archive, and Size is the
// declared length that Unpack holds its bytes to.
struct TEntry {
  zip_uint64_t Index = 0;
  std::string Name;  // relative, "/" between its parts, none of them empty, "." or ".."
  uint64_t Size = 0;
  bool Folder = false;
};

// The parts of Name joined by "/" ("\" separates too); a refusal for a name that would leave the folder
// it is unpacked into, or is too long or too deep.
std::string CheckedName(const std::string& Name, size_t RawBytes, const TZipLimits& Limits) {
  // Both forms are measured, as decoding changes the length: a Hangul syllable takes two bytes in
  // CP949 and three in UTF-8.
  if (RawBytes > Limits.MaxNameBytes || Name.size() > Limits.MaxNameBytes)
    throw TRunTimeFault(Filled(Tr("a name is longer than {1} bytes"), {std::to_string(Limits.MaxNameBytes)}));
  std::string Path = Name;
  // Done before the checks below, so that "..\x" is split and refused just like "../x".
  std::replace(Path.begin(), Path.end(), '\\', '/');
  const bool Drive = Path.size() >= 2 && Path[1] == ':' && std::isalpha(static_cast<unsigned char>(Path[0]));
  if (Path.starts_with('/') || Drive || Path.find('\0') != std::string::npos)
    throw TRunTimeFault(Filled(Tr("the name \"{1}\" leaves the game's folder"), {Printable(Name)}));
  std::string Clean;
  size_t Depth = 0;
  // Start may equal the size, which gives one last empty part after a closing "/"; End + 1 then
  // passes the size and ends the loop. "a//./b/" comes out as "a/b".
  for (size_t Start = 0; Start <= Path.size();) {
    const size_t End = std::min(Path.find('/', Start), Path.size());
    const std::string_view Part = std::string_view(Path).substr(Start, End - Start);
    Start = End + 1;
    if (Part.empty() || Part == ".") continue;
    // Refused even where it would stay inside, as in "a/../b", so no path has to be resolved to
    // judge it.
    if (Part == "..")
      throw TRunTimeFault(Filled(Tr("the name \"{1}\" leaves the game's folder"), {Printable(Name)}));
    // The last part counts too: "a/b.txt" has depth 2.
    if (++Depth > Limits.MaxNameDepth)
      throw TRunTimeFault(
          Filled(Tr("a name is more than {1} folders deep"), {std::to_string(Limits.MaxNameDepth)}));
    Clean += (Clean.empty() ? "" : "/") + std::string(Part);
  }
  return Clean;
}

// The archive's entries, checked whole before anything is unpacked.
std::vector<TEntry> Directory(zip_t* Archive, uint64_t ArchiveSize, const TZipLimits& Limits) {
  const zip_int64_t Count = zip_get_num_entries(Archive, 0);
  if (Count < 0 || static_cast<uint64_t>(Count) > Limits.MaxFiles)
    throw TRunTimeFault(Filled(Tr("more than {1} files"), {std::to_string(Limits.MaxFiles)}));
  std::vector<TEntry> Entries;
  uint64_t Declared = 0;
  for (zip_uint64_t Index = 0; Index < static_cast<zip_uint64_t>(Count); ++Index) {
    // The raw bytes are asked for, without libzip's own conversion, because EntryName chooses the
    // encoding itself.
    const char* Raw = zip_get_name(Archive, Index, ZIP_FL_ENC_RAW);
    zip_stat_t Stat;
    zip_stat_init(&Stat);
    if (Raw == nullptr || zip_stat_index(Archive, Index, ZIP_FL_ENC_RAW, &Stat) != 0)
      throw TRunTimeFault(Filled(Tr("its directory is damaged ({1})"), {zip_strerror(Archive)}));
    const std::string Written = EntryName(Archive, Index, Raw);
    TEntry Entry{Index, CheckedName(Written, std::strlen(Raw), Limits), Stat.size, false};
    // Read from the name as written, since CheckedName drops the closing separator that marks a
    // folder.
    Entry.Folder = Written.ends_with('/') || Written.ends_with('\\');
    // A name such as "./" cleans to nothing: it means the root itself, which is made anyway.
    if (Entry.Name.empty()) continue;
    const std::string Shown = Printable(Entry.Name);
    if (!Entry.Folder) {
      if ((Stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && Stat.encryption_method != ZIP_EM_NONE)
        throw TRunTimeFault(Filled(Tr("\"{1}\" is encrypted"), {Shown}));
      if (Stat.comp_method != ZIP_CM_STORE && Stat.comp_method != ZIP_CM_DEFLATE)
        throw TRunTimeFault(Filled(Tr("\"{1}\" uses compression method {2}, not stored or deflated"),
                                   {Shown, std::to_string(Stat.comp_method)}));
      Declared += Stat.size;
      // The entry's own size is tested beside the sum, because a huge one could wrap the sum round
      // to a small number.
      if (Stat.size > Limits.MaxBytes || Declared > Limits.MaxBytes)
        throw TRunTimeFault(Filled(Tr("more than {1} MB unpacked"), {Megabytes(Limits.MaxBytes)}));
    }
    Entries.push_back(std::move(Entry));
  }
  // A zip bomb: little that claims to unpack to very much.
  if (Declared > Limits.RatioFrom && Declared / std::max<uint64_t>(ArchiveSize, 1) > Limits.MaxRatio)
    throw TRunTimeFault(Filled(Tr("it unpacks to {1} MB, more than {2} times its own size"),
                               {Megabytes(Declared), std::to_string(Limits.MaxRatio)}));
  return Entries;
}

// Unpacks one entry into File, refusing it once it gives more bytes than it declared (or fewer).
void Unpack(zip_t* Archive, const TEntry& Entry, const fs::path& File) {
  const std::string Shown = Printable(Entry.Name);
  const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> Source(zip_fopen_index(Archive, Entry.Index, 0),
                                                                 zip_fclose);
  if (!Source) throw TRunTimeFault(Filled(Tr("\"{1}\" is damaged ({2})"), {Shown, zip_strerror(Archive)}));
  // Of two entries with the same name the later replaces the earlier (O_TRUNC). A symbolic link in
  // the file's place is refused, and the file is readable and writable by its owner alone.
  const int Handle = ::open(File.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (Handle < 0)
    throw TRunTimeFault(Filled(Tr("\"{1}\" cannot be written: {2}"), {Shown, std::strerror(errno)}));
  // Closes the file on every way out, the throws below included.
  struct TClose {
    int Handle;
    ~TClose() { ::close(Handle); }
  } Closing{Handle};
  std::vector<char> Buffer(1 << 16);
  uint64_t Total = 0;
  for (;;) {
    const zip_int64_t Got = zip_fread(Source.get(), Buffer.data(), Buffer.size());
    if (Got < 0)
      throw TRunTimeFault(Filled(Tr("\"{1}\" is damaged ({2})"), {Shown, zip_file_strerror(Source.get())}));
    if (Got == 0) break;
    Total += static_cast<uint64_t>(Got);
    // Tested before the write, so the file on disk does not outgrow the size that Directory
    // counted against MaxBytes.
    if (Total > Entry.Size)
      throw TRunTimeFault(Filled(Tr("\"{1}\" is larger than the archive says"), {Shown}));
    // A write may take fewer bytes than it was given, so the rest is offered again from Done; one
    // interrupted by a signal is simply repeated.
    for (zip_int64_t Done = 0; Done < Got;) {
      const ssize_t Put = ::write(Handle, Buffer.data() + Done, static_cast<size_t>(Got - Done));
      if (Put < 0 && errno == EINTR) continue;
      if (Put <= 0)
        throw TRunTimeFault(Filled(Tr("\"{1}\" cannot be written: {2}"), {Shown, std::strerror(errno)}));
      Done += Put;
    }
  }
  if (Total != Entry.Size)
    throw TRunTimeFault(Filled(Tr("\"{1}\" is shorter than the archive says"), {Shown}));
}

// The folder of the shallowest Main.Vek among Entries (the first by name of two as deep), relative.
fs::path ScriptFolder(const std::vector<TEntry>& Entries) {
  // Points into Entries, which stays unchanged while the search runs.
  const TEntry* Best = nullptr;
  size_t BestDepth = 0;
  for (const TEntry& Entry : Entries) {
    if (Entry.Folder) continue;
    const size_t Slash = Entry.Name.rfind('/');
    if (!SameIgnoringCase(Entry.Name.substr(Slash == std::string::npos ? 0 : Slash + 1), "Main.Vek"))
      continue;
    // The slashes give the depth: "Main.Vek" has 0 and "Game/Main.Vek" has 1, so the first wins.
    // The tie by name keeps the choice independent of the archive's order.
    const size_t Depth = static_cast<size_t>(std::count(Entry.Name.begin(), Entry.Name.end(), '/'));
    if (Best == nullptr || Depth < BestDepth || (Depth == BestDepth && Entry.Name < Best->Name)) {
      Best = &Entry;
      BestDepth = Depth;
    }
  }
  if (Best == nullptr) throw TRunTimeFault(Tr("it holds no Main.Vek: it is not a game"));
  // For a Main.Vek at the top this is an empty path, which leaves the game's folder at the root.
  return fs::path(Best->Name).parent_path();
}

// mkdtemp replaces the six X in Pattern itself and creates the folder for its owner alone, so the
// returned name is one that did not exist before. A TMPDIR that is unset or relative gives way to
// /tmp.
fs::path NewPrivateFolder() {
  const char* Temporary = std::getenv("TMPDIR");
  std::string Pattern = (Temporary != nullptr && Temporary[0] == '/' ? std::string(Temporary) : "/tmp");
  Pattern += "/vek-game-XXXXXX";
  if (::mkdtemp(Pattern.data()) == nullptr)
    throw TRunTimeFault(Filled(Tr("no folder to unpack it into: {1}"), {std::strerror(errno)}));
  return Pattern;
}

}  // namespace

bool IsZipName(const fs::path& Path) { return SameIgnoringCase(Path.extension().string(), ".zip"); }

// Runs from checks to writing: the file's kind, the archive's directory, the script's folder, and
// then the unpacking. Each refusal leaves as a TRunTimeFault that names the archive and the
// reason.
TUnpackedGame::TUnpackedGame(const fs::path& Archive, const TZipLimits& Limits) {
  const auto Refused = [&Archive](const std::string& Why) {
    return TRunTimeFault(Filled(Tr("\"{1}\" cannot be played: {2}"), {Printable(Archive.string()), Why}));
  };
  // A pipe or a device would be read for ever: only a regular file is opened.
  struct stat Info {};
  if (::stat(Archive.c_str(), &Info) != 0) throw Refused(std::strerror(errno));
  if (!S_ISREG(Info.st_mode)) throw Refused(Tr("it is not a file"));
  int Error = 0;
  // zip_discard closes the archive without writing anything back to it.
  const std::unique_ptr<zip_t, void (*)(zip_t*)> Zip(zip_open(Archive.c_str(), ZIP_RDONLY, &Error),
                                                     zip_discard);
  if (!Zip) {
    zip_error_t Failure;
    zip_error_init_with_code(&Failure, Error);
    // Copied before zip_error_fini, which may free the text.
    const std::string Why = zip_error_strerror(&Failure);
    zip_error_fini(&Failure);
    throw Refused(Filled(Tr("it is not a zip archive ({1})"), {Why}));
  }
  try {
    const std::vector<TEntry> Entries = Directory(Zip.get(), static_cast<uint64_t>(Info.st_size), Limits);
    const fs::path Inner = ScriptFolder(Entries);
    // Made after the whole directory has passed and a Main.Vek is found, so an archive refused by
    // those checks puts nothing on the disk.
    RootFolder = NewPrivateFolder();
    for (const TEntry& Entry : Entries) {
      const fs::path Target = RootFolder / Entry.Name;
      std::error_code Failure;
      // A file's parent folders are made here as well, since an archive may list them after the
      // file or not at all.
      fs::create_directories(Entry.Folder ? Target : Target.parent_path(), Failure);
      if (Failure)
        throw TRunTimeFault(
            Filled(Tr("\"{1}\" cannot be written: {2}"), {Printable(Entry.Name), Failure.message()}));
      if (Entry.Folder) continue;
      Unpack(Zip.get(), Entry, Target);
      ++FileCount;
    }
    GameFolder = RootFolder / Inner;
  } catch (const std::exception& Fault) {
    // A constructor that throws gets no destructor call, so what was unpacked so far is removed
    // here. RootFolder is still empty when the refusal came before the folder was made.
    std::error_code Ignored;
    if (!RootFolder.empty()) fs::remove_all(RootFolder, Ignored);
    throw Refused(Fault.what());
  }
}

// The unpacked files live as long as this object. The error_code form keeps a failed removal from
// throwing out of the destructor, which would end the program.
TUnpackedGame::~TUnpackedGame() {
  std::error_code Ignored;
  fs::remove_all(RootFolder, Ignored);
}
