// The player's window system: one SDL window that shows the picture at its top-left corner.
#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/RunTime.h"
#include "platform/Window.h"

namespace {

// The window's own colour, where the picture does not cover the client area.
constexpr SDL_Color ButtonFace{240, 240, 240, 255};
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
    Window = SDL_CreateWindow("VEK", 306, 239, 640, 480, SDL_WINDOW_HIDDEN);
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
    if (Texture) SDL_DestroyTexture(Texture);
    SDL_DestroyRenderer(Renderer);
    SDL_DestroyWindow(Window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void SetCaption(const std::string& Caption) override { SDL_SetWindowTitle(Window, Caption.c_str()); }

  void SetClientSize(int Width, int Height) override {
    SDL_SetWindowSize(Window, std::clamp(Width, 1, MaxClientSide), std::clamp(Height, 1, MaxClientSide));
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

  void StartTimer(int Milliseconds) override {
    TimerDue = SDL_GetTicks64() + static_cast<Uint64>(std::max(Milliseconds, 0));
    TimerOn = true;
  }

  void StopTimer() override { TimerOn = false; }

  void Run() override {
    SDL_ShowWindow(Window);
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
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "VEK", Text.c_str(), Window);
  }

  void Close() override {
    Closed = true;
    SDL_HideWindow(Window);
  }

 private:
  void Dispatch(const SDL_Event& Event) {
    switch (Event.type) {
      case SDL_KEYDOWN:
        if (Events != nullptr) {
          if (const uint16_t Key = VirtualKeyOf(Event.key.keysym.sym, Event.key.keysym.scancode))
            Events->KeyDown(Key);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (Events != nullptr) {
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

  // Uploads the visible part of the picture and shows it; without vsync, keeps presents a refresh apart
  // so that the frames of a fade can be seen.
  void Present() {
    Dirty = false;
    SDL_SetRenderDrawColor(Renderer, ButtonFace.r, ButtonFace.g, ButtonFace.b, ButtonFace.a);
    SDL_RenderClear(Renderer);
    if (Picture != nullptr && !Picture->Empty()) {
      const int Width = std::min(Picture->Width(), MaxTexture);
      const int Height = std::min(Picture->Height(), MaxTexture);
      if (Texture == nullptr || Width != TextureWidth || Height != TextureHeight) {
        if (Texture) SDL_DestroyTexture(Texture);
        Texture =
            SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, Width, Height);
        TextureWidth = Width;
        TextureHeight = Height;
      }
      if (Texture != nullptr) {
        SDL_UpdateTexture(Texture, nullptr, Picture->Bits(), Picture->Stride());
        const SDL_Rect Where{0, 0, Width, Height};
        SDL_RenderCopy(Renderer, Texture, nullptr, &Where);
      }
    }
    if (!Vsync) {
      const Uint64 Period = 1000 / static_cast<Uint64>(RefreshRate);
      const Uint64 Now = SDL_GetTicks64();
      if (Now < LastPresent + Period) SDL_Delay(static_cast<Uint32>(LastPresent + Period - Now));
    }
    SDL_RenderPresent(Renderer);
    LastPresent = SDL_GetTicks64();
  }

  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  SDL_Texture* Texture = nullptr;
  int TextureWidth = 0;
  int TextureHeight = 0;
  int MaxTexture = MaxClientSide;
  bool Vsync = false;
  int RefreshRate = 60;
  Uint64 LastPresent = 0;
  const TBitmap* Picture = nullptr;
  bool Dirty = true;
  bool Closed = false;
  bool TimerOn = false;
  Uint64 TimerDue = 0;
};

}  // namespace

std::unique_ptr<TWindowSystem> CreateSdlWindowSystem() { return std::make_unique<TSdlWindow>(); }
