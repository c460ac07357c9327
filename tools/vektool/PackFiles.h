// The files of `vektool pack`: gathering the page and the game, the gzip copies, the page's hook and the zip.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/vektool/Pages.h"

// One file of a pack: where it comes from and its path inside the pack ("/"-separated, UTF-8).
struct TPackEntry {
  std::filesystem::path Source;  // empty when Data holds the bytes
  std::string Path;
  std::string Data;
};

struct TPackSummary {
  size_t Files = 0;                // in the folder and the zip, the .gz copies included
  uint64_t ZipBytes = 0;           // the size of OUT.zip
  uint64_t FirstPictureBytes = 0;  // what a reader's browser fetches before the game's first picture
  uint64_t TotalBytes = 0;         // everything a reader may fetch: the page, the player, fonts, the game
};

// A file or folder of the game that its pack leaves out, and why, for the packer to be told.
struct TLeftOut {
  std::string Path;  // inside the game, "/"-separated
  std::string Reason;
};

// The game's own files under Game, as the pack holds them ("game/..."): every regular file, except hidden
// files and folders, editors' backups ("~", ".swp"), the pack's own output (Out, Out.zip) and what LeftOut
// is given with its reason: a link that leads out of the game or nowhere, a link to a folder (never
// followed: no loops, no file twice), what is not a regular file, and earlier packs (IsPackFolder,
// IsPackZip). A link to a file inside the game is packed as that file. The script, named in any letter
// case, is "game/Main.Vek". Nothing outside the game is read. A name that is not UTF-8, more than 20000
// files or more than 512 MB (the page's own limits) are a std::runtime_error.
std::vector<TPackEntry> GameEntries(const std::filesystem::path& Game, const std::filesystem::path& Out,
                                    std::vector<TLeftOut>* LeftOut = nullptr);
// Whether Folder holds a pack, or the page packs are made from: an index.html beside a
// manifest.webmanifest, as `vektool pack` writes them.
bool IsPackFolder(const std::filesystem::path& Folder);
// Whether the file at Path is a zip of a pack: its central directory names index.html and
// manifest.webmanifest at its top. Reads at most the end record and the directory (16 MB).
bool IsPackZip(const std::filesystem::path& Path);
// The page's files in the folder `make web` builds, as its site-files.txt lists them (the files its service
// worker keeps, written by web/offline.mjs), and the worker sw.js. A list that is missing, names what is
// not a file inside Site or a file that is not there is a std::runtime_error.
std::vector<TPackEntry> SiteEntries(const std::filesystem::path& Site);

// index.html made to play the shipped game: Title in its <title>, the web app manifest linked, and the
// game described in <script id="shipped-game" type="application/json">, which the page reads: its title,
// folder and files, and when given (PagesJson's array) what each page reads and draws first, by which
// the page fetches the files and font slices of the pages ahead of the reader and the rest when asked.
std::string ShippedPage(std::string_view Index, std::string_view Title,
                        const std::vector<std::string>& GameFiles, std::string_view Pages = {});
// The site's web app manifest (JSON) for a game of Title: its name and short name are Title.
std::string PackedManifest(std::string_view Manifest, std::string_view Title);
// The page's service worker (sw.js) with Stamp added to the version it keeps its files under.
std::string PackedWorker(std::string_view Worker, std::string_view Stamp);
// Text as a JSON string, quotes included, that may stand in a <script> element and in JavaScript: "<", ">"
// and "&" are written as \u escapes (no "</script", "<!--" or "-->" can end or hide the element), and so
// are U+2028 and U+2029.
std::string JsonString(std::string_view Text);

// Data compressed in gzip's format at the highest level.
std::string Gzip(std::string_view Data);
// Data compressed in brotli's format at the highest quality.
std::string Brotli(std::string_view Data);
// Whether a file of this path is worth .gz and .br copies beside it (text, the player, fonts, bitmaps).
bool Compressible(std::string_view Path);

// A zip archive of Entries, each deflated unless already compressed (then stored); names flagged UTF-8.
std::string ZipArchive(const std::vector<TPackEntry>& Entries);

// Writes the pack of the game in Game, whose files are GameFiles (GameEntries): the folder Out (replacing
// an earlier pack there; anything else there is refused) and Out.zip, each compressible file with .gz
// and .br copies beside it where they are smaller. Pages (ReadPages): what each page needs, which the
// page fetches ahead of the reader; with none, the page fetches every file of the game before the first
// picture. Faults are std::runtime_error.
TPackSummary WritePack(const std::filesystem::path& Game, const std::vector<TPackEntry>& GameFiles,
                       const std::filesystem::path& Site, const std::string& Title,
                       const std::filesystem::path& Out, const std::vector<TPageNeeds>& Pages = {});

// The page's title for the game in Game: the first line of its README (README, README.txt or README.md, in
// any letter case; UTF-8, else read as CP949; a link only to a file inside the game) that is not blank,
// without Markdown's heading and underline marks; else the game folder's name.
std::string GameTitle(const std::filesystem::path& Game);

// Text with its ASCII letters in lower case, as the player matches file names.
std::string Lower(std::string Text);

