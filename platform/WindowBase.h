// What every window system shares: the timed waits, the run loop, and the picture, overlay
// and client size it shows. A window system adds its events, its clock, its sleep and its present.
#pragma once

#include <cstdint>

#include "platform/Window.h"

class TWindowBase : public TWindowSystem {
 public:
  // Largest client area side; a script may give any size.
  static constexpr int MaxClientSide = 16384;

  void SetClientSize(int Width, int Height) override;
  void SetPicture(const TBitmap* Picture) override {
    ShownPicture = Picture;
    Dirty = true;
  }
  void Invalidate() override { Dirty = true; }
  void SetOverlay(const TBitmap* Overlay) override {
    ShownOverlay = Overlay;
    Dirty = true;
  }
  // The pending events, then the posted tasks, then a present if the picture changed (and may show).
  void ProcessMessages() override;
  // Sleeps until an event is pending.
  void WaitMessage() override;
  void WaitMessageTimeout(int Milliseconds) override;
  // Shows the window, then handles the events, the posted tasks and Idle, presents and sleeps, until the
  // window is closed (or LoopMayEnd).
  void Run() override;
  void Close() override { Closed = true; }

  const TBitmap* Picture() const { return ShownPicture; }
  const TBitmap* Overlay() const { return ShownOverlay; }

 protected:
  // What each window system writes. Handles every pending event, stopping once the window is closed.
  virtual void HandleEvents() = 0;
  // Sleeps until an event is pending or Milliseconds have passed (-1: however long it takes), handling
  // nothing.
  virtual void Sleep(int Milliseconds) = 0;
  // Shows the picture and the overlay; Dirty is already clear.
  virtual void Present() = 0;
  // Shows the window when Run begins.
  virtual void Show() {}
  // Whether a changed picture may be presented now.
  virtual bool MayPresent() const { return true; }
  // Whether events wait already where Sleep would not see them: the waits then return at once.
  virtual bool EventsPending() const { return false; }
  // Whether Run may return when nothing is left to do instead of sleeping (a window with no user behind it).
  virtual bool LoopMayEnd() const { return false; }

  // One turn of the loop: the pending events, the posted tasks, Idle when WithIdle (Run's loop, never a
  // wait's), then a present if the picture changed; what Idle said.
  bool Turn(bool WithIdle);

  const TBitmap* ShownPicture = nullptr;
  const TBitmap* ShownOverlay = nullptr;
  int ClientWidth = 640;
  int ClientHeight = 480;
  bool Dirty = true;  // the picture, overlay or layout changed since the last present
  bool Closed = false;
};
