// The save and load screens (F6, F7): the slots as cards, chosen by number, arrows, Enter or a click.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/Bitmap.h"
#include "host/SaveFiles.h"
#include "host/reader/ScreenLook.h"
#include "platform/Window.h"

// What the slot screen shows of one slot.
struct TSlotCard {
  bool Exists = false;
  std::string Refused;  // why it cannot be loaded; empty when it can
  int64_t SavedAt = 0;
  std::string Summary;
  TBitmap Thumbnail;
};
using TSlotCards = std::array<TSlotCard, SlotCount>;
// How the reader is told of slot Slot (1 to SlotCount) holding Card: "Slot 3: empty", "Slot 3: 2027-01-03
// 14:05: the words", or why it cannot be loaded (UTF-8; host/reader/ScreenItems.cpp).
std::string SlotSaid(int Slot, const TSlotCard& Card);

// What the reader asked of the screen.
struct TSlotChoice {
  enum class TKind { Nothing, Moved, Close, Choose } Kind = TKind::Nothing;
  int Slot = 0;  // Choose: 1 to SlotCount
};

class TSlotsScreen {
 public:
  // The screen lays its cards out on Overlay, which it reads, in the reader's Look.
  TSlotsScreen(const TBitmap& Overlay, const TScreenLook& Look) : Overlay(Overlay), Look(Look) {}

  void Open(bool Saving, TSlotCards Cards);
  bool Saving() const { return ForSaving; }
  // A key on the screen: a number chooses its slot (0 the tenth), Enter or Space the one selected, the
  // arrows move in the two columns, the screen's own key (F6 or F7) closes it. On the save screen a slot
  // that holds a save is chosen only once the reader says so: the screen asks first (Asking), and Enter,
  // Space, Y or the slot's number again replace it, any other key (Escape too) keeps it.
  TSlotChoice Key(uint16_t Key);
  // A click at the pointer's place (X, Y on an image area Width x Height): left chooses the slot there
  // (a second click on a slot asked about replaces it), right closes the screen (or keeps the slot asked
  // about).
  TSlotChoice Click(TMouseButton Button, int X, int Y, int Width, int Height);
  // The pointer moved there: the slot under it is selected.
  TSlotChoice Point(int X, int Y, int Width, int Height);
  void Draw(TBitmap& Target) const;
  // The slot selected (0 for the first) and the cards.
  int Selection() const { return Selected; }
  // The slot (1 to SlotCount) the screen asks about replacing; 0 when it asks nothing.
  int Asking() const { return Asked; }
  // The question, in the player's words (UTF-8).
  std::string Question() const;
  const TSlotCards& Shown() const { return Cards; }

 private:
  TSlotChoice Choose(int Slot);
  // The slot (1 to SlotCount) at (X, Y) of an image area Width x Height; 0 for none.
  int SlotAt(int X, int Y, int Width, int Height) const;

  const TBitmap& Overlay;
  const TScreenLook& Look;
  TSlotCards Cards;
  bool ForSaving = false;
  int Selected = 0;
  int Asked = 0;
};
