// The saves file: magic, format, entry count, each entry's name and bytes with their lengths, a checksum.
#include "host/SaveBundle.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "base/Printable.h"
#include "base/Words.h"
#include "host/SaveFiles.h"
#include "host/SaveGame.h"
#include "host/SeenPages.h"

namespace {

// Packs a game's save files into one checksummed string and brings such a string back into a save
// folder. Writing and reading share Sync, so the layout of the entries stands in one place;
// ParseSaveBundle checks the frame around them before Sync runs. ImportSaves works in two passes:
// the first only reads and decides what each entry becomes, the second writes. The titles it
// collects on the way are what DescribeImport turns into sentences for the reader.
constexpr std::string_view Magic = "VEKSAVES";
constexpr uint32_t Format = 1;

[[noreturn]] void Bad(const std::string& Why) {
  throw TSaveRefused("this is not a saves file vek can read (" + Why + ")");
}

// The names a save folder holds, in the order a saves file lists them.
std::vector<std::string> FolderNames() {
  std::vector<std::string> Names;
  // Counts up from QuickSlot, so this relies on the quick slot's number lying directly below the
  // first ordinary slot's.
  for (int Slot = QuickSlot; Slot <= SlotCount; ++Slot) Names.push_back(SlotFileName(Slot));
  Names.emplace_back(TSeenPages::FileName);
  return Names;
}

// A name that is no slot's falls through to the pages read, so callers must pass only names that
// FolderNames gives.
std::string Title(const std::string& Name) {
  for (int Slot = QuickSlot; Slot <= SlotCount; ++Slot)
    if (Name == SlotFileName(Slot)) return SlotTitle(Slot);
  return Tr("the pages read");
}

// The entries, both ways; reading, each is checked as it is read: its name, and its bytes by their frame.
void Sync(TSerializer& S, std::vector<TBundleEntry>& Entries) {
  const std::vector<std::string> Names = FolderNames();
  uint32_t Count = static_cast<uint32_t>(Entries.size());
  S.U32(Count);
  // Checked before the resize below, so a damaged count cannot ask for a huge allocation.
  S.Check(Count <= Names.size(), "it lists more files than a game's saves are");
  if (S.Loading()) Entries.resize(Count);
  for (size_t I = 0; I < Entries.size(); ++I) {
    TBundleEntry& Entry = Entries[I];
    uint32_t NameSize = static_cast<uint32_t>(Entry.Name.size());
    S.U32(NameSize);
    S.Check(NameSize <= 64, "a file's name is too long");
    S.Bytes(Entry.Name, NameSize);
    if (S.Loading()) {
      if (std::find(Names.begin(), Names.end(), Entry.Name) == Names.end())
        S.Refuse("it holds a file that is no save: \"" + Printable(Entry.Name) + "\"");
      // Looks back over the entries already read only. Without this, two entries of one name would
      // both be written to the same file on import, the later over the earlier.
      for (size_t J = 0; J < I; ++J)
        if (Entries[J].Name == Entry.Name) S.Refuse("it holds " + Entry.Name + " twice");
    }
    uint64_t Size = Entry.Bytes.size();
    S.U64(Size);
    S.Bytes(Entry.Bytes, Size);
    if (!S.Loading()) continue;
    if (Entry.Name == TSeenPages::FileName) {
      TSeenPages::TContents Contents;
      S.Check(TSeenPages::Parse(Entry.Bytes, Contents), "its pages read are damaged");
    } else {
      // The refusal is caught and raised again with the slot's title in front, as the frame check
      // alone cannot say which save is bad.
      try {
        CheckSaveFrame(Entry.Bytes);
      } catch (const TSaveRefused& Refused) {
        S.Refuse("its save in " + Title(Entry.Name) + ": " + Refused.what());
      }
    }
  }
  S.Check(S.AtEnd(), "bytes follow its last file");
}

}  // namespace

std::string FormatSaveBundle(const std::vector<TBundleEntry>& Entries) {
  std::string Bytes = FrameStart(Magic, Format);
  TSerializer Writer(Bytes);
  // Sync takes its entries by mutable reference because it also fills them when reading, hence a
  // copy here.
  std::vector<TBundleEntry> Written = Entries;
  Sync(Writer, Written);
  // Must come last: the checksum has to cover the finished entries.
  Seal(Bytes);
  return Bytes;
}

std::vector<TBundleEntry> ParseSaveBundle(std::string_view Bytes) {
  if (!Bytes.starts_with(Magic)) throw TSaveRefused("this is not a vek saves file");
  if (Bytes.size() < Magic.size() + 16) Bad("it is cut short");
  // Comes before the format is looked at, so a damaged format number is reported as damage and not
  // as another format.
  if (!Sealed(Bytes)) Bad("its checksum does not match its contents");
  const uint64_t Version = ReadLittle(Bytes.substr(Magic.size()), 4);
  if (Version != Format) Bad("it has format " + std::to_string(Version) + "; this vek reads format 1");
  // The magic takes 8 bytes and the format 4, so the entries start at byte 12. The checksum is cut
  // off the end, which lets Sync demand that nothing follows the last entry.
  TSerializer Reader(Bytes.substr(Magic.size() + 4, Bytes.size() - Magic.size() - 4 - ChecksumSize),
                     "this is not a saves file vek can read", "it is cut short");
  std::vector<TBundleEntry> Entries;
  Sync(Reader, Entries);
  return Entries;
}

std::string ExportSaves(const std::filesystem::path& Folder, std::vector<std::string>& Titles) {
  std::vector<TBundleEntry> Entries;
  Titles.clear();
  for (const std::string& Name : FolderNames()) {
    TBundleEntry Entry{Name, {}};
    // Only a missing file is skipped. One that is there but cannot be read throws, so the export
    // fails as a whole instead of leaving a slot out silently.
    if (!ReadSaveFile(Folder / Name, Entry.Bytes)) continue;
    Titles.push_back(Title(Name));
    Entries.push_back(std::move(Entry));
  }
  return FormatSaveBundle(Entries);
}

std::filesystem::path SavesFileDestination(const std::filesystem::path& File,
                                           const std::filesystem::path& SaveFolder) {
  namespace fs = std::filesystem;
  const fs::path SavesRoot = SaveFolder.parent_path();
  // Made absolute so that the walk upwards below can reach the root, and resolved first so that it
  // starts from the folder of the file a link leads to.
  const fs::path Target = FileToWrite(fs::absolute(File));
  std::error_code Failure;
  struct stat Root {};
  if (::stat(SavesRoot.c_str(), &Root) != 0) return Target;  // no saves yet: none to spoil
  // The folder the file goes into and each one above it, as the links in the way lead.
  for (fs::path Folder = fs::weakly_canonical(Target.parent_path(), Failure);;
       Folder = Folder.parent_path()) {
    struct stat Info {};
    // Folders that do not exist yet fail the stat and are passed over: for saves/new/x, "new" is
    // missing, but the next step up matches and is refused.
    if (::stat(Folder.c_str(), &Info) == 0 && Info.st_dev == Root.st_dev && Info.st_ino == Root.st_ino)
      throw TSaveRefused(Filled(Tr("{1} is inside the folder where vek keeps the saves ({2}), where it would "
                                   "spoil them; export to a place outside it"),
                                {File.string(), SavesRoot.string()}));
    // The file system's root is its own parent, which ends the walk, after the root itself has
    // been compared.
    if (Failure || Folder == Folder.parent_path()) break;
  }
  return Target;
}

TImportResult ImportSaves(std::string_view Bundle, const std::filesystem::path& Folder, bool Replace,
                          bool ScriptKnown, uint64_t ScriptHash, uint64_t ScriptSize) {
  const std::vector<TBundleEntry> Entries = ParseSaveBundle(Bundle);
  TImportResult Result;
  // What each entry becomes in the folder: nothing (already so), or the bytes to write.
  std::vector<std::optional<std::string>> Writes;
  for (const TBundleEntry& Entry : Entries) {
    const std::string Named = Title(Entry.Name);
    std::string Old;
    bool Exists = false;
    try {
      Exists = ReadSaveFile(Folder / Entry.Name, Old);
    } catch (const TSaveRefused&) {
      Exists = true;  // something unreadable stands there: it would be replaced
      Old.clear();
    }
    std::string New = Entry.Bytes;
    if (Entry.Name == TSeenPages::FileName) {
      TSeenPages::TContents Incoming, Present;
      // The result needs no test, since ParseSaveBundle has already refused pages that do not
      // parse.
      TSeenPages::Parse(New, Incoming);
      if (Exists && TSeenPages::Parse(Old, Present) && Present.ScriptHash == Incoming.ScriptHash &&
          Present.ScriptSize == Incoming.ScriptSize) {
        // The same script's pages: both readings joined, the reader's own skip setting kept.
        for (size_t Line = 0; Line < Present.Lines.size() && Line < Incoming.Lines.size(); ++Line)
          Present.Lines[Line] = Present.Lines[Line] || Incoming.Lines[Line];
        New = TSeenPages::Format(Present);
        // Also steers past the two tests of Exists below, so joined pages are written without
        // Replace, unless some other entry holds the import back.
        Exists = false;  // nothing is lost: no replacement to ask about
        if (New == Old) {
          Result.Same.push_back(Named);
          // Each way through the loop adds exactly one element, an empty one for no write, so that
          // Writes[I] belongs to Entries[I].
          Writes.emplace_back();
          continue;
        }
      }
    } else if (ScriptKnown) {
      // Nothing unpacked: the page runs this where it cannot wait for the browser's inflater.
      uint64_t Hash = 0, Size = 0;
      ReadSaveScript(New, Hash, Size);
      // Only noted: the save still goes through the comparison below, so it can be listed here and
      // under Same too.
      if (Hash != ScriptHash || Size != ScriptSize) Result.OtherScript.push_back(Named);
    }
    if (Exists && Old == New) {
      Result.Same.push_back(Named);
      Writes.emplace_back();
      continue;
    }
    if (Exists) Result.WouldReplace.push_back(Named);
    Writes.emplace_back(std::move(New));
  }
  // Nothing has been written up to here, so one conflict holds back all entries, including those
  // for free slots.
  if (!Replace && !Result.WouldReplace.empty()) return Result;
  Result.Replaced = std::move(Result.WouldReplace);
  // A moved-from vector has no promised contents, and DescribeImport takes a non-empty
  // WouldReplace for a refusal.
  Result.WouldReplace.clear();
  for (size_t I = 0; I < Entries.size(); ++I) {
    if (!Writes[I]) continue;
    std::string Why;
    if (!WriteFileAtomically(Folder / Entries[I].Name, *Writes[I], Why)) {
      std::vector<std::string> Left;
      // Starts at the failed entry itself. If slots 1, 2 and 3 are to be written and slot 2 fails,
      // the message names slot 1 as imported, slots 2 and 3 as not.
      for (size_t J = I; J < Entries.size(); ++J)
        if (Writes[J]) Left.push_back(Title(Entries[J].Name));
      throw TImportCut(Result.Written.empty() ? Filled(Tr("Nothing was imported: {1}."), {Why})
                                              : Filled(Tr("Imported {1}, but not {2}: {3}."),
                                                       {JoinTitles(Result.Written), JoinTitles(Left), Why}));
    }
    Result.Written.push_back(Title(Entries[I].Name));
  }
  return Result;
}

std::string JoinTitles(const std::vector<std::string>& Titles) {
  std::string Text;
  for (size_t I = 0; I < Titles.size(); ++I) {
    // With three titles, I = 1 gives a comma (2 is not 3) and I = 2 gives "and"; a single title
    // gets neither.
    if (I > 0) Text += I + 1 == Titles.size() ? Tr(" and ") : Tr(", ");
    Text += Titles[I];
  }
  return Text;
}

std::string DescribeImport(const TImportResult& Result, std::string_view ReplaceHow) {
  // Tested first, because a refused import has nothing in Written either and would otherwise be
  // described as already here or empty.
  if (!Result.WouldReplace.empty())
    return Filled(Tr("Nothing was imported: it would replace what is in {1} now."),
                  {JoinTitles(Result.WouldReplace)}) +
           " " + std::string(ReplaceHow);
  std::string Text;
  if (Result.Written.empty())
    Text =
        Result.Same.empty() ? Tr("The saves file holds no saves.") : Tr("Every save in it is here already.");
  else
    Text = Filled(Tr("Imported {1}."), {JoinTitles(Result.Written)});
  if (!Result.Replaced.empty()) Text += " " + Filled(Tr("Replaced: {1}."), {JoinTitles(Result.Replaced)});
  if (!Result.OtherScript.empty())
    Text += " " + Filled(Tr("Made for another version of the game's script, so they will not load: {1}."),
                         {JoinTitles(Result.OtherScript)});
  return Text;
}
