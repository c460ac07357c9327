// vek --watch: the folder watch's thread only posts; the reload itself runs on the window's thread, where
// F8's does.
#include "host/ReloadOnSave.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "host/Player.h"

namespace {

// Picks out saved scripts and bitmaps by the ending of their names and hands the window a task
// that reloads the player. The player is captured by reference, so it has to outlive the watch and
// any task still posted.
bool EndsWithIgnoringCase(std::string_view Name, std::string_view Ending) {
  // Refuses a name that is nothing but the ending, and keeps the subtraction below from wrapping.
  if (Name.size() <= Ending.size()) return false;
  const std::string_view Tail = Name.substr(Name.size() - Ending.size());
  return std::equal(Tail.begin(), Tail.end(), Ending.begin(), [](char X, char Y) {
    return std::tolower(static_cast<unsigned char>(X)) == std::tolower(static_cast<unsigned char>(Y));
  });
}

}  // namespace

bool TReloadOnSave::Reloads(std::string_view Name) {
  return EndsWithIgnoringCase(Name, ".vek") || EndsWithIgnoringCase(Name, ".bmp");
}

TReloadOnSave::TReloadOnSave(TPlayer& Player, int QuietMilliseconds)
    : Watch(
          ".", Reloads,
          [&Player] {
            Player.Window.Post([&Player] {
              std::fputs("vek: the game's files changed; reloading\n", stderr);
              Player.ReloadScript();
            });
          },
          QuietMilliseconds) {}
