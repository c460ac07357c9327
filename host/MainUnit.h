// The window unit: the window class TBasic with its image area, start timer and input, and RunScriptFile.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/Bitmap.h"
#include "host/SaveGame.h"
#include "host/reader/ActionDispatch.h"
#include "host/reader/PageEvents.h"
#include "host/reader/WaitPolicy.h"
#include "platform/Canvas.h"
#include "platform/Window.h"

// The image control: a size, and the picture it shows at its top-left corner.
class TImage {
 public:
  explicit TImage(TWindowSystem& Window) : Window(Window) {}

  int Width() const { return AreaWidth; }
  int Height() const { return AreaHeight; }
  // Sets the control's width (height), negative counting as 0; the window fits its client area to it.
  // The picture, if any, keeps its size.
  void SetWidth(int Width);
  void SetHeight(int Height);

  bool HasPicture() const { return PictureBitmap != nullptr; }
  // What the control shows, as screenshots save it: a copy of the picture, or before one exists the
  // control's area in the window's colour. Creates nothing.
  TBitmap Shown() const;
  // The picture, created white at the control's current size on first access and never resized. A size
  // too large to hold is a TRunTimeFault (and nothing is created).
  TBitmap& Picture();
  // The picture's drawing surface (creating the picture); every draw on it marks the control for repainting.
  TCanvas& Canvas();
  // Marks the control for repainting after a change made straight to the picture's rows.
  void Invalidate() { Window.Invalidate(); }
  // The text style of the picture's drawing surface (a new surface's before the picture exists).
  TFont Font() const;
  TBrushStyle BrushStyle() const;
  // Puts back a saved state: the control's size, and the picture (null: none yet) with its text style.
  void Restore(int Width, int Height, const TBitmap* Picture, const TFont& Font, TBrushStyle BrushStyle);
  // Back to the state of a new window: no picture, 640 x 480.
  void Reset();

 private:
  TWindowSystem& Window;
  int AreaWidth = 640;
  int AreaHeight = 480;
  std::unique_ptr<TBitmap> PictureBitmap;
  std::unique_ptr<TCanvas> PictureCanvas;
};

// The start timer: a tick Interval milliseconds after it is enabled, delivered by the message loop.
class TTimer {
 public:
  explicit TTimer(TWindowSystem& Window) : Window(Window) {}
  int Interval = 1;
  bool Enabled() const { return Running; }
  void SetEnabled(bool Enabled);

 private:
  TWindowSystem& Window;
  bool Running = false;
};

// The one window. Creating it sets the caption "VEK", sizes the client area to the image area (640 x 480)
// and enables the timer (1 ms), whose first tick runs "Main.Vek".
class TComforts;  // host/Comforts.h

class TBasic : public TWindowEvents {
 public:
  explicit TBasic(TWindowSystem& Window);
  ~TBasic() override;
  TBasic(const TBasic&) = delete;
  TBasic& operator=(const TBasic&) = delete;

  TWindowSystem& Window;
  TImage MainImage;
  TTimer Timer;
  uint16_t LastInput = 0;  // last key code or mouse button (1 left, 2 right); 0: nothing since the reset
  // The player's own keys and screens beyond the script's input: saves, skip, auto-advance, history.
  std::unique_ptr<TComforts> Comforts;
  bool Running = false;  // a script run is under way (inside the timer tick)
  // Told of every page once its picture shows and its wait begins.
  TPageEvents PageEvents;
  // Asked at every turn of a wait for input and at every fade frame, after the player's own rules.
  TWaitPolicies WaitPolicies;

  // Escape (27) closes the window; F8 (119) reloads the script, F11 (122) and Alt+Enter switch the full
  // screen, F12 (123) takes a screenshot, and none of these reaches the script; any other key code goes
  // to LastInput.
  void FormKeyDown(uint16_t Key, TShiftState Shift);
  // Left stores 1, right 2; other buttons change nothing.
  void FormMouseDown(TMouseButton Button);
  // Switches the timer off, then runs "Main.Vek" (found as FindScript finds it) to its end, from a save
  // when one is to be loaded.
  void TimerTimer();
  // Starts the game afresh: a new engine, dialog state and picture, and the start timer on again.
  void RestartScript();
  // Sets CanClose and the engine's Halted flag, then ends the process: throws TProcessExit(0).
  void FormCloseQuery(bool& CanClose);
  // Asks FormCloseQuery, then closes the window if it may (in practice the query ends the process).
  void Close();
  // Saves the picture as it stands (before one exists: the image area in the window's colour) as a PNG
  // file in the working directory, the game's folder; a failure is shown in the error box and nothing
  // else changes.
  void TakeScreenshot();

  void KeyDown(uint16_t Key, TShiftState Shift) override { FormKeyDown(Key, Shift); }
  void MouseDown(TMouseButton Button) override { FormMouseDown(Button); }
  void CloseRequested() override { Close(); }
  void TimerTick() override { TimerTimer(); }
  void MouseWheel(int Steps) override;
  void MouseMoved(int X, int Y) override;
  void PadButton(TPadButton Button, bool Down) override { PadButtonPressed(*this, Button, Down); }
  void ActionRequested(int Index) override { PerformActionNumber(*this, Index); }
};

// The window; set while a TBasic exists (its constructor sets it, its destructor clears it).
extern TBasic* Basic;

// The host state the commands work on. The window, and its image area, are a TRunTimeFault ("There is no
// window", "... to draw in") while there is none.
TBasic& Form();
TImage& Image();
// The engine's background as loads and refreshes draw it: created empty on first use.
TBitmap& Background();
// The engine's background as the dialog's restore and the fades read it: an empty bitmap before any (or
// without an engine), and nothing is created.
const TBitmap& BackgroundOrEmpty();

// Loads FileName into ScriptEngine, resets it and steps until it halts. A fault of a statement passes
// through as a TRunTimeFault whose text begins with the statement's "FILE:LINE: ".
void RunScriptFile(const std::string& FileName);
// Steps the loaded script until it halts; a fault comes out with the file line of its statement.
void RunToEnd();

// Handles every pending window message (input, close requests) and repaints a changed picture.
void ProcessMessages();
// Sleeps until the next window message arrives, without handling it.
void WaitMessage();
// The wait of "press any key" and "display dialog" (Kind tells which): resets LastInput, processes
// messages (sleeping while none is pending) until a key or the left or right button sets LastInput, and
// resets it again. Skip and auto-advance end it sooner; the script cannot tell.
void WaitForInput(TWaitKind Kind = TWaitKind::Key);
