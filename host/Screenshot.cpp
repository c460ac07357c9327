// Screenshots: a free name claimed atomically, then the picture written into it.
#include "host/Screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/Faults.h"
#include "graphics/BitmapFile.h"
#include "host/LocalTime.h"

namespace {

// More screenshots than this in one second means something is wrong with the folder, not a fast finger.
constexpr int MaxPerSecond = 1000;

}  // namespace

std::filesystem::path SaveScreenshot(const TBitmap& Picture, const std::filesystem::path& Folder,
                                     std::time_t Time) {
  const std::string Stem = LocalTimeText(static_cast<int64_t>(Time), "vek-%Y%m%d-%H%M%S");
  if (Stem.empty()) throw TRunTimeFault("Cannot save a screenshot: no local time");
  for (int Number = 1; Number <= MaxPerSecond; ++Number) {
    const std::string Name =
        std::string(Stem) + (Number == 1 ? std::string() : "-" + std::to_string(Number)) + ".png";
    const std::filesystem::path Path = Folder / Name;
    // Creating the file exclusively claims the name even against another player in the same folder.
    const int File = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (File < 0) {
      if (errno == EEXIST) continue;
      throw TRunTimeFault("Cannot save the screenshot \"" + Path.string() + "\": " + std::strerror(errno));
    }
    ::close(File);
    try {
      SavePng(Picture, Path.string());
    } catch (const TRunTimeFault&) {
      std::error_code Ignored;
      std::filesystem::remove(Path, Ignored);
      throw;
    }
    return Path;
  }
  throw TRunTimeFault("Cannot save a screenshot in \"" + Folder.string() +
                      "\": too many taken in one second");
}
