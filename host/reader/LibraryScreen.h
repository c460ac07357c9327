// The library screen: the games played before as rows (thumbnail, title, share read), and a last row that
// opens a game; chosen by the arrows and Enter, a click or a game controller, Delete taking one off.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Bitmap.h"
#include "host/Library.h"
#include "host/reader/ScreenLook.h"
#include "platform/Window.h"

// What the reader asked of the screen. Index: the game's row (Play, Remove).
struct TLibraryChoice {
  enum class TKind { Nothing, Moved, Play, Remove, Browse, Quit } Kind = TKind::Nothing;
  size_t Index = 0;
};

class TLibraryScreen {
 public:
  explicit TLibraryScreen(const TScreenLook& Look) : Look(Look) {}

  // The rows to show, keeping the selection where it can.
  void Show(std::vector<TLibraryCard> Cards);
  const std::vector<TLibraryCard>& Shown() const { return Cards; }
  // The row selected: a game's (0 for the first), or Cards.size() for "Open a game…".
  size_t Selection() const { return Selected; }
  bool OnOpenRow() const { return Selected == Cards.size(); }

  // Up and Down (Page Up, Page Down, Home, End) move; Enter or Space plays the game selected (or opens a
  // game on the last row); Delete takes the game off the list; O opens a game; Escape quits.
  TLibraryChoice Key(uint16_t Key);
  // The D-pad moves, A chooses as Enter does, X takes off as Delete does, B quits.
  TLibraryChoice Pad(TPadButton Button);
  // The pointer at (X, Y) of an area Width x Height selects the row under it; a left click chooses it.
  TLibraryChoice Point(int X, int Y, int Width, int Height);
  TLibraryChoice Click(TMouseButton Button, int X, int Y, int Width, int Height);

  // The line at the screen's foot (a game that could not be opened, how to open one); UTF-8.
  std::string Notice;
  // The hint above it: the keys, or how to bring a game in while the library is empty (UTF-8).
  std::string Hint() const;
  void Draw(TBitmap& Target) const;

  // As spoken and shown: the screen's title, and the row selected (UTF-8).
  std::string Title() const;
  std::string Item() const;

 private:
  TLibraryChoice Choose();
  // The rows that fit at once, and the row under (X, Y); -1 for none.
  int Fitting(int Height) const;
  int RowAt(int X, int Y, int Width, int Height) const;
  void KeepInView(int Height) const;

  const TScreenLook& Look;
  std::vector<TLibraryCard> Cards;
  size_t Selected = 0;
  mutable size_t Top = 0;  // the first row shown, kept around the selection as the screen draws
};

// A game's second line: how much of it was read, or that it is gone (UTF-8).
std::string LibraryCardState(const TLibraryCard& Card);
