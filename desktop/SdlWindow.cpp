// The player's window system: one resizable SDL window that shows the client area, the picture at its
// top-left corner, scaled to fit the window or the whole screen.
#include "desktop/SdlWindow.h"

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "base/Faults.h"
#include "base/Printable.h"
#include "desktop/ErrorBox.h"
#include "desktop/XErrors.h"
#include "graphics/Scaling.h"
#include "platform/FramePacer.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowBase.h"

namespace {

// SDL's video start. Keys arrive as key-down events only and no input method composes text, yet libX11
// reads the locale's whole compose table as SDL opens its input method (about a third of a bare window's
// start): unless the user names a compose file of their own, it is handed an empty one for that moment.
// The environment is changed while the process has one thread, and put back before anything else runs.
void StartVideo() {
  const bool OwnCompose = std::getenv("XCOMPOSEFILE") != nullptr;
  if (!OwnCompose) setenv("XCOMPOSEFILE", "/dev/null", 1);
  const int Started = SDL_InitSubSystem(SDL_INIT_VIDEO);
  if (!OwnCompose) unsetenv("XCOMPOSEFILE");
  if (Started != 0) throw TRunTimeFault(std::string("Cannot open the display: ") + SDL_GetError());
}

class TSdlWindow : public TWindowBase {
 public:
  TSdlWindow() : Pacer(Clock) {
    LetLateWakeUpsPass();
    StartVideo();
    // SDL falls back to drivers that show nothing; a player nobody can see would run forever. They serve
    // only when asked for by name.
    const std::string Driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* Asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((Driver == "offscreen" || Driver == "dummy") && (Asked == nullptr || *Asked == '\0')) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      throw TRunTimeFault(
          "Cannot open the display: no graphical session could be reached (check DISPLAY or "
          "WAYLAND_DISPLAY)");
    }
    // The picture is drawn by the CPU and only copied to the screen. Left to itself, SDL backs a window
    // surface with an accelerated renderer, which on a machine without a GPU loads the software OpenGL
    // stack (tens of megabytes, extra threads, a slower start) to show one picture; X11's own
    // shared-memory image is leaner and keeps up at full screen. Drivers without an image of their own
    // (Wayland, KMS) keep SDL's renderer, paced all the same. The environment variable of the same name
    // still overrides this, for a measurement of the other path.
    if (Driver == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Window = SDL_CreateWindow("VEK", 306, 239, ClientWidth, ClientHeight,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (Window == nullptr) {
      const std::string Reason = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      throw TRunTimeFault("Cannot create the window: " + Reason);
    }
    UpdateRefreshRate();
    // Keys arrive as key-down events only; no input method composes them into text.
    SDL_StopTextInput();
  }

  ~TSdlWindow() override {
    for (SDL_GameController* Pad : Pads) SDL_GameControllerClose(Pad);
    if (PadsOn) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_DestroyWindow(Window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void SetCaption(const std::string& Caption) override { SDL_SetWindowTitle(Window, Caption.c_str()); }

  void SetClientSize(int Width, int Height) override {
    TWindowBase::SetClientSize(Width, Height);
    // A size the user chose, or the whole screen, stays: the new client area is scaled into it.
    if (!FullScreen() && !UserSized) FitWindowToClient();
    Relayout = true;
  }

  void ToggleFullScreen() override {
    const bool Leaving = FullScreen();
    if (SDL_SetWindowFullscreen(Window, Leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      std::fprintf(stderr, "vek: cannot switch the full screen: %s\n", SDL_GetError());
      return;
    }
    // SDL restores the window's earlier size; a script may have set another client size meanwhile.
    if (Leaving && !UserSized) FitWindowToClient();
    Dirty = Relayout = true;
  }

  void SetPicture(const TBitmap* Picture) override {
    TWindowBase::SetPicture(Picture);
    Relayout = true;
  }

  uint64_t Ticks() const override { return SDL_GetTicks64(); }

  TShiftState Modifiers() const override {
    // The keyboard as it is now, not as of the last events handled: a Ctrl let go during a fade frame or
    // between two skipped pages ends skip at the next look. Pumping only queues the events.
    SDL_PumpEvents();
    const SDL_Keymod Mod = SDL_GetModState();
    return {(Mod & KMOD_SHIFT) != 0, (Mod & KMOD_CTRL) != 0, (Mod & KMOD_ALT) != 0};
  }

  bool InputWaiting() const override {
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) > 0 ||
           SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONDOWN) > 0;
  }

  bool PadHeld(TPadButton Button) const override {
    const SDL_GameControllerButton Wanted = SdlButtonOf(Button);
    if (Pads.empty() || Wanted == SDL_CONTROLLER_BUTTON_INVALID) return false;
    // As the modifiers: the controller as it is now, so that letting go ends a skip at the next look.
    SDL_PumpEvents();
    for (SDL_GameController* Pad : Pads)
      if (SDL_GameControllerGetButton(Pad, Wanted) != 0) return true;
    return false;
  }

  void SetOverlay(const TBitmap* Overlay) override {
    // Where an overlay stood or will stand, the whole client area is drawn again.
    if (Overlay != nullptr || ShownOverlay != nullptr) Relayout = true;
    TWindowBase::SetOverlay(Overlay);
  }

  bool SetClipboardText(const std::string& Text) override {
    if (SDL_SetClipboardText(Text.c_str()) == 0) return true;
    std::fprintf(stderr, "vek: cannot put the text on the clipboard: %s\n", SDL_GetError());
    return false;
  }

  void ShowError(const std::string& Text, const std::string& Said) override {
    std::fprintf(stderr, "%s\n", Printable(Said).c_str());
    // Show what the run drew up to the fault behind the box, which holds the loop until dismissed. A box
    // still up (a reload that failed again) gives way to the new one.
    PresentNow();
    CloseError();
    TErrorBoxProcess Box = StartErrorBox(Text);
    // Without a box the message stands on standard error alone: nothing may hold the loop in its place.
    if (Box.Pid < 0) return;
    // The box lives in a process of its own, so that meanwhile the window repaints what a box dragged
    // across it uncovers, and still closes: its close button, SIGTERM and SIGINT (which SDL turns into a
    // quit) end the player as ever, the box with it. Keys and clicks belong to the box, not the script.
    // Posted tasks still run: a reload on save that goes well takes the box down (CloseError), and one
    // that restarts the run leaves through here.
    ShownBox = &Box;
    try {
      while (!ErrorBoxEnded(Box)) {
        SDL_Event Event;
        if (SDL_WaitEventTimeout(&Event, 50) != 0) {
          do {
            if (Event.type == SDL_QUIT || Event.type == SDL_WINDOWEVENT) Dispatch(Event);
          } while (!Closed && SDL_PollEvent(&Event));
        }
        if (Closed) break;
        RunPosted();
        PresentNow();
      }
    } catch (...) {
      if (ShownBox == &Box) ShownBox = nullptr;
      EndErrorBox(Box);
      throw;
    }
    if (ShownBox == &Box) ShownBox = nullptr;
    if (Closed) {
      EndErrorBox(Box);
      return;
    }
    // The box had the keyboard. Without a window manager nobody hands it back when the box goes, and the
    // next key (Escape) would reach no window.
    SDL_RaiseWindow(Window);
    SDL_SetWindowInputFocus(Window);
  }

  void CloseError() override {
    if (ShownBox == nullptr) return;
    EndErrorBox(*ShownBox);
    ShownBox = nullptr;
  }

  void Close() override {
    TWindowBase::Close();
    SDL_HideWindow(Window);
  }

  bool EndRequested() override {
    if (Closed) return false;
    // Pumping turns SIGTERM and SIGINT, caught by SDL, into a quit request, and queues what the display
    // sent; nothing is dispatched.
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) return true;
    // Window events are no input: they are handled now, so that the window keeps its face while the
    // script computes (the window's colour until the first picture; later pictures wait for the next
    // wait, as drawing does).
    SDL_Event Batch[16];
    int Count = 0;
    bool CloseAsked = false;
    bool Exposed = false;
    while ((Count = SDL_PeepEvents(Batch, 16, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT)) > 0) {
      for (int I = 0; I < Count; ++I) {
        const Uint8 Kind = Batch[I].window.event;
        if (Kind == SDL_WINDOWEVENT_CLOSE) {
          CloseAsked = true;
          continue;
        }
        Exposed = Exposed || Kind == SDL_WINDOWEVENT_EXPOSED || Kind == SDL_WINDOWEVENT_SHOWN ||
                  Kind == SDL_WINDOWEVENT_SIZE_CHANGED || Kind == SDL_WINDOWEVENT_RESIZED;
        Dispatch(Batch[I]);
      }
    }
    if (CloseAsked) return true;
    if (Exposed && !Presented) PaintFace();
    // The pointer's moves are no input of the script's either (a click carries its own place), and a long
    // computation must not fill the queue with them until keys are lost.
    SDL_FlushEvent(SDL_MOUSEMOTION);
    // Escape among the keys that wait for the script's next wait, which stay where they are.
    const int Keys = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
    if (Keys <= 0) return false;
    std::vector<SDL_Event> Waiting(static_cast<size_t>(Keys));
    const int Seen = SDL_PeepEvents(Waiting.data(), Keys, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
    for (int I = 0; I < Seen; ++I)
      if (VirtualKeyOf(Waiting[I].key.keysym.sym, Waiting[I].key.keysym.scancode) == VirtualKey::Escape)
        return true;
    return false;
  }

 protected:
  // An event of our own, only to end SDL's wait: the tasks themselves wait in the base's queue.
  void Wake() override {
    SDL_Event Event{};
    Event.type = WakeEvent;
    SDL_PushEvent(&Event);
  }

 private:
  void HandleEvents() override {
    SDL_Event Event;
    while (!Closed && SDL_PollEvent(&Event)) Dispatch(Event);
  }

  void Sleep(int Milliseconds) override {
    StartPads();
    if (Milliseconds < 0)
      SDL_WaitEvent(nullptr);
    else
      SDL_WaitEventTimeout(nullptr, Milliseconds);
  }

  // Game controllers are a comfort: without them (no joystick support here) the player plays on. They start
  // once the first picture is out, or when the player first sleeps without one, since their start looks at
  // every input device (some 2 ms); those connected then, and those plugged in later, come as added devices.
  void StartPads() {
    if (std::exchange(PadsAsked, true)) return;
    PadsOn = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  }

  void Show() override {
    SDL_ShowWindow(Window);
    Shown = true;
    PaintFace();
  }

  // A present outside the message loop, of what changed.
  void PresentNow() {
    if (Closed || !Dirty) return;
    Dirty = false;
    Present();
  }

  void Dispatch(const SDL_Event& Event) {
    switch (Event.type) {
      case SDL_KEYDOWN: {
        // Every key counts, those without a code of their own too (they come as KeyWithoutCode).
        const Uint16 Mod = Event.key.keysym.mod;
        const TShiftState Shift{(Mod & KMOD_SHIFT) != 0, (Mod & KMOD_CTRL) != 0, (Mod & KMOD_ALT) != 0};
        DispatchKeyDown(VirtualKeyOf(Event.key.keysym.sym, Event.key.keysym.scancode), Shift,
                        Event.key.repeat != 0);
        break;
      }
      case SDL_KEYUP:
        DispatchKeyUp(VirtualKeyOf(Event.key.keysym.sym, Event.key.keysym.scancode));
        break;
      case SDL_MOUSEMOTION:
        if (Events != nullptr) MovedTo(Event.motion.x, Event.motion.y);
        break;
      case SDL_MOUSEWHEEL:
        if (Events != nullptr && Event.wheel.y != 0)
          Events->MouseWheel(Event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -Event.wheel.y
                                                                             : Event.wheel.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
        OtherInputDown();
        if (Events != nullptr) {
          MovedTo(Event.button.x, Event.button.y);
          if (Event.button.button == SDL_BUTTON_LEFT) Events->MouseDown(TMouseButton::Left);
          if (Event.button.button == SDL_BUTTON_RIGHT) Events->MouseDown(TMouseButton::Right);
          if (Event.button.button == SDL_BUTTON_MIDDLE) Events->MouseDown(TMouseButton::Middle);
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (Events != nullptr) {
          const TPadButton Button = PadButtonOf(static_cast<SDL_GameControllerButton>(Event.cbutton.button));
          if (Button != TPadButton::None) Events->PadButton(Button, Event.type == SDL_CONTROLLERBUTTONDOWN);
        }
        break;
      case SDL_CONTROLLERDEVICEADDED:
        OpenPad(Event.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        ClosePad(Event.cdevice.which);
        break;
      case SDL_DROPFILE:
        // A file or folder dropped from a file manager; SDL gives the path to be freed here.
        if (Event.drop.file != nullptr) {
          const std::string Path = Event.drop.file;
          SDL_free(Event.drop.file);
          if (Events != nullptr) Events->FileDropped(Path);
        }
        break;
      case SDL_QUIT:
        if (Events != nullptr) Events->CloseRequested();
        break;
      case SDL_WINDOWEVENT:
        if (Event.window.event == SDL_WINDOWEVENT_CLOSE) {
          if (Events != nullptr) Events->CloseRequested();
        } else if (Event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          KeyboardLost();  // Alt+Tab and the like: the release never comes here
        } else if (Event.window.event == SDL_WINDOWEVENT_RESIZED) {
          // Our own requests come back with the size we asked for; anything else is the user's (or the
          // window manager's) choice, which later client sizes respect.
          if (!FullScreen() && (Event.window.data1 != AskedWidth || Event.window.data2 != AskedHeight))
            UserSized = true;
          Dirty = Relayout = true;
        } else if (Event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                   Event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                   Event.window.event == SDL_WINDOWEVENT_SHOWN) {
          Dirty = Relayout = true;
        } else if (Event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
          UpdateRefreshRate();
        }
        break;
      default:
        break;
    }
  }

  // Opens the controller at device index Device (already open ones stay as they are).
  void OpenPad(int Device) {
    SDL_GameController* Pad = SDL_GameControllerOpen(Device);
    if (Pad == nullptr) return;
    if (std::find(Pads.begin(), Pads.end(), Pad) != Pads.end()) {
      SDL_GameControllerClose(Pad);  // SDL counts the openings: one is ours already
      return;
    }
    Pads.push_back(Pad);
  }

  // Closes the controller whose instance is Instance; its buttons held count as let go.
  void ClosePad(SDL_JoystickID Instance) {
    for (auto It = Pads.begin(); It != Pads.end(); ++It) {
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*It)) != Instance) continue;
      SDL_GameControllerClose(*It);
      Pads.erase(It);
      return;
    }
  }

  static constexpr std::pair<SDL_GameControllerButton, TPadButton> PadButtons[] = {
      {SDL_CONTROLLER_BUTTON_A, TPadButton::A},
      {SDL_CONTROLLER_BUTTON_B, TPadButton::B},
      {SDL_CONTROLLER_BUTTON_X, TPadButton::X},
      {SDL_CONTROLLER_BUTTON_Y, TPadButton::Y},
      {SDL_CONTROLLER_BUTTON_BACK, TPadButton::Back},
      {SDL_CONTROLLER_BUTTON_START, TPadButton::Start},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, TPadButton::LeftShoulder},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, TPadButton::RightShoulder},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, TPadButton::Up},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, TPadButton::Down},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, TPadButton::Left},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, TPadButton::Right},
  };

  static TPadButton PadButtonOf(SDL_GameControllerButton Button) {
    for (const auto& [Sdl, Ours] : PadButtons)
      if (Sdl == Button) return Ours;
    return TPadButton::None;
  }

  static SDL_GameControllerButton SdlButtonOf(TPadButton Button) {
    for (const auto& [Sdl, Ours] : PadButtons)
      if (Ours == Button) return Sdl;
    return SDL_CONTROLLER_BUTTON_INVALID;
  }

  // The window's colour over the whole window, shown at once, outside the frame pacing: the window's face
  // from the moment it maps until the first picture, also while the script computes before it.
  void PaintFace() {
    SDL_Surface* Surface = SDL_GetWindowSurface(Window);
    if (Surface == nullptr) return;
    SDL_FillRect(Surface, nullptr,
                 SDL_MapRGB(Surface->format, ButtonFaceGrey, ButtonFaceGrey, ButtonFaceGrey));
    SDL_UpdateWindowSurface(Window);
    Relayout = true;
  }

  // Tells the pointer's place in client-area pixels, from window coordinates.
  void MovedTo(int WindowX, int WindowY) {
    int Width = 0, Height = 0;
    SDL_GetWindowSize(Window, &Width, &Height);
    const TFit Fit = FitClientArea(ClientWidth, ClientHeight, Width, Height);
    if (Fit.Width <= 0 || Fit.Height <= 0) return;
    const int64_t X = int64_t{WindowX} - Fit.Left;
    const int64_t Y = int64_t{WindowY} - Fit.Top;
    Events->MouseMoved(static_cast<int>(X * ClientWidth / Fit.Width - (X < 0 ? 1 : 0)),
                       static_cast<int>(Y * ClientHeight / Fit.Height - (Y < 0 ? 1 : 0)));
  }

  // Whether the window covers the screen, as SDL has last been asked.
  bool FullScreen() const { return (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN) != 0; }

  // Sizes the window to the client area at the display's density factor, and before the window is first
  // shown keeps it inside the screen's usable area.
  void FitWindowToClient() {
    const int Display = std::max(SDL_GetWindowDisplayIndex(Window), 0);
    float Diagonal = 0, Horizontal = 0, Vertical = 0;
    double Dpi = 0;
    if (SDL_GetDisplayDPI(Display, &Diagonal, &Horizontal, &Vertical) == 0)
      Dpi = Horizontal > 0 && Vertical > 0 ? std::min(Horizontal, Vertical) : Diagonal;
    // Where the platform scales windows itself, window sizes are in its points and the drawable has more
    // pixels than the window: the client size is then already the right window size.
    int PixelWidth = 0, PixelHeight = 0, PointWidth = 0, PointHeight = 0;
    SDL_GetWindowSize(Window, &PointWidth, &PointHeight);
    SDL_GetWindowSizeInPixels(Window, &PixelWidth, &PixelHeight);
    const bool PlatformScales = PointWidth > 0 && PixelWidth > PointWidth;
    SDL_Rect Usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(Display, &Usable) != 0) Usable = {0, 0, 0, 0};
    int Top = 0, Left = 0, Bottom = 0, Right = 0;
    if (SDL_GetWindowBordersSize(Window, &Top, &Left, &Bottom, &Right) != 0) Top = Left = Bottom = Right = 0;
    const int Factor = DensityFactor(Dpi, PlatformScales, ClientWidth, ClientHeight, Usable.w - Left - Right,
                                     Usable.h - Top - Bottom);
    AskedWidth = std::min(ClientWidth * Factor, MaxClientSide);
    AskedHeight = std::min(ClientHeight * Factor, MaxClientSide);
    SDL_SetWindowSize(Window, AskedWidth, AskedHeight);
    if (!Shown && Usable.w > 0 && Usable.h > 0) {
      int X = 0, Y = 0;
      SDL_GetWindowPosition(Window, &X, &Y);
      X = std::max(std::min(X, Usable.x + Usable.w - Right - AskedWidth), Usable.x + Left);
      Y = std::max(std::min(Y, Usable.y + Usable.h - Bottom - AskedHeight), Usable.y + Top);
      SDL_SetWindowPosition(Window, X, Y);
    }
  }

  // The display's refresh rate paces the presents; SDL reports 0 when it does not know.
  void UpdateRefreshRate() {
    SDL_DisplayMode Mode;
    const int Display = std::max(SDL_GetWindowDisplayIndex(Window), 0);
    Pacer.SetRefreshRate(SDL_GetCurrentDisplayMode(Display, &Mode) == 0 ? Mode.refresh_rate : 0);
  }

  // Draws the visible part of the picture into the window surface, the client area scaled to fit the
  // window (whole multiples with nearest pixels, smaller sizes smoothed), and shows it when the pacer
  // gives the frame its slot. The bars around the picture are drawn and sent only when the layout changed.
  void Present() override {
    SDL_Surface* Surface = SDL_GetWindowSurface(Window);
    if (Surface == nullptr) {
      if (!SurfaceFailed) std::fprintf(stderr, "vek: cannot draw in the window: %s\n", SDL_GetError());
      SurfaceFailed = true;
      return;
    }
    SurfaceFailed = false;
    const TFit Fit = FitClientArea(ClientWidth, ClientHeight, Surface->w, Surface->h);
    SDL_Rect Where{0, 0, 0, 0};
    if (ShownPicture != nullptr && !ShownPicture->Empty() && Fit.Width > 0) {
      // Only the part of the picture inside the client area shows.
      const int ShownWidth = std::min(ShownPicture->Width(), ClientWidth);
      const int ShownHeight = std::min(ShownPicture->Height(), ClientHeight);
      Where = {Fit.Left, Fit.Top, Scaled(ShownWidth, Fit.Width, ClientWidth),
               Scaled(ShownHeight, Fit.Height, ClientHeight)};
      if (Where.w > 0 && Where.h > 0)
        DrawPicture(*Surface, Fit.Factor, {0, 0, ShownWidth, ShownHeight}, Where);
    }
    // Before any picture (the library) the window's colour is laid down afresh each time, the overlay over
    // it.
    const bool NoPicture = Where.w <= 0 || Where.h <= 0;
    const bool Overlaid = ShownOverlay != nullptr && !ShownOverlay->Empty() && Fit.Width > 0;
    if (Overlaid && !NoPicture) DrawOverlay(*Surface, Fit);
    const bool Whole = NoPicture || Relayout || Surface != LastSurface || Surface->w != LastWidth ||
                       Surface->h != LastHeight || !SDL_RectEquals(&Where, &LastWhere);
    if (Whole) {
      // Around the picture: the client area's own colour where the picture does not reach inside it, and
      // black outside the client area, where the window is larger than the area scaled (a resized or
      // full-screen window), so that a dark picture is not framed in light grey.
      const Uint32 Grey = SDL_MapRGB(Surface->format, ButtonFaceGrey, ButtonFaceGrey, ButtonFaceGrey);
      const SDL_Rect Area = Where.w > 0 && Where.h > 0 ? SDL_Rect{Fit.Left, Fit.Top, Fit.Width, Fit.Height}
                                                       : SDL_Rect{0, 0, Surface->w, Surface->h};
      FillAround(*Surface, Area, {0, 0, Surface->w, Surface->h}, SDL_MapRGB(Surface->format, 0, 0, 0));
      FillAround(*Surface, Where, Area, Grey);
      LastSurface = Surface;
      LastWidth = Surface->w;
      LastHeight = Surface->h;
      LastWhere = Where;
      Relayout = false;
    }
    if (Overlaid && NoPicture) DrawOverlay(*Surface, Fit);
    Pacer.WaitForSlot();
    Presented = true;
    if (Whole)
      SDL_UpdateWindowSurface(Window);
    else
      SDL_UpdateWindowSurfaceRects(Window, &Where, 1);
    StartPads();
  }

  // Fills the part of Outer that Inner (inside it, or empty) leaves free, as four bands.
  static void FillAround(SDL_Surface& Surface, const SDL_Rect& Inner, const SDL_Rect& Outer, Uint32 Colour) {
    if (Inner.w <= 0 || Inner.h <= 0) {
      SDL_FillRect(&Surface, &Outer, Colour);
      return;
    }
    const SDL_Rect Bands[4] = {{Outer.x, Outer.y, Outer.w, Inner.y - Outer.y},
                               {Outer.x, Inner.y, Inner.x - Outer.x, Inner.h},
                               {Inner.x + Inner.w, Inner.y, Outer.x + Outer.w - Inner.x - Inner.w, Inner.h},
                               {Outer.x, Inner.y + Inner.h, Outer.w, Outer.y + Outer.h - Inner.y - Inner.h}};
    SDL_FillRects(&Surface, Bands, 4, Colour);
  }

  // Blends the overlay (its fourth byte the opacity) over the whole client area's place.
  void DrawOverlay(SDL_Surface& Surface, const TFit& Fit) {
    const TBitmap& Overlay = *ShownOverlay;
    SDL_Surface* Source =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(Overlay.Bits()), Overlay.Width(),
                                           Overlay.Height(), 32, Overlay.Stride(), SDL_PIXELFORMAT_ARGB8888);
    if (Source == nullptr) return;
    SDL_SetSurfaceBlendMode(Source, SDL_BLENDMODE_BLEND);
    SDL_Rect Where{Fit.Left, Fit.Top, Fit.Width, Fit.Height};
    SDL_BlitScaled(Source, nullptr, &Surface, &Where);
    SDL_FreeSurface(Source);
  }

  // Draws the From part of the picture into the surface's Where rectangle: enlarged by a whole Factor, or
  // (Factor 0) scaled down smoothly.
  void DrawPicture(SDL_Surface& Surface, int Factor, SDL_Rect From, SDL_Rect Where) {
    const SDL_PixelFormat& Format = *Surface.format;
    // The picture's bytes (blue, green, red, fourth) are the surface's own pixels on all the usual displays.
    const bool SameLayout = Format.BytesPerPixel == 4 && Format.Rmask == 0xFF0000 && Format.Gmask == 0xFF00 &&
                            Format.Bmask == 0xFF;
    if (SDL_MUSTLOCK(&Surface) && SDL_LockSurface(&Surface) != 0) return;
    if (SameLayout && Factor >= 1) {
      uint8_t* To = static_cast<uint8_t*>(Surface.pixels) + static_cast<ptrdiff_t>(Where.y) * Surface.pitch +
                    static_cast<ptrdiff_t>(Where.x) * 4;
      EnlargeWhole(ShownPicture->Bits(), ShownPicture->Stride(), From.w, From.h, Factor, To, Surface.pitch);
    }
    if (SDL_MUSTLOCK(&Surface)) SDL_UnlockSurface(&Surface);
    if (SameLayout && Factor >= 1) return;
    // SDL reads the picture in place; it never writes through this pointer.
    SDL_Surface* Source = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(ShownPicture->Bits()), ShownPicture->Width(), ShownPicture->Height(), 32,
        ShownPicture->Stride(), SameLayout ? Format.format : Uint32{SDL_PIXELFORMAT_ARGB8888});
    if (Source == nullptr) return;
    SDL_SetSurfaceBlendMode(Source, SDL_BLENDMODE_NONE);
    if (SameLayout)
      SDL_SoftStretchLinear(Source, &From, &Surface, &Where);
    else
      SDL_BlitScaled(Source, &From, &Surface, &Where);  // a rare display format: nearest pixels, converted
    SDL_FreeSurface(Source);
  }

  // Length of client pixels in output pixels, when the client's Whole pixels take Fitted ones.
  static int Scaled(int Length, int Fitted, int Whole) {
    return static_cast<int>((int64_t{Length} * Fitted + Whole / 2) / Whole);
  }

  SDL_Window* Window = nullptr;
  TSteadyClock Clock;
  TFramePacer Pacer;
  // The layout last drawn in full: surface, its size and the picture's place in it.
  SDL_Surface* LastSurface = nullptr;
  int LastWidth = 0;
  int LastHeight = 0;
  SDL_Rect LastWhere{0, 0, 0, 0};
  bool Relayout = true;  // the bars need drawing again (resize, exposure, a new client size)
  bool SurfaceFailed = false;
  int AskedWidth = 0;  // the window size we last asked for
  int AskedHeight = 0;
  bool UserSized = false;  // the user chose the window size; later client sizes scale into it
  bool Shown = false;
  bool Presented = false;  // a frame has been presented (the face painted at the start does not count)
  const Uint32 WakeEvent = SDL_RegisterEvents(1);
  bool PadsAsked = false;                // StartPads has run
  bool PadsOn = false;                   // the game controller subsystem is up
  TErrorBoxProcess* ShownBox = nullptr;  // the error box up, while ShowError waits for it
  std::vector<SDL_GameController*> Pads;
};

}  // namespace

std::unique_ptr<TWindowSystem> CreateSdlWindowSystem() { return std::make_unique<TSdlWindow>(); }
