// The player's window part: the window class TBasic with its image area, start timer and input.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "base/Bitmap.h"
#include "graphics/Canvas.h"
#include "host/reader/Actions.h"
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

// The start timer: one-shot, its tick the message loop's next idle moment once it is enabled, as a timer
// of 1 ms ticks once the loop has handled what was pending.
class TTimer {
 public:
  bool Enabled() const { return Running; }
  void SetEnabled(bool Enabled) { Running = Enabled; }

 private:
  bool Running = false;
};

// What the window part hands on to the player it belongs to.
class TFormOwner {
 public:
  virtual ~TFormOwner() = default;
  // The player's own input, offered before the window part's: true when it was taken (the screens', the
  // actions of the table); false: a key or click of the script's.
  virtual bool Take(const TInput& Input) = 0;
  virtual void TakeMove(int X, int Y) = 0;
  // The start timer's tick: the game's run.
  virtual void RunGame() = 0;
  // The window is about to close: the engine halts.
  virtual void Closing() = 0;
};

// The one window. Creating it sets the caption "VEK", sizes the client area to the image area (640 x 480)
// and enables the timer, whose tick runs "Main.Vek" on the player.
class TBasic : public TWindowEvents {
 public:
  TBasic(TWindowSystem& Window, TFormOwner& Owner);
  ~TBasic() override;
  TBasic(const TBasic&) = delete;
  TBasic& operator=(const TBasic&) = delete;

  TWindowSystem& Window;
  TFormOwner& Owner;
  TImage MainImage;
  TTimer Timer;
  uint16_t LastInput = 0;  // last key code or mouse button (1 left, 2 right); 0: nothing since the reset

  // A key the player takes for an action of its table (Escape closes the window, F8 reloads, F11 and
  // Alt+Enter switch the full screen...) never reaches the script; any other key code goes to LastInput.
  void FormKeyDown(uint16_t Key, TShiftState Shift);
  // Left stores 1, right 2; other buttons change nothing (a click the player's screens take neither).
  void FormMouseDown(TMouseButton Button);
  // Switches the timer off, then has the owner run "Main.Vek".
  void TimerTimer();
  // Sets CanClose and the engine's Halted flag, then ends the process: throws TProcessExit(0).
  void FormCloseQuery(bool& CanClose);
  // Asks FormCloseQuery, then closes the window if it may (in practice the query ends the process).
  void Close();
  // Saves the picture as it stands (before one exists: the image area in the window's colour) as a PNG
  // file in ScreenshotFolder, else in the working directory, the game's folder; a failure is shown in the
  // error box and nothing else changes.
  void TakeScreenshot();
  // Where F12 saves when the game's folder does not last (beside the zip a game was unpacked from).
  std::filesystem::path ScreenshotFolder;

  // The window system's input, each handed to the player as one TInput.
  void KeyDown(uint16_t Key, TShiftState Shift) override { FormKeyDown(Key, Shift); }
  void KeyUp(uint16_t Key) override { Owner.Take(TInput::Key(Key, {}, false)); }
  void MouseDown(TMouseButton Button) override { FormMouseDown(Button); }
  void CloseRequested() override { Owner.Take(TInput::Close()); }
  // The message loop is idle: the timer's tick, when it is on.
  bool Idle() override;
  void MouseWheel(int Steps) override { Owner.Take(TInput::Wheel(Steps)); }
  void MouseMoved(int X, int Y) override { Owner.TakeMove(X, Y); }
  void PadButton(TPadButton Button, bool Down) override { Owner.Take(TInput::Pad(Button, Down)); }
  void ActionRequested(int Index, bool On) override { Owner.Take(TInput::Row(Index, On)); }
};
