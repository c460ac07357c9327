// Who hears what the player reads and draws as a game goes: the page waits there for a published game's
// file still on its way, and `vektool pack` notes what each page of a game needs.
#pragma once

#include <string>

class TReadWatch {
 public:
  virtual ~TReadWatch() = default;
  // Before a file the script names (a bitmap) is read; Path as the player opens it.
  virtual void FileRead(const std::string& Path) = 0;
  // As a line of text (UTF-8) is drawn on a picture, in the bold face or not.
  virtual void TextDrawn(const std::string& Utf8, bool Bold) = 0;
};

// The process's one watch, null when none (the desktop's player): set once by the program before the
// game starts, it must outlive the game. A process holds one game's reads, so one watch serves it, and
// the commands that read need not carry it.
inline TReadWatch*& CurrentReadWatch() {
  static TReadWatch* Watch = nullptr;
  return Watch;
}
