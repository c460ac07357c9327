// Where a game's saves live, and writing and reading them whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// The quick slot (F5, F9) beside the ten numbered slots 1 to 10 of the save and load screens.
inline constexpr int QuickSlot = 0;
inline constexpr int SlotCount = 10;

// The player's own data: $XDG_DATA_HOME/vek, else $HOME/.local/share/vek (each an absolute path only). A
// TSaveRefused when neither variable gives a place.
std::filesystem::path PlayerDataFolder();

// The folder for one game's saves: under $XDG_DATA_HOME/vek/saves, else $HOME/.local/share/vek/saves
// (each an absolute path only: a relative one counts as unset), a folder named after the game folder's last
// part and a hash of its full path and the script's name, so that two games never share saves. Never inside
// the game's folder. A TSaveRefused when neither variable gives a place.
std::filesystem::path GameSaveFolder(const std::filesystem::path& GameFolder, std::string_view ScriptName);

// "quick.vsav", "slot-1.vsav" ... "slot-10.vsav".
std::string SlotFileName(int Slot);
// "the quick slot", "slot 3": how messages name a slot.
std::string SlotTitle(int Slot);
// When a save was made and its page's first words (CP949), as the reader is told of them: "2027-01-03
// 14:05: the words" (UTF-8), the time alone when the page has no words.
std::string SlotDescription(int64_t SavedAt, std::string_view Summary);

// Writes Bytes to a new temporary file beside Path (created exclusively, readable by the user alone), then
// renames it over Path, creating the folders: a reader sees the old file or the new one, never a part.
// The file is synced before the rename and the folder after it, so the new name survives a crash.
// Failure is a TSaveRefused naming the file, and leaves no temporary file behind.
void WriteFileAtomically(const std::filesystem::path& Path, std::string_view Bytes);
// The same without exceptions (but for memory): false, with the reason in Why.
bool WriteFileAtomically(const std::filesystem::path& Path, std::string_view Bytes, std::string& Why);

// The file a write to Path replaces: Path itself when it is new or a regular file, the file it leads to when
// it is a link to one (so that the link stays one). A TSaveRefused for a link to nothing, a folder, a device,
// a pipe or a socket, which a rename would replace by a plain file.
std::filesystem::path FileToWrite(const std::filesystem::path& Path);

// The largest save file taken for a game whose display is ImageWidth x ImageHeight: four times a save
// of two pictures that size (never less than for a 1920 x 1080 display), and the longest texts a save
// holds.
uintmax_t SaveFileLimit(int ImageWidth, int ImageHeight);

// Reads a regular file into Bytes: all of it, refused when larger than Limit, or (Prefix) only its first
// Limit bytes. False when the file does not exist. Opened without blocking and checked before a byte is
// read, so a pipe, a device or a huge file costs nothing. A TSaveRefused naming the file when it cannot be
// read, is no regular file, or is too large (What says what it should have been: "a settings file").
bool ReadRegularFile(const std::filesystem::path& Path, std::string& Bytes, uintmax_t Limit, bool Prefix,
                     std::string_view What);

// A TSaveRefused, "NAMED is far too large to be WHAT (N MB)", when Size is over Limit: ReadRegularFile's
// refusal, for a file that is not read from here.
void RefuseLarger(std::string_view Named, uintmax_t Size, uintmax_t Limit, std::string_view What);
// The same for a save or saves file of Size bytes, against the bound ReadSaveFile keeps to (the page asks
// before it reads the file the reader chose).
void RefuseLargerSaveFile(std::string_view Named, uintmax_t Size);

// The whole file; false when it does not exist. A file that exists but cannot be read, is no regular
// file, or is larger than Limit (or than any save could be) is a TSaveRefused, the size checked before
// anything is read.
bool ReadSaveFile(const std::filesystem::path& Path, std::string& Bytes, uintmax_t Limit = UINTMAX_MAX);

struct TSaveHeader;
// The header of the save at Path (ParseSaveHeader), reading no more of the file than the header takes; false
// when the file does not exist. A TSaveRefused as ReadSaveFile and ParseSaveHeader give.
bool ReadSaveHeader(const std::filesystem::path& Path, TSaveHeader& Header);

// What the slot screen shows of a slot in Folder, from its header alone: false when there is no save there;
// else true, with the header, or with why it cannot be loaded in Why (a file that cannot be read, a damaged
// header, a save made for another version of ScriptName, whose hash and length the caller took once for
// every slot; ScriptRead false when the script could not be read). The texts are those a load gives.
bool ReadSlotHeader(const std::filesystem::path& Folder, int Slot, const std::string& ScriptName,
                    bool ScriptRead, uint64_t ScriptHash, uint64_t ScriptSize, TSaveHeader& Header,
                    std::string& Why);

// The hash (HashBytes) and length of a script file's bytes, read in pieces; false, with nothing read, for
// anything but a regular file (a pipe would wait for good, a device never end) or one that cannot be read.
bool HashScriptFile(const std::filesystem::path& Path, uint64_t& Hash, uint64_t& Size);
