// A game's saves in one file that moves between machines, the desktop and the page: every slot, the quick
// slot and the pages read, each file as it was, under a magic text, a format number and a checksum.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/SaveGame.h"

// One file of a game's save folder: its name there and its bytes.
struct TBundleEntry {
  std::string Name;
  std::string Bytes;
  bool operator==(const TBundleEntry&) const = default;
};

std::string FormatSaveBundle(const std::vector<TBundleEntry>& Entries);
// The entries of a saves file; a TSaveRefused for anything FormatSaveBundle did not write, for a name that is
// not one of a save folder's files (named twice or not), and for a file that is no save of any format or no
// pages-read file (each checked by its frame and checksums; a save's pictures are unpacked only at a load).
std::vector<TBundleEntry> ParseSaveBundle(std::string_view Bytes);

// The saves in Folder as a saves file, in slot order (the quick slot first), the pages read last. Names in
// Titles what it holds ("the quick slot", "slot 3", "the pages read"). A TSaveRefused when a file there
// cannot be read.
std::string ExportSaves(const std::filesystem::path& Folder, std::vector<std::string>& Titles);

// Where `--export-saves FILE` writes: FileToWrite's file (a new or regular one, through a link), refused
// (TSaveRefused) before anything is written as FileToWrite refuses, and for a place among the saves: inside
// the folder that holds SaveFolder (GameSaveFolder's) and every other game's (by device and inode, however
// it is reached).
std::filesystem::path SavesFileDestination(const std::filesystem::path& File,
                                           const std::filesystem::path& SaveFolder);

struct TImportResult {
  std::vector<std::string> Written;   // what was brought in, as titles
  std::vector<std::string> Replaced;  // of those, what stood there before with other contents
  std::vector<std::string> Same;      // already there as it is in the saves file
  // What Replace false refused to replace: nothing was written then.
  std::vector<std::string> WouldReplace;
  std::vector<std::string> OtherScript;  // saves made for another version of the game's script
};
// An import that stopped at a file it could not write (a full disk): says what was brought in before it and
// what was not. The files written stay, each whole.
class TImportCut : public TSaveRefused {
 public:
  using TSaveRefused::TSaveRefused;
};

// Brings the saves of a saves file into Folder. A save whose slot already holds another save, or pages read
// for another version of the script, is replaced only with Replace; without it nothing at all is written
// and WouldReplace lists them. Pages read for the same script are joined with those already read, never
// lost. ScriptHash and ScriptSize name the game's script (ScriptKnown false when it could not be read):
// saves made for another one are brought in, and listed. A TSaveRefused for a bad saves file, a TImportCut
// for a file that cannot be written.
TImportResult ImportSaves(std::string_view Bundle, const std::filesystem::path& Folder, bool Replace,
                          bool ScriptKnown, uint64_t ScriptHash, uint64_t ScriptSize);

// "the quick slot, slot 2 and the pages read".
std::string JoinTitles(const std::vector<std::string>& Titles);
// What an import did or refused, in one sentence or two, for the reader.
std::string DescribeImport(const TImportResult& Result, std::string_view ReplaceHow);
