// The library: the games played before, kept in a file beside their saves, and what the library screen
// shows of each (its title, a thumbnail, how much of it was read).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Bitmap.h"

class TVEK;

// One game as the library remembers it.
struct TLibraryGame {
  std::filesystem::path Place;      // the game folder's absolute path, or the zip's
  std::string Script = "Main.Vek";  // the script's name as found in it: the saves are named by it
  int64_t PlayedAt = 0;             // seconds since 1970, UTC
  // The script as last played: its bytes' hash and length, and its waits (the pages it can show).
  uint64_t ScriptHash = 0;
  uint64_t ScriptSize = 0;
  int32_t Waits = 0;
  bool operator==(const TLibraryGame&) const = default;
};

class TLibrary {
 public:
  // The most games kept: the one played longest ago goes first.
  static constexpr size_t MaxGames = 100;
  // The file's name in the player's data folder, beside the folder of the saves.
  static constexpr const char* FileName = "library";

  // Reads File at once (an empty path: the library in memory only). A file that cannot be read or is
  // damaged counts as an empty library, Problem says why, and it is written anew by the next change.
  explicit TLibrary(std::filesystem::path File);
  // The user's: PlayerDataFolder()/library; empty where the player has no data folder.
  static std::filesystem::path UserFile();

  // The games, the one played last first.
  const std::vector<TLibraryGame>& Games() const { return Entries; }
  // Game was played now: it comes first (replacing its older entry), and the file is written.
  void Record(TLibraryGame Game);
  // Takes the game at Index out of the list (the game and its saves stay where they are); written.
  void Remove(size_t Index);
  // Why the file could not be read or written last; empty when all went well.
  const std::string& Problem() const { return Trouble; }

  // The file's bytes, and reading them back; false for anything Format did not write.
  static std::string Format(const std::vector<TLibraryGame>& Games);
  static bool Parse(std::string_view Bytes, std::vector<TLibraryGame>& Games);

 private:
  void Write();
  std::filesystem::path File;
  std::vector<TLibraryGame> Entries;
  std::string Trouble;
};

// The game whose folder is the working directory, as the library records it, opened from Place (its
// folder, or the zip it was unpacked from): its script's name, hash and waits, played now. None when the
// folder holds no script.
std::optional<TLibraryGame> GameHere(const std::filesystem::path& Place);

// How many lines of the loaded script's line table wait for the reader ("press any key", "display
// dialog", also inside a condition or brackets): the pages it can show, each named by its line.
int32_t CountWaits(const TVEK& Engine);

// What the library screen shows of a game.
struct TLibraryCard {
  std::string Title;  // the folder's name, or the zip's without ".zip" (UTF-8 as the file system has it)
  bool Zip = false;
  bool Missing = false;  // the folder or the zip is not there now
  int Percent = -1;      // the pages read of its waits, 0 to 100; -1 when unknown
  TBitmap Thumbnail;     // the last save's, else the first page's; empty when there is none
};
// Reads the card of Game from its save folder: the pages read, the newest save's header, the first page.
// Never throws but for memory: what cannot be read is left out.
TLibraryCard ReadLibraryCard(const TLibraryGame& Game);

// The first page's thumbnail of a game, kept in its save folder for the library; Write keeps the one there.
inline constexpr const char* FirstPageFile = "first-page.thumb";
void WriteFirstPage(const std::filesystem::path& SaveFolder, const TBitmap& Shown);
TBitmap ReadFirstPage(const std::filesystem::path& SaveFolder);
