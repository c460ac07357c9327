// The files of `vektool pack`: what goes into a pack, the page's hook, gzip copies and a plain zip writer.
#include "tools/vektool/PackFiles.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "base/Escape.h"
#include "base/LittleEndian.h"
#include "base/Utf8.h"
#include "host/SaveCompression.h"
#include "text/Cp949.h"

namespace {

namespace fs = std::filesystem;

// The page's own limits on an opened game.
constexpr size_t MaxGameFiles = 20000;
// 512 << 20 is 536870912 bytes. The message in GameEntries spells out both limits and has to
// change with them.
constexpr uint64_t MaxGameBytes = uint64_t{512} << 20;

std::string ReadWhole(const fs::path& Path) {
  std::ifstream File(Path, std::ios::binary);
  if (!File) throw std::runtime_error("cannot read " + Path.string());
  return std::string(std::istreambuf_iterator<char>(File), {});
}

// One test after flush covers the whole write: a failed open or write leaves the stream in a
// failed state, and flush brings out errors of bytes still in the buffer, such as a full disk.
void WriteWhole(const fs::path& Path, std::string_view Data) {
  std::ofstream File(Path, std::ios::binary | std::ios::trunc);
  File.write(Data.data(), static_cast<std::streamsize>(Data.size()));
  if (!File.flush()) throw std::runtime_error("cannot write " + Path.string());
}

// A path below another, or the same, after resolving what can be resolved.
bool Inside(const fs::path& Path, const fs::path& Folder) {
  // Out need not exist yet, hence the weak form, which resolves the part that exists and keeps the
  // rest. The comparison goes by whole path components: /g/out/a is inside /g/out, but /g/outer is
  // not, though the text begins the same.
  std::error_code Failure;
  const fs::path A = fs::weakly_canonical(fs::absolute(Path), Failure);
  const fs::path B = fs::weakly_canonical(fs::absolute(Folder), Failure);
  auto [End, Unused] = std::mismatch(B.begin(), B.end(), A.begin(), A.end());
  return End == B.end();
}

// Why the file at Path, in the game whose resolved folder is Root, may not be read for its pack; empty when
// it may: a regular file, or a link that resolves to one inside the game. A link is judged by where it
// finally leads, whatever links and ".." lie on the way; one to a folder is never followed.
std::string Unreadable(const fs::path& Path, const fs::path& Root) {
  std::error_code Failure;
  const fs::file_status Own = fs::symlink_status(Path, Failure);
  if (Failure) return "cannot be read: " + Failure.message();
  if (!fs::is_symlink(Own)) return fs::is_regular_file(Own) ? "" : "not a regular file";
  const fs::path Target = fs::canonical(Path, Failure);
  if (Failure) return "a link that leads nowhere";
  if (!Inside(Target, Root)) return "a link that leads out of the game";
  if (fs::is_directory(Target, Failure)) return "a link to a folder, which packing does not follow";
  return fs::is_regular_file(Target, Failure) ? "" : "a link to what is not a regular file";
}

// The game's folder with every link resolved, against which its links are judged.
fs::path ResolvedGame(const fs::path& Game) {
  std::error_code Failure;
  const fs::path Root = fs::canonical(Game, Failure);
  if (Failure) throw std::runtime_error("cannot read the folder " + Game.string() + ": " + Failure.message());
  return Root;
}

// The little-endian number of Size bytes at At in Bytes, which holds them.
uint32_t NumberAt(std::string_view Bytes, size_t At, size_t Size) {
  return static_cast<uint32_t>(ReadLittle(Bytes.substr(At, Size), Size));
}

// Count bytes of File from At, or empty when the file holds fewer.
std::string ReadPart(std::ifstream& File, uint64_t At, size_t Count) {
  std::string Bytes(Count, '\0');
  File.seekg(static_cast<std::streamoff>(At));
  if (!File.read(Bytes.data(), static_cast<std::streamsize>(Count))) return {};
  return Bytes;
}

std::string Escaped(std::string_view Text) {
  std::string Html;
  AppendHtmlText(Html, Text);
  return Html;
}

// The zip's notion of the time: local time, in two-second steps from 1980.
std::pair<uint32_t, uint32_t> DosTimeNow() {
  const std::time_t Now = std::time(nullptr);
  std::tm Local{};
  localtime_r(&Now, &Local);
  // Hours, minutes and halved seconds share 16 bits: 13:45:30 gives 26624 + 1440 + 15 = 28079.
  const uint32_t Time =
      static_cast<uint32_t>((Local.tm_hour << 11) | (Local.tm_min << 5) | (Local.tm_sec / 2));
  // The year field counts from 1980 while tm_year counts from 1900, hence the 80. A clock set
  // earlier is held at year 0 of the field, as a negative number would spill into the other bits.
  const uint32_t Date = static_cast<uint32_t>((std::max(Local.tm_year - 80, 0) << 9) |
                                              ((Local.tm_mon + 1) << 5) | Local.tm_mday);
  return {Time, Date};
}

}  // namespace

// The cast to unsigned char is needed because tolower is undefined for negative values, which the
// bytes of Korean names can be where char is signed.
std::string Lower(std::string Text) {
  std::transform(Text.begin(), Text.end(), Text.begin(),
                 [](char C) { return static_cast<char>(std::tolower(static_cast<unsigned char>(C))); });
  return Text;
}

namespace {
// A text of a file as UTF-8: itself when it is UTF-8, else read as CP949.
std::string AsUtf8(std::string_view Text) {
  // UTF-8 is tried first because its strict form seldom fits CP949 Korean by chance, while the
  // reverse test would tell little.
  return IsValidUtf8(Text) ? std::string(Text) : Cp949ToUtf8(Text);
}

// The page's title: the first line of the README that is not blank and not only underline, without
// Markdown's heading marks; else the game folder's name.
}  // namespace

std::string GameTitle(const fs::path& Game) {
  std::error_code Failure;
  const fs::path Root = fs::canonical(Game, Failure);
  if (Failure) return "VEK";  // no folder, so no README to judge
  for (const fs::directory_entry& Entry : fs::directory_iterator(Game, Failure)) {
    const std::string Name = Lower(Entry.path().filename().string());
    if ((Name != "readme" && Name != "readme.txt" && Name != "readme.md") ||
        !Unreadable(Entry.path(), Root).empty())
      continue;
    std::ifstream File(Entry.path(), std::ios::binary);
    std::string Line;
    for (int Count = 0; Count < 50 && std::getline(File, Line); ++Count) {
      if (Line.size() > 200) Line.resize(200);
      const size_t First = Line.find_first_not_of("#=-* \t");
      const size_t Last = Line.find_last_not_of("#= \t\r");
      if (First == std::string::npos || Last == std::string::npos || Last < First) continue;
      return AsUtf8(Line.substr(First, Last - First + 1));
    }
  }
  const std::string Folder = Root.filename().string();
  return Folder.empty() ? "VEK" : AsUtf8(Folder);
}

bool IsPackFolder(const fs::path& Folder) {
  std::error_code Failure;
  return fs::exists(Folder / "manifest.webmanifest", Failure) && fs::exists(Folder / "index.html", Failure);
}

bool IsPackZip(const fs::path& Path) {
  constexpr size_t EndRecord = 22, LongestComment = 0xFFFF;
  constexpr uint32_t LargestDirectory = 16u << 20;
  std::error_code Failure;
  const uint64_t Size = fs::file_size(Path, Failure);
  std::ifstream File(Path, std::ios::binary);
  if (Failure || !File || Size < EndRecord) return false;
  const size_t Tail = static_cast<size_t>(std::min<uint64_t>(Size, EndRecord + LongestComment));
  const std::string End = ReadPart(File, Size - Tail, Tail);
  size_t At = End.size() < EndRecord ? std::string::npos : End.rfind("PK\x05\x06");
  if (At == std::string::npos || At + EndRecord > End.size()) return false;
  const uint32_t DirectorySize = NumberAt(End, At + 12, 4), DirectoryAt = NumberAt(End, At + 16, 4);
  if (DirectorySize > LargestDirectory || uint64_t{DirectoryAt} + DirectorySize > Size) return false;
  const std::string Directory = ReadPart(File, DirectoryAt, DirectorySize);
  bool Index = false, Manifest = false;
  for (At = 0; At + 46 <= Directory.size() && NumberAt(Directory, At, 4) == 0x02014b50;) {
    const size_t NameSize = NumberAt(Directory, At + 28, 2);
    if (At + 46 + NameSize > Directory.size()) break;
    const std::string_view Name = std::string_view(Directory).substr(At + 46, NameSize);
    Index = Index || Name == "index.html";
    Manifest = Manifest || Name == "manifest.webmanifest";
    At += 46 + NameSize + NumberAt(Directory, At + 30, 2) + NumberAt(Directory, At + 32, 2);
  }
  return Index && Manifest;
}

std::vector<TPackEntry> GameEntries(const fs::path& Game, const fs::path& Out,
                                    std::vector<TLeftOut>* LeftOut) {
  std::vector<TPackEntry> Entries;
  uint64_t Total = 0;
  std::error_code Failure;
  fs::path OutZip = Out;
  OutZip += ".zip";
  const fs::path Root = ResolvedGame(Game);
  const auto Leave = [&](const std::string& Path, const std::string& Reason) {
    if (LeftOut != nullptr) LeftOut->push_back({Path, Reason});
  };
  bool ExactScript = Unreadable(Game / "Main.Vek", Root).empty();
  fs::recursive_directory_iterator It(Game, fs::directory_options::skip_permission_denied, Failure);
  if (Failure) throw std::runtime_error("cannot read the folder " + Game.string() + ": " + Failure.message());
  for (; It != fs::recursive_directory_iterator(); It.increment(Failure)) {
    if (Failure)
      throw std::runtime_error("cannot read the folder " + Game.string() + ": " + Failure.message());
    const fs::path& Path = It->path();
    const std::string Name = Path.filename().string();
    std::string Relative = Path.lexically_relative(Game).generic_string();
    // Not followed: a link to a folder is judged as the files are, below.
    const bool Folder = !It->is_symlink(Failure) && It->is_directory(Failure);
    const bool Skipped = Name.starts_with(".") || Name.ends_with("~") || Name.ends_with(".swp") ||
                         Inside(Path, Out) || Inside(Path, OutZip);
    if (Skipped) {
      if (Folder) It.disable_recursion_pending();
      continue;
    }
    if (Folder) {
      if (IsPackFolder(Path)) {
        Leave(Relative, "an earlier pack");
        It.disable_recursion_pending();
      }
      continue;
    }
    if (const std::string Why = Unreadable(Path, Root); !Why.empty()) {
      Leave(Relative, Why);
      continue;
    }
    if (Lower(Name).ends_with(".zip") && IsPackZip(Path)) {
      Leave(Relative, "an earlier pack's zip");
      continue;
    }
    if (!IsValidUtf8(Relative))
      throw std::runtime_error("the file name \"" + Relative +
                               "\" is not UTF-8, which web addresses need; rename the file");
    if (!ExactScript && Lower(Relative) == "main.vek") {
      Relative = "Main.Vek";
      ExactScript = true;
    }
    Total += fs::file_size(Path, Failure);
    if (Entries.size() >= MaxGameFiles || Total > MaxGameBytes)
      throw std::runtime_error("the game is larger than a page opens (20000 files, 512 MB)");
    Entries.push_back({Path, "game/" + Relative, {}});
  }
  std::sort(Entries.begin(), Entries.end(),
            [](const TPackEntry& A, const TPackEntry& B) { return A.Path < B.Path; });
  if (LeftOut != nullptr)
    std::sort(LeftOut->begin(), LeftOut->end(),
              [](const TLeftOut& A, const TLeftOut& B) { return A.Path < B.Path; });
  if (std::none_of(Entries.begin(), Entries.end(),
                   [](const TPackEntry& E) { return E.Path == "game/Main.Vek"; }))
    throw std::runtime_error("the folder " + Game.string() + " holds no Main.Vek: it is not a game");
  return Entries;
}

std::vector<TPackEntry> SiteEntries(const fs::path& Site) {
  std::error_code Failure;
  const fs::path List = Site / "site-files.txt";
  if (!fs::is_regular_file(List, Failure) || fs::file_size(List, Failure) > (1 << 20))
    throw std::runtime_error("the page's folder " + Site.string() +
                             " has no list of its files (site-files.txt): build it again with `make web`");
  std::vector<TPackEntry> Entries;
  std::istringstream Lines(ReadWhole(List));
  for (std::string Line; std::getline(Lines, Line);) {
    if (Line.empty()) continue;
    const fs::path Relative = fs::path(Line).lexically_normal();
    if (Relative.is_absolute() || Relative.empty() || Relative.begin()->string() == ".." ||
        Relative.generic_string() != Line || !IsValidUtf8(Line) || Line.find('\0') != std::string::npos)
      throw std::runtime_error("the page's list of files names \"" + Line + "\", which is no file of it");
    if (!fs::is_regular_file(Site / Relative, Failure))
      throw std::runtime_error("the page's folder " + Site.string() + " lacks " + Line +
                               ", which its list names: build it again with `make web`");
    Entries.push_back({Site / Relative, Line, {}});
  }
  // The worker, which keeps the files of the list, is none of them.
  if (fs::is_regular_file(Site / "sw.js", Failure)) Entries.push_back({Site / "sw.js", "sw.js", {}});
  return Entries;
}

std::string JsonString(std::string_view Text) {
  std::string Json = "\"";
  for (size_t I = 0; I < Text.size(); ++I) {
    const char C = Text[I];
    // U+2028 and U+2029, E2 80 A8 and E2 80 A9 in UTF-8, end a line in JavaScript though not in JSON.
    const bool LineEnd = Text.substr(I, 2) == "\xE2\x80" && I + 2 < Text.size() &&
                         (Text[I + 2] == '\xA8' || Text[I + 2] == '\xA9');
    if (C == '"' || C == '\\') {
      Json += '\\';
      Json += C;
    } else if (static_cast<unsigned char>(C) < 0x20 || C == '<' || C == '>' || C == '&' || LineEnd) {
      const unsigned Code =
          LineEnd ? (Text[I + 2] == '\xA8' ? 0x2028 : 0x2029) : static_cast<unsigned char>(C);
      char Escape[8];
      std::snprintf(Escape, sizeof Escape, "\\u%04x", Code);
      Json += Escape;
      if (LineEnd) I += 2;
    } else {
      Json += C;
    }
  }
  return Json + "\"";
}

std::string ShippedPage(std::string_view Index, std::string_view Title,
                        const std::vector<std::string>& GameFiles, std::string_view Pages) {
  std::string Page(Index);
  const size_t TitleStart = Page.find("<title>");
  const size_t TitleEnd = Page.find("</title>");
  if (TitleStart != std::string::npos && TitleEnd > TitleStart)
    Page.replace(TitleStart, TitleEnd - TitleStart, "<title>" + Escaped(Title));
  const size_t HeadEnd = Page.find("</head>");
  if (HeadEnd == std::string::npos) throw std::runtime_error("the page's index.html has no </head>");
  // Before the head's first script, which may look for the shipped game at once.
  const size_t Script = Page.find("<script");
  const size_t Head = Script < HeadEnd ? Script : HeadEnd;
  std::string Files;
  for (const std::string& File : GameFiles) Files += (Files.empty() ? "" : ",") + JsonString(File);
  const bool Linked = Page.find("rel=\"manifest\"") < Head;
  Page.insert(Head, std::string(Linked ? "" : "<link rel=\"manifest\" href=\"manifest.webmanifest\">\n") +
                        "<script id=\"shipped-game\" type=\"application/json\">{\"Title\":" +
                        JsonString(Title) + ",\"Folder\":\"game\",\"Files\":[" + Files + "]" +
                        (Pages.empty() ? "" : ",\"Pages\":" + std::string(Pages)) + "}</script>\n");
  return Page;
}

std::string PackedManifest(std::string_view Manifest, std::string_view Title) {
  static const std::regex Name(R"re("(short_)?name"\s*:\s*"(?:[^"\\]|\\.)*")re");
  std::string Value = JsonString(Title), Format = "\"$1name\": ";
  // "$" stands for itself in the value, not for a part of the match.
  for (const char C : Value) Format += C == '$' ? std::string("$$") : std::string(1, C);
  return std::regex_replace(std::string(Manifest), Name, Format);
}

// Appends the stamp inside the quotes of the worker's version: "7" becomes "7-0a1b2c3d". A worker
// without that line is returned unchanged.
std::string PackedWorker(std::string_view Worker, std::string_view Stamp) {
  static constexpr std::string_view Mark = "const Version = \"";
  std::string Text(Worker);
  const size_t At = Text.find(Mark);
  if (At == std::string::npos) return Text;
  const size_t End = Text.find('"', At + Mark.size());
  if (End == std::string::npos) return Text;
  Text.insert(End, "-" + std::string(Stamp));
  return Text;
}

std::string Gzip(std::string_view Data) { return DeflateBytes(Data, 15 + 16, Z_BEST_COMPRESSION, 9); }

std::string Brotli(std::string_view Data) {
  std::string Out(BrotliEncoderMaxCompressedSize(Data.size()), '\0');
  size_t Size = Out.size();
  if (Out.empty() || !BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                                            Data.size(), reinterpret_cast<const uint8_t*>(Data.data()), &Size,
                                            reinterpret_cast<uint8_t*>(Out.data())))
    throw std::runtime_error("brotli could not compress " + std::to_string(Data.size()) + " bytes");
  Out.resize(Size);
  return Out;
}

// Kinds that are compressed already, such as .png or .gz, are not listed. WritePack still drops a
// copy that turns out no smaller.
bool Compressible(std::string_view Path) {
  static const char* const Kinds[] = {".html", ".js",  ".mjs", ".css", ".wasm", ".json", ".webmanifest",
                                      ".ttf",  ".otf", ".txt", ".vek", ".bmp",  ".svg"};
  const std::string Name = Lower(std::string(Path));
  return std::any_of(std::begin(Kinds), std::end(Kinds),
                     [&](const char* Kind) { return Name.ends_with(Kind); });
}

std::string ZipArchive(const std::vector<TPackEntry>& Entries) {
  std::string Zip, Directory;
  // Named, not a structured binding: the entries' header lambda captures them, which clang does not take.
  const std::pair<uint32_t, uint32_t> Stamp = DosTimeNow();
  const uint32_t Time = Stamp.first;
  const uint32_t Date = Stamp.second;
  for (const TPackEntry& Entry : Entries) {
    const std::string Data = Entry.Source.empty() ? Entry.Data : ReadWhole(Entry.Source);
    const uLong Crc = crc32(0, reinterpret_cast<const Bytef*>(Data.data()), static_cast<uInt>(Data.size()));
    const bool Store =
        Lower(Entry.Path).ends_with(".gz") || Lower(Entry.Path).ends_with(".br") || Data.empty();
    const std::string Packed = Store ? std::string() : DeflateBytes(Data, -15, Z_BEST_COMPRESSION, 9);
    const bool Deflated = !Store && Packed.size() < Data.size();
    const std::string_view Body = Deflated ? std::string_view(Packed) : std::string_view(Data);
    if (Zip.size() + Body.size() + Entry.Path.size() + 64 > 0xFFFFFFFFu)
      throw std::runtime_error("the pack is too large for a zip without its 64-bit extension (4 GB)");
    const uint32_t Offset = static_cast<uint32_t>(Zip.size());
    auto Header = [&](std::string& Out, bool Central) {
      PutLittle(Out, Central ? 0x02014b50 : 0x04034b50, 4);
      if (Central) PutLittle(Out, 0x031E, 2);  // made on Unix, zip 3.0
      PutLittle(Out, 20, 2);
      PutLittle(Out, 0x0800, 2);  // names in UTF-8
      PutLittle(Out, Deflated ? 8 : 0, 2);
      PutLittle(Out, Time, 2);
      PutLittle(Out, Date, 2);
      PutLittle(Out, static_cast<uint32_t>(Crc), 4);
      PutLittle(Out, static_cast<uint32_t>(Body.size()), 4);
      PutLittle(Out, static_cast<uint32_t>(Data.size()), 4);
      PutLittle(Out, static_cast<uint32_t>(Entry.Path.size()), 2);
      PutLittle(Out, 0, 2);
      if (Central) {
        PutLittle(Out, 0, 2);
        PutLittle(Out, 0, 2);
        PutLittle(Out, 0, 2);
        PutLittle(Out, 0100644u << 16, 4);
        PutLittle(Out, Offset, 4);
      }
      Out += Entry.Path;
    };
    Header(Zip, false);
    Zip += Body;
    Header(Directory, true);
  }
  const uint32_t DirectoryAt = static_cast<uint32_t>(Zip.size());
  Zip += Directory;
  PutLittle(Zip, 0x06054b50, 4);
  PutLittle(Zip, 0, 2);
  PutLittle(Zip, 0, 2);
  PutLittle(Zip, static_cast<uint32_t>(Entries.size()), 2);
  PutLittle(Zip, static_cast<uint32_t>(Entries.size()), 2);
  PutLittle(Zip, static_cast<uint32_t>(Directory.size()), 4);
  PutLittle(Zip, DirectoryAt, 4);
  PutLittle(Zip, 0, 2);
  if (Entries.size() > 0xFFFF)
    throw std::runtime_error("the pack has more files than a zip without its 64-bit extension holds");
  return Zip;
}

TPackSummary WritePack(const fs::path& Game, const std::vector<TPackEntry>& GameFiles, const fs::path& Site,
                       const std::string& Title, const fs::path& Out, const std::vector<TPageNeeds>& Pages) {
  std::error_code Failure;
  if (Inside(Game, Out)) throw std::runtime_error("the game's folder lies inside " + Out.string());
  if (fs::exists(Out, Failure)) {
    if (!fs::is_directory(Out, Failure) || (!IsPackFolder(Out) && !fs::is_empty(Out, Failure)))
      throw std::runtime_error(Out.string() +
                               " exists and holds no earlier pack; remove it or choose another name");
    fs::remove_all(Out, Failure);
    if (Failure)
      throw std::runtime_error("cannot remove the earlier pack " + Out.string() + ": " + Failure.message());
  }

  std::vector<TPackEntry> Entries = SiteEntries(Site);
  std::vector<std::string> Names;
  for (const TPackEntry& Each : GameFiles) Names.push_back(Each.Path.substr(5));
  // The page's service worker keeps a pack's files under a version of their own: the site's, and a hash of
  // the title and the game, so that a reader's browser takes up a pack made again with a changed game.
  uLong Stamp = crc32(0, reinterpret_cast<const Bytef*>(Title.data()), static_cast<uInt>(Title.size()));
  for (const TPackEntry& Each : GameFiles) {
    const std::string Data = ReadWhole(Each.Source);
    Stamp = crc32(Stamp, reinterpret_cast<const Bytef*>(Each.Path.data()),
                  static_cast<uInt>(Each.Path.size() + 1));
    Stamp = crc32(Stamp, reinterpret_cast<const Bytef*>(Data.data()), static_cast<uInt>(Data.size()));
  }
  char StampText[16];
  std::snprintf(StampText, sizeof StampText, "%08lx", static_cast<unsigned long>(Stamp));
  for (TPackEntry& Each : Entries)
    if (Each.Path == "index.html") {
      Each.Data = ShippedPage(ReadWhole(Each.Source), Title, Names, Pages.empty() ? "" : PagesJson(Pages));
      Each.Source.clear();
    } else if (Each.Path == "manifest.webmanifest") {
      Each.Data = PackedManifest(ReadWhole(Each.Source), Title);
      Each.Source.clear();
    } else if (Each.Path == "sw.js") {
      Each.Data = PackedWorker(ReadWhole(Each.Source), StampText);
      Each.Source.clear();
    }
  Entries.insert(Entries.end(), GameFiles.begin(), GameFiles.end());

  // The folder first, each compressible file with its gzip and brotli copies where they are smaller; the
  // zip then holds the folder's files as they are.
  TPackSummary Summary;
  std::vector<TPackEntry> Written;
  std::map<std::string, uint64_t> Fetched;  // each file's bytes on the wire: its smallest copy's
  for (const TPackEntry& Each : Entries) {
    const fs::path Target = Out / fs::path(Each.Path);
    fs::create_directories(Target.parent_path(), Failure);
    if (Failure)
      throw std::runtime_error("cannot make the folder " + Target.parent_path().string() + ": " +
                               Failure.message());
    const std::string Data = Each.Source.empty() ? Each.Data : ReadWhole(Each.Source);
    WriteWhole(Target, Data);
    Written.push_back({Target, Each.Path, {}});
    Fetched[Each.Path] = Data.size();
    if (!Compressible(Each.Path) || Data.empty()) continue;
    for (const char* Kind : {".gz", ".br"}) {
      const bool Brotlied = Kind == std::string_view(".br");
      // What gzip hardly shrinks (a bitmap of noise, a photograph) brotli does not either, at many times
      // gzip's cost: no copy for it.
      if (Brotlied && Fetched[Each.Path] > Data.size() / 100 * 97) continue;
      const std::string Compressed = Brotlied ? Brotli(Data) : Gzip(Data);
      if (Compressed.size() >= Data.size()) continue;
      fs::path Copy = Target;
      Copy += Kind;
      WriteWhole(Copy, Compressed);
      Written.push_back({Copy, Each.Path + Kind, {}});
      Fetched[Each.Path] = std::min<uint64_t>(Fetched[Each.Path], Compressed.size());
    }
  }
  fs::path Zip = Out;
  Zip += ".zip";
  fs::path Partial = Out;
  Partial += ".zip.part";
  WriteWhole(Partial, ZipArchive(Written));
  fs::rename(Partial, Zip, Failure);
  if (Failure) throw std::runtime_error("cannot write " + Zip.string() + ": " + Failure.message());

  Summary.Files = Written.size();
  Summary.ZipBytes = fs::file_size(Zip, Failure);
  // Before its first picture the page fetches itself, its style and scripts, the player, the font's list
  // and the metrics of its first face, the script and the files the first page reads (every file of the
  // game when the pages are not known); of the slices only those its first page's text needs.
  std::set<std::string> FirstFiles{"game/Main.Vek", "fonts/slices.json", "fonts/metrics-12b.txt"};
  for (const TPackEntry& Each : GameFiles)
    if (Pages.empty()) FirstFiles.insert(Each.Path);
  if (!Pages.empty())
    for (const std::string& File : Pages.front().Files) FirstFiles.insert("game/" + File);
  for (const auto& [Path, Bytes] : Fetched) {
    const bool TopLevel = Path.find('/') == std::string::npos;
    const std::string Name = Lower(Path);
    Summary.TotalBytes += Bytes;
    if ((TopLevel && Name != "sw.js" &&
         (Name.ends_with(".html") || Name.ends_with(".js") || Name.ends_with(".css") ||
          Name.ends_with(".wasm"))) ||
        FirstFiles.contains(Path))
      Summary.FirstPictureBytes += Bytes;
  }
  return Summary;
}
