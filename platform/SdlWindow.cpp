// The player's window system: one resizable SDL window that shows the client area, the picture at its
// top-left corner, scaled to fit the window or the whole screen.
#include <SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/RunTime.h"
#include "platform/Scaling.h"
#include "platform/Window.h"

namespace {

// Starts the player again as the error box's own process, in a process group of its own (the box may
// start processes of its own, which go with it). Its pid, or -1 when it cannot be started.
pid_t SpawnErrorBox(const std::string& Text) {
  posix_spawnattr_t Attributes;
  if (posix_spawnattr_init(&Attributes) != 0) return -1;
  sigset_t Signals;
  sigemptyset(&Signals);
  posix_spawnattr_setsigmask(&Attributes, &Signals);
  sigaddset(&Signals, SIGINT);
  sigaddset(&Signals, SIGTERM);
  posix_spawnattr_setsigdefault(&Attributes, &Signals);
  posix_spawnattr_setpgroup(&Attributes, 0);
  posix_spawnattr_setflags(&Attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::string Program = "vek", Option = ErrorBoxArgument, Message = Text;
  char* const Arguments[] = {Program.data(), Option.data(), Message.data(), nullptr};
  pid_t Box = -1;
  if (posix_spawn(&Box, "/proc/self/exe", nullptr, &Attributes, Arguments, environ) != 0) Box = -1;
  posix_spawnattr_destroy(&Attributes);
  return Box;
}

// Whether the error box's process has ended; it is reaped then.
// Shown tells then whether it could show the box.
bool ErrorBoxEnded(pid_t Box, bool& Shown) {
  int Status = 0;
  const pid_t Result = waitpid(Box, &Status, WNOHANG);
  Shown = Result == Box && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
  return Result == Box || (Result < 0 && errno != EINTR);
}

// Takes the box down with everything it started, and reaps it.
void EndErrorBox(pid_t Box) {
  kill(-Box, SIGTERM);
  while (waitpid(Box, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// Largest client area we ask for; a script may give any size.
constexpr int MaxClientSide = 16384;

class TSdlWindow : public TWindowSystem {
 public:
  TSdlWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      throw TRunTimeFault(std::string("Cannot open the display: ") + SDL_GetError());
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
    Window = SDL_CreateWindow("VEK", 306, 239, ClientWidth, ClientHeight,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (Window == nullptr) {
      const std::string Reason = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      throw TRunTimeFault("Cannot create the window: " + Reason);
    }
    Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (Renderer == nullptr) Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
    if (Renderer == nullptr) {
      const std::string Reason = SDL_GetError();
      SDL_DestroyWindow(Window);
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      throw TRunTimeFault("Cannot draw in the window: " + Reason);
    }
    SDL_RendererInfo Info;
    if (SDL_GetRendererInfo(Renderer, &Info) == 0) {
      Vsync = (Info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
      MaxTexture = std::min(Info.max_texture_width > 0 ? Info.max_texture_width : MaxClientSide,
                            Info.max_texture_height > 0 ? Info.max_texture_height : MaxClientSide);
    }
    SDL_DisplayMode Mode;
    if (SDL_GetCurrentDisplayMode(0, &Mode) == 0 && Mode.refresh_rate > 0) RefreshRate = Mode.refresh_rate;
    // Keys arrive as key-down events only; no input method composes them into text.
    SDL_StopTextInput();
  }

  ~TSdlWindow() override {
    for (TLayer* Layer : {&PictureLayer, &OverlayLayer})
      if (Layer->Texture) SDL_DestroyTexture(Layer->Texture);
    SDL_DestroyRenderer(Renderer);
    SDL_DestroyWindow(Window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void SetCaption(const std::string& Caption) override { SDL_SetWindowTitle(Window, Caption.c_str()); }

  void SetClientSize(int Width, int Height) override {
    ClientWidth = std::clamp(Width, 1, MaxClientSide);
    ClientHeight = std::clamp(Height, 1, MaxClientSide);
    // A size the user chose, or the whole screen, stays: the new client area is scaled into it.
    if (!FullScreen() && !UserSized) FitWindowToClient();
    Dirty = true;
  }

  void ToggleFullScreen() override {
    const bool Leaving = FullScreen();
    if (SDL_SetWindowFullscreen(Window, Leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      std::fprintf(stderr, "vek: cannot switch the full screen: %s\n", SDL_GetError());
      return;
    }
    // SDL restores the window's earlier size; a script may have set another client size meanwhile.
    if (Leaving && !UserSized) FitWindowToClient();
    Dirty = true;
  }

  void SetPicture(const TBitmap* Picture) override {
    this->Picture = Picture;
    Dirty = true;
  }

  void Invalidate() override { Dirty = true; }

  void ProcessMessages() override {
    SDL_Event Event;
    while (!Closed && SDL_PollEvent(&Event)) Dispatch(Event);
    if (!Closed && TimerOn && SDL_GetTicks64() >= TimerDue) {
      TimerOn = false;
      DispatchTimer();
    }
    if (!Closed && Dirty) Present();
  }

  void WaitMessage() override {
    if (Closed) return;
    if (TimerOn) {
      const Uint64 Now = SDL_GetTicks64();
      if (Now < TimerDue)
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<Uint64>(TimerDue - Now, 1000)));
    } else {
      SDL_WaitEvent(nullptr);
    }
  }

  void WaitMessageTimeout(int Milliseconds) override {
    if (Closed) return;
    int Wait = std::max(Milliseconds, 0);
    if (TimerOn) {
      const Uint64 Now = SDL_GetTicks64();
      Wait =
          static_cast<int>(std::min<Uint64>(static_cast<Uint64>(Wait), TimerDue > Now ? TimerDue - Now : 0));
    }
    if (Wait > 0) SDL_WaitEventTimeout(nullptr, Wait);
  }

  uint64_t Ticks() const override { return SDL_GetTicks64(); }

  TShiftState Modifiers() const override {
    const SDL_Keymod Mod = SDL_GetModState();
    return {(Mod & KMOD_SHIFT) != 0, (Mod & KMOD_CTRL) != 0, (Mod & KMOD_ALT) != 0};
  }

  void SetOverlay(const TBitmap* Overlay) override {
    this->Overlay = Overlay;
    Dirty = true;
  }

  void StartTimer(int Milliseconds) override {
    TimerDue = SDL_GetTicks64() + static_cast<Uint64>(std::max(Milliseconds, 0));
    TimerOn = true;
  }

  void StopTimer() override { TimerOn = false; }

  void Run() override {
    SDL_ShowWindow(Window);
    Shown = true;
    Present();
    while (!Closed) {
      ProcessMessages();
      WaitMessage();
    }
  }

  void ShowError(const std::string& Text) override {
    std::fprintf(stderr, "vek: %s\n", Text.c_str());
    // Show what the run drew up to the fault behind the box, which holds the loop until dismissed.
    if (!Closed && Dirty) Present();
    bool Shown = false;
    const pid_t Box = SpawnErrorBox(Text);
    if (Box < 0) {
      // No process of its own: a box that blocks everything, the window's repaints and signals included.
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "VEK", Text.c_str(), Window);
      return;
    }
    // The box lives in a process of its own, so that meanwhile the window repaints what a box dragged
    // across it uncovers, and still closes: its close button, SIGTERM and SIGINT (which SDL turns into a
    // quit) end the player as ever, the box with it. Keys and clicks belong to the box, not the script.
    try {
      while (!ErrorBoxEnded(Box, Shown)) {
        SDL_Event Event;
        if (SDL_WaitEventTimeout(&Event, 50) != 0) {
          do {
            if (Event.type == SDL_QUIT || Event.type == SDL_WINDOWEVENT) Dispatch(Event);
          } while (!Closed && SDL_PollEvent(&Event));
        }
        if (Closed) break;
        if (Dirty) Present();
      }
    } catch (...) {
      EndErrorBox(Box);
      throw;
    }
    if (Closed) {
      EndErrorBox(Box);
    } else if (!Shown) {
      // Its process found no way to show it (a window system SDL reaches only through the window).
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "VEK", Text.c_str(), Window);
    }
  }

  void Close() override {
    Closed = true;
    SDL_HideWindow(Window);
  }

 private:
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
        if (Events != nullptr) {
          MovedTo(Event.button.x, Event.button.y);
          if (Event.button.button == SDL_BUTTON_LEFT) Events->MouseDown(TMouseButton::Left);
          if (Event.button.button == SDL_BUTTON_RIGHT) Events->MouseDown(TMouseButton::Right);
          if (Event.button.button == SDL_BUTTON_MIDDLE) Events->MouseDown(TMouseButton::Middle);
        }
        break;
      case SDL_QUIT:
        if (Events != nullptr) Events->CloseRequested();
        break;
      case SDL_WINDOWEVENT:
        if (Event.window.event == SDL_WINDOWEVENT_CLOSE) {
          if (Events != nullptr) Events->CloseRequested();
        } else if (Event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          AltAlone = false;  // Alt+Tab and the like: the release never comes here
        } else if (Event.window.event == SDL_WINDOWEVENT_RESIZED) {
          // Our own requests come back with the size we asked for; anything else is the user's (or the
          // window manager's) choice, which later client sizes respect.
          if (!FullScreen() && (Event.window.data1 != AskedWidth || Event.window.data2 != AskedHeight))
            UserSized = true;
          Dirty = true;
        } else if (Event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                   Event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                   Event.window.event == SDL_WINDOWEVENT_SHOWN) {
          Dirty = true;
        }
        break;
      default:
        break;
    }
  }

  // Tells the pointer's place in client-area pixels, from window coordinates.
  void MovedTo(int WindowX, int WindowY) {
    int OutputWidth = 0, OutputHeight = 0, PointWidth = 0, PointHeight = 0;
    SDL_GetRendererOutputSize(Renderer, &OutputWidth, &OutputHeight);
    SDL_GetWindowSize(Window, &PointWidth, &PointHeight);
    const TFit Fit = FitClientArea(ClientWidth, ClientHeight, OutputWidth, OutputHeight);
    if (Fit.Width <= 0 || Fit.Height <= 0 || PointWidth <= 0 || PointHeight <= 0) return;
    // Window points to output pixels (they differ on high-density screens), then into the client area.
    const int64_t X = int64_t{WindowX} * OutputWidth / PointWidth - Fit.Left;
    const int64_t Y = int64_t{WindowY} * OutputHeight / PointHeight - Fit.Top;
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
    SDL_GetRendererOutputSize(Renderer, &PixelWidth, &PixelHeight);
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

  // Uploads the visible part of the picture and shows it, the client area scaled to fit the window:
  // whole multiples with nearest pixels, smaller sizes smoothed. Without vsync, keeps presents a refresh
  // apart so that the frames of a fade can be seen.
  void Present() {
    Dirty = false;
    SDL_SetRenderDrawColor(Renderer, ButtonFaceGrey, ButtonFaceGrey, ButtonFaceGrey, 255);
    SDL_RenderClear(Renderer);
    int OutputWidth = 0, OutputHeight = 0;
    SDL_GetRendererOutputSize(Renderer, &OutputWidth, &OutputHeight);
    const TFit Fit = FitClientArea(ClientWidth, ClientHeight, OutputWidth, OutputHeight);
    if (Fit.Width > 0 && Picture != nullptr && !Picture->Empty()) Show(PictureLayer, *Picture, Fit, false);
    if (Fit.Width > 0 && Overlay != nullptr && !Overlay->Empty()) Show(OverlayLayer, *Overlay, Fit, true);
    if (!Vsync) {
      const Uint64 Period = 1000 / static_cast<Uint64>(RefreshRate);
      const Uint64 Now = SDL_GetTicks64();
      if (Now < LastPresent + Period) SDL_Delay(static_cast<Uint32>(LastPresent + Period - Now));
    }
    SDL_RenderPresent(Renderer);
    // Hands the frame to the display now: with X11 it may otherwise wait in the request buffer until the
    // next event arrives, and the window would show the frame before.
    SDL_PumpEvents();
    LastPresent = SDL_GetTicks64();
  }

  // A streaming texture kept from one present to the next while its size stays.
  struct TLayer {
    SDL_Texture* Texture = nullptr;
    int Width = 0;
    int Height = 0;
  };

  // Uploads Bitmap into Layer and draws it at the client area's place. The picture shows only its part
  // inside the client area, at the client's scale; the overlay (Blended by its fourth byte) covers the
  // whole client area, whatever its own size.
  void Show(TLayer& Layer, const TBitmap& Bitmap, const TFit& Fit, bool IsOverlay) {
    const int Width = std::min(Bitmap.Width(), MaxTexture);
    const int Height = std::min(Bitmap.Height(), MaxTexture);
    if (Layer.Texture == nullptr || Width != Layer.Width || Height != Layer.Height) {
      if (Layer.Texture) SDL_DestroyTexture(Layer.Texture);
      Layer.Texture =
          SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, Width, Height);
      Layer.Width = Width;
      Layer.Height = Height;
      if (Layer.Texture == nullptr) return;
      if (IsOverlay) SDL_SetTextureBlendMode(Layer.Texture, SDL_BLENDMODE_BLEND);
    }
    SDL_UpdateTexture(Layer.Texture, nullptr, Bitmap.Bits(), Bitmap.Stride());
    SDL_SetTextureScaleMode(Layer.Texture, Fit.Factor >= 1 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    const int ShownWidth = IsOverlay ? ClientWidth : std::min(Width, ClientWidth);
    const int ShownHeight = IsOverlay ? ClientHeight : std::min(Height, ClientHeight);
    const SDL_Rect From{0, 0, IsOverlay ? Width : ShownWidth, IsOverlay ? Height : ShownHeight};
    const SDL_Rect Where{Fit.Left, Fit.Top, Scaled(ShownWidth, Fit.Width, ClientWidth),
                         Scaled(ShownHeight, Fit.Height, ClientHeight)};
    SDL_RenderCopy(Renderer, Layer.Texture, &From, &Where);
  }

  // Length of client pixels in output pixels, when the client's Whole pixels take Fitted ones.
  static int Scaled(int Length, int Fitted, int Whole) {
    return static_cast<int>((int64_t{Length} * Fitted + Whole / 2) / Whole);
  }

  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  TLayer PictureLayer;
  TLayer OverlayLayer;
  const TBitmap* Overlay = nullptr;
  int MaxTexture = MaxClientSide;
  bool Vsync = false;
  int RefreshRate = 60;
  Uint64 LastPresent = 0;
  const TBitmap* Picture = nullptr;
  int ClientWidth = 640;
  int ClientHeight = 480;
  int AskedWidth = 0;  // the window size we last asked for
  int AskedHeight = 0;
  bool UserSized = false;  // the user chose the window size; later client sizes scale into it
  bool Shown = false;
  bool Dirty = true;
  bool Closed = false;
  bool TimerOn = false;
  Uint64 TimerDue = 0;
};

}  // namespace

std::unique_ptr<TWindowSystem> CreateSdlWindowSystem() { return std::make_unique<TSdlWindow>(); }

void ShowErrorBoxAndExit(const char* Text) {
  const bool Shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "VEK", Text, nullptr) == 0;
  // What SDL keeps for the rest of a process is of no concern to one that ends here.
  std::_Exit(Shown ? 0 : 1);
}
