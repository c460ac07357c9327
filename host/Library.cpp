// The library's file (a line a game, written as the saves are written) and the cards read for its screen.
#include "host/Library.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <exception>
#include <system_error>
#include <utility>

#include "base/Words.h"
#include "desktop/ZipGame.h"
#include "engine/VEKUnit.h"
#include "host/SaveFiles.h"
#include "host/SaveGame.h"
#include "host/ScriptFile.h"
#include "host/SeenPages.h"
#include "host/VEKMain.h"
#include "text/ScriptText.h"

namespace fs = std::filesystem;

namespace {

// Keeps the list of games played as lines of escaped text and gathers what the library screen
// shows of each. GameHere builds an entry from the working directory, Record puts it first and
// rewrites the file, and the constructor reads that file back through Parse. ReadLibraryCard joins
// an entry with the game's save folder, where the entry's script hash decides which saves and read
// pages still count. Trouble with these files ends as a message, a value left out or an empty
// picture, so that the library can still be shown.
constexpr std::string_view Magic = "vek library 1\n";
// Far more than MaxGames lines of the longest paths a file system gives.
constexpr uintmax_t MaxFileSize = 1024 * 1024;
// A first page file starts with these bytes, then width and height in two bytes each, then the raw
// pixels.
constexpr std::string_view ThumbMagic = "vek first page 1";

// A field of a line: tabs, line breaks and backslashes escaped, so that any name of a file stands in one.
std::string Escaped(std::string_view Text) {
  // A tab between a and b becomes a, backslash, t, b, so a raw tab or line break in the written
  // file is a separator and not part of a name.
  std::string Out;
  for (const char C : Text) {
    if (C == '\\' || C == '\t' || C == '\n') {
      Out += '\\';
      Out += C == '\t' ? 't' : C == '\n' ? 'n' : '\\';
    } else {
      Out += C;
    }
  }
  return Out;
}

// Undoes Escaped. A backslash at the end, or before a character other than t, n or a backslash,
// gives false, with Out holding the part decoded so far.
bool Unescaped(std::string_view Text, std::string& Out) {
  Out.clear();
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] != '\\') {
      Out += Text[I];
      continue;
    }
    if (++I == Text.size()) return false;
    const char C = Text[I];
    if (C != 't' && C != 'n' && C != '\\') return false;
    Out += C == 't' ? '\t' : C == 'n' ? '\n' : '\\';
  }
  return true;
}

// True only when the whole text is one number that fits T: 12 passes, while an empty field, 12x, a
// leading blank or an overflow fails.
template <typename T>
bool Number(std::string_view Text, T& Value, int Base = 10) {
  const auto Parsed = std::from_chars(Text.data(), Text.data() + Text.size(), Value, Base);
  return !Text.empty() && Parsed.ec == std::errc() && Parsed.ptr == Text.data() + Text.size();
}

std::string Hex(uint64_t Value) {
  // A 64-bit value has at most sixteen hex digits, and the string is built up to the end pointer,
  // so no terminator is needed.
  char Text[17];
  const auto End = std::to_chars(Text, Text + sizeof Text, Value, 16).ptr;
  return std::string(Text, End);
}

// Whether the line table's line Text calls Command: its name at the start, after a condition's "then", or
// inside brackets, followed by its "(".
bool Calls(std::string_view Text, std::string_view Command) {
  // A match without a bracket does not end the search: a line that first mentions the words and
  // calls them further on still counts.
  for (size_t At = Text.find(Command); At != std::string_view::npos; At = Text.find(Command, At + 1)) {
    size_t After = At + Command.size();
    while (After < Text.size() && Text[After] == ' ') ++After;
    if (After < Text.size() && Text[After] == '(') return true;
  }
  return false;
}

}  // namespace

TLibrary::TLibrary(fs::path File) : File(std::move(File)) {
  // The parameter shares the member's name and has been moved from, so the body must go through
  // this->File.
  if (this->File.empty()) return;
  try {
    std::string Bytes;
    // A read that returns false leaves the list empty without a message. Parse may have added good
    // lines before it met a bad one, hence the clearing.
    if (ReadRegularFile(this->File, Bytes, MaxFileSize, false, "the library") && !Parse(Bytes, Entries)) {
      Entries.clear();
      Trouble = this->File.string() + " is damaged; the library starts empty";
    }
  } catch (const std::exception& Fault) {
    Entries.clear();
    Trouble = Fault.what();
  }
}

fs::path TLibrary::UserFile() {
  try {
    return PlayerDataFolder() / FileName;
  } catch (const std::exception&) {
    return {};
  }
}

// Game comes by value, so it survives the erasing even when the caller passes an element of
// Entries.
void TLibrary::Record(TLibraryGame Game) {
  std::erase_if(Entries, [&Game](const TLibraryGame& Entry) { return Entry.Place == Game.Place; });
  Entries.insert(Entries.begin(), std::move(Game));
  if (Entries.size() > MaxGames) Entries.resize(MaxGames);
  Write();
}

void TLibrary::Remove(size_t Index) {
  if (Index >= Entries.size()) return;
  Entries.erase(Entries.begin() + static_cast<std::ptrdiff_t>(Index));
  Write();
}

void TLibrary::Write() {
  if (File.empty()) return;
  std::string Why;
  // Each write replaces Trouble, so a success also wipes the message of an earlier failed read or
  // write.
  Trouble = WriteFileAtomically(File, Format(Entries), Why) ? std::string() : Why;
}

// The order is time, waits, hash, script size, script, place, and the hash alone is in hex: 255 is
// written as ff. Parse relies on both.
std::string TLibrary::Format(const std::vector<TLibraryGame>& Games) {
  std::string Out(Magic);
  for (const TLibraryGame& Game : Games)
    Out += std::to_string(Game.PlayedAt) + '\t' + std::to_string(Game.Waits) + '\t' + Hex(Game.ScriptHash) +
           '\t' + std::to_string(Game.ScriptSize) + '\t' + Escaped(Game.Script) + '\t' +
           Escaped(Game.Place.string()) + '\n';
  return Out;
}

bool TLibrary::Parse(std::string_view Bytes, std::vector<TLibraryGame>& Games) {
  Games.clear();
  if (!Bytes.starts_with(Magic)) return false;
  Bytes.remove_prefix(Magic.size());
  while (!Bytes.empty()) {
    const size_t End = Bytes.find('\n');
    if (End == std::string_view::npos) return false;
    std::string_view Line = Bytes.substr(0, End);
    Bytes.remove_prefix(End + 1);
    std::string_view Fields[6];
    for (size_t I = 0; I < 6; ++I) {
      // The first five fields end at a tab, the sixth at the line's end. There Tab + 1 would pass
      // the end, which the min below holds back.
      const size_t Tab = I < 5 ? Line.find('\t') : Line.size();
      if (Tab == std::string_view::npos) return false;
      Fields[I] = Line.substr(0, Tab);
      Line.remove_prefix(std::min(Tab + 1, Line.size()));
    }
    TLibraryGame Game;
    std::string Place;
    if (!Number(Fields[0], Game.PlayedAt) || !Number(Fields[1], Game.Waits) || Game.Waits < 0 ||
        !Number(Fields[2], Game.ScriptHash, 16) || !Number(Fields[3], Game.ScriptSize) ||
        !Unescaped(Fields[4], Game.Script) || !Unescaped(Fields[5], Place) || Place.empty() ||
        Place.front() != '/' || Game.Script.empty())
      return false;
    Game.Place = Place;
    // Lines past the limit are still checked, so a bad one fails the whole file even though it
    // would not be kept.
    if (Games.size() < MaxGames) Games.push_back(std::move(Game));
  }
  return true;
}

int32_t CountWaits(const TVEK& Engine) {
  int32_t Count = 0;
  for (int32_t I = 1; I <= Engine.LineCount; ++I) {
    const std::string_view Text = Engine.Lines[I].Text.View();
    // A line with both calls adds one, since pages are told apart by their line.
    if (Calls(Text, "press any key") || Calls(Text, "display dialog")) ++Count;
  }
  return Count;
}

std::optional<TLibraryGame> GameHere(const fs::path& Place) {
  TLibraryGame Game;
  try {
    Game.Script = FindScript();
  } catch (const std::exception&) {
    return std::nullopt;
  }
  std::error_code Failure;
  // Resolving links and dots gives a game one path, by which Record finds its older entry. When
  // that fails, the path is only made absolute and tidied.
  Game.Place = fs::weakly_canonical(fs::absolute(Place), Failure);
  if (Failure) Game.Place = fs::absolute(Place).lexically_normal();
  Game.PlayedAt = static_cast<int64_t>(std::time(nullptr));
  // A script that cannot be hashed still gives an entry, with Waits at 0, so its card shows no
  // share read.
  if (!HashScriptFile(Game.Script, Game.ScriptHash, Game.ScriptSize)) return Game;
  try {
    TEngineHolder Engine = CreateHostEngine();
    Engine->TextStep = [](const std::string& FileName, std::string& Data) {
      TScriptTextReport Report;
      ConvertScriptText(FileName, Data, Report);
    };
    Engine->LoadScript(Game.Script);
    Game.Waits = CountWaits(*Engine);
  } catch (const std::exception&) {
    Game.Waits = 0;  // a script that cannot be loaded shows no share read
  }
  return Game;
}

TLibraryCard ReadLibraryCard(const TLibraryGame& Game) {
  TLibraryCard Card;
  Card.Zip = IsZipName(Game.Place);
  // Only a zip loses its ending: the folder v1.2 stays v1.2, while game.zip becomes game.
  Card.Title = (Card.Zip ? Game.Place.stem() : Game.Place.filename()).string();
  std::error_code Failure;
  Card.Missing = !fs::exists(Game.Place, Failure);
  fs::path Folder;
  try {
    Folder = GameSaveFolder(Game.Place, Game.Script);
  } catch (const std::exception&) {
    return Card;
  }
  try {
    std::string Bytes;
    TSeenPages::TContents Seen;
    // Without waits Percent stays -1, as there is nothing to divide by. With waits, a read or
    // parse that returns false makes it 0, and one that throws leaves it at -1.
    if (Game.Waits > 0 && ReadRegularFile(Folder / TSeenPages::FileName, Bytes, MaxFileSize, false, "") &&
        TSeenPages::Parse(Bytes, Seen)) {
      // Line numbers name pages only in the script they were noted for, so a record of another
      // script counts as nothing read.
      const bool Same = Seen.ScriptHash == Game.ScriptHash && Seen.ScriptSize == Game.ScriptSize;
      const auto Read = Same ? std::count(Seen.Lines.begin(), Seen.Lines.end(), true) : 0;
      // 30 lines read of 120 waits give 25. The division rounds down, so 1 of 300 shows 0.
      Card.Percent = static_cast<int>(std::min<int64_t>(100, Read * 100 / Game.Waits));
    } else if (Game.Waits > 0) {
      Card.Percent = 0;
    }
  } catch (const std::exception&) {
  }
  // The newest save's picture, of the script as it was last played.
  int64_t Newest = 0;
  // Each slot has its own try, so one unreadable save does not rule out the others. Between equal
  // times the later slot wins.
  for (int Slot = QuickSlot; Slot <= SlotCount; ++Slot) {
    try {
      TSaveHeader Header;
      if (ReadSaveHeader(Folder / SlotFileName(Slot), Header) && Header.SavedAt >= Newest &&
          Header.ScriptHash == Game.ScriptHash && !Header.Thumbnail.Empty()) {
        Newest = Header.SavedAt;
        Card.Thumbnail = std::move(Header.Thumbnail);
      }
    } catch (const std::exception&) {
    }
  }
  if (Card.Thumbnail.Empty()) Card.Thumbnail = ReadFirstPage(Folder);
  return Card;
}

void WriteFirstPage(const fs::path& SaveFolder, const TBitmap& Shown) {
  std::error_code Failure;
  if (fs::exists(SaveFolder / FirstPageFile, Failure)) return;
  const TBitmap Thumbnail = Resampled(Shown, SaveThumbnailWidth, SaveThumbnailHeight);
  std::string Bytes(ThumbMagic);
  PutLittle(Bytes, static_cast<uint64_t>(Thumbnail.Width()), 2);
  PutLittle(Bytes, static_cast<uint64_t>(Thumbnail.Height()), 2);
  // The rows go out with their full stride, and ReadFirstPage accepts the file only at exactly
  // four bytes a pixel.
  Bytes.append(reinterpret_cast<const char*>(Thumbnail.Bits()),
               static_cast<size_t>(Thumbnail.Stride()) * static_cast<size_t>(Thumbnail.Height()));
  std::string Why;
  WriteFileAtomically(SaveFolder / FirstPageFile, Bytes, Why);  // the library goes without when it fails
}

TBitmap ReadFirstPage(const fs::path& SaveFolder) {
  // The exact length serves as read limit and as check. It is tested before the header fields,
  // which keeps the substr calls and the copy below inside the bytes.
  constexpr size_t Size = ThumbMagic.size() + 4 + 4 * SaveThumbnailWidth * SaveThumbnailHeight;
  TBitmap Thumbnail;
  try {
    std::string Bytes;
    if (!ReadRegularFile(SaveFolder / FirstPageFile, Bytes, Size, false, "a thumbnail") ||
        Bytes.size() != Size || !std::string_view(Bytes).starts_with(ThumbMagic) ||
        ReadLittle(std::string_view(Bytes).substr(ThumbMagic.size()), 2) != SaveThumbnailWidth ||
        ReadLittle(std::string_view(Bytes).substr(ThumbMagic.size() + 2), 2) != SaveThumbnailHeight)
      return Thumbnail;
    Thumbnail.SetSize(SaveThumbnailWidth, SaveThumbnailHeight);
    std::copy(Bytes.begin() + ThumbMagic.size() + 4, Bytes.end(), reinterpret_cast<char*>(Thumbnail.Bits()));
  } catch (const std::exception&) {
    // Drops a bitmap that may have been sized but not filled.
    Thumbnail = TBitmap();
  }
  return Thumbnail;
}
