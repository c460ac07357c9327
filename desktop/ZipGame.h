// A game packed in a zip archive, unpacked through libzip into a private temporary folder that goes with it:
// within bounds that any real game keeps far below, with every name checked before a byte is unpacked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

// The bounds the page keeps to for a zip (web/page/zip.js, paths.js), and one on the ratio of what the
// archive unpacks to against its own size once that is large.
struct TZipLimits {
  size_t MaxFiles = 20000;
  uint64_t MaxBytes = 512ull * 1024 * 1024;  // all files unpacked together
  size_t MaxNameBytes = 1024;
  size_t MaxNameDepth = 64;
  // Unpacked beyond RatioFrom bytes, the archive may unpack to at most MaxRatio times its own size.
  uint64_t RatioFrom = 64ull * 1024 * 1024;
  uint64_t MaxRatio = 100;
};

// Whether Path names a zip archive by its ending (".zip" in any letter case).
bool IsZipName(const std::filesystem::path& Path);

class TUnpackedGame {
 public:
  // Unpacks the zip Archive into a new folder under the temporary folder ($TMPDIR, else /tmp) that only
  // the user can enter. Refused with a TRunTimeFault that names the archive and says why, before anything
  // is written when a name or a declared size is at fault: a name that leaves the game's folder (an
  // absolute one, one with ".."), too many files or bytes, an archive that unpacks to far more than its
  // size, an encrypted entry, a method other than stored or deflated, an entry larger than it claims, no
  // Main.Vek. Names are UTF-8 or, in old archives, CP949 (made UTF-8 here). Nothing is left behind.
  explicit TUnpackedGame(const std::filesystem::path& Archive, const TZipLimits& Limits = {});
  // Removes the folder and all in it.
  ~TUnpackedGame();
  TUnpackedGame(const TUnpackedGame&) = delete;
  TUnpackedGame& operator=(const TUnpackedGame&) = delete;

  // The folder everything was unpacked into, and the game's: the folder of the shallowest Main.Vek (in
  // any letter case; of two as deep, the first by name).
  const std::filesystem::path& Root() const { return RootFolder; }
  const std::filesystem::path& Game() const { return GameFolder; }
  size_t Files() const { return FileCount; }

 private:
  std::filesystem::path RootFolder;
  std::filesystem::path GameFolder;
  size_t FileCount = 0;
};
