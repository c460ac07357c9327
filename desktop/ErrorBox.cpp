// The player's error box as a process of its own: the player's side (start, watch, end) and the box's
// (one small SDL window showing the face ErrorBoxFace draws, until OK or until the player has gone).
#include "desktop/ErrorBox.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "base/Printable.h"
#include "desktop/ErrorBoxFace.h"
#include "desktop/SdlWindow.h"
#include "graphics/Scaling.h"

namespace {

// The player holds the other end of the pipe on the box's standard input and never writes to it: once
// that end is closed, however the player ended, the box goes too.
bool PlayerGone() {
  pollfd Watch{STDIN_FILENO, POLLIN, 0};
  if (poll(&Watch, 1, 0) <= 0) return false;
  if ((Watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
  char Byte = 0;
  return read(STDIN_FILENO, &Byte, 1) == 0;
}

class TErrorBox {
 public:
  // The whole box takes the click, so the button's place is not needed.
  explicit TErrorBox(const char* Text) {
    TRect Button;
    Face = DrawErrorBox(Text, Button);
  }

  ~TErrorBox() {
    if (Window != nullptr) SDL_DestroyWindow(Window);
  }
  TErrorBox(const TErrorBox&) = delete;
  TErrorBox& operator=(const TErrorBox&) = delete;

  // Shows the box and returns once it is dismissed or the player has gone; false when it cannot be shown.
  bool Run() {
    const std::string Driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* Asked = SDL_getenv("SDL_VIDEODRIVER");
    // A box nobody can see would hold the player's fault for ever: drivers that show nothing only when
    // asked for by name, as for the player's window.
    if ((Driver == "offscreen" || Driver == "dummy") && (Asked == nullptr || *Asked == '\0')) return false;
    if (Driver == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Factor = DisplayFactor();
    Window = SDL_CreateWindow("VEK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Face.Width() * Factor,
                              Face.Height() * Factor, SDL_WINDOW_HIDDEN);
    if (Window == nullptr) return false;
    SDL_StopTextInput();
    SDL_ShowWindow(Window);
    SDL_RaiseWindow(Window);
    Draw();
    for (;;) {
      if (PlayerGone()) return true;
      SDL_Event Event;
      if (SDL_WaitEventTimeout(&Event, 100) == 0) continue;
      do {
        if (Dismissed(Event)) return true;
      } while (SDL_PollEvent(&Event));
    }
  }

 private:
  // The whole multiple the box is drawn at: as the player's window opens on a high-density screen.
  int DisplayFactor() const {
    float Diagonal = 0, Horizontal = 0, Vertical = 0;
    double Dpi = 0;
    if (SDL_GetDisplayDPI(0, &Diagonal, &Horizontal, &Vertical) == 0)
      Dpi = Horizontal > 0 && Vertical > 0 ? std::min(Horizontal, Vertical) : Diagonal;
    SDL_Rect Usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &Usable) != 0) Usable = {0, 0, 0, 0};
    return DensityFactor(Dpi, false, Face.Width(), Face.Height(), Usable.w, Usable.h);
  }

  // OK: Return, Space or Escape going down (not a repeat of a key held since before the box), a click,
  // the close button; a quit request (SIGTERM, SIGINT) ends the box as well.
  bool Dismissed(const SDL_Event& Event) {
    switch (Event.type) {
      case SDL_QUIT:
        return true;
      case SDL_KEYDOWN: {
        const SDL_Keycode Key = Event.key.keysym.sym;
        return Event.key.repeat == 0 && (Key == SDLK_RETURN || Key == SDLK_KP_ENTER || Key == SDLK_SPACE ||
                                         Key == SDLK_ESCAPE || Key == SDLK_RETURN2);
      }
      case SDL_MOUSEBUTTONUP:
        return Event.button.button == SDL_BUTTON_LEFT;
      case SDL_WINDOWEVENT:
        if (Event.window.event == SDL_WINDOWEVENT_CLOSE) return true;
        if (Event.window.event == SDL_WINDOWEVENT_EXPOSED || Event.window.event == SDL_WINDOWEVENT_SHOWN ||
            Event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          Draw();
        return false;
      default:
        return false;
    }
  }

  void Draw() {
    SDL_Surface* Surface = SDL_GetWindowSurface(Window);
    if (Surface == nullptr) return;
    // The face's bytes (blue, green, red, 255) read as SDL's ARGB8888; SDL never writes through this.
    SDL_Surface* Source =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(Face.Bits()), Face.Width(), Face.Height(), 32,
                                           Face.Stride(), SDL_PIXELFORMAT_ARGB8888);
    if (Source == nullptr) return;
    SDL_SetSurfaceBlendMode(Source, SDL_BLENDMODE_NONE);
    SDL_Rect Where{0, 0, Face.Width() * Factor, Face.Height() * Factor};
    SDL_BlitScaled(Source, nullptr, Surface, &Where);
    SDL_FreeSurface(Source);
    SDL_UpdateWindowSurface(Window);
  }

  TBitmap Face;
  SDL_Window* Window = nullptr;
  int Factor = 1;
};

}  // namespace

TErrorBoxProcess StartErrorBox(const std::string& Text) {
  TErrorBoxProcess Box;
  int Ends[2];
  if (pipe2(Ends, O_CLOEXEC) != 0) return Box;
  posix_spawn_file_actions_t Actions;
  posix_spawnattr_t Attributes;
  if (posix_spawn_file_actions_init(&Actions) != 0) {
    close(Ends[0]);
    close(Ends[1]);
    return Box;
  }
  if (posix_spawnattr_init(&Attributes) != 0) {
    posix_spawn_file_actions_destroy(&Actions);
    close(Ends[0]);
    close(Ends[1]);
    return Box;
  }
  // The read end becomes the box's standard input (without the close-on-exec flag); the write end, closed
  // on exec, stays the player's alone.
  posix_spawn_file_actions_adddup2(&Actions, Ends[0], STDIN_FILENO);
  sigset_t Signals;
  sigemptyset(&Signals);
  posix_spawnattr_setsigmask(&Attributes, &Signals);
  sigaddset(&Signals, SIGINT);
  sigaddset(&Signals, SIGTERM);
  sigaddset(&Signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&Attributes, &Signals);
  posix_spawnattr_setpgroup(&Attributes, 0);
  posix_spawnattr_setflags(&Attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::string Program = "vek", Option = ErrorBoxArgument, Message = BoundErrorText(Text);
  char* const Arguments[] = {Program.data(), Option.data(), Message.data(), nullptr};
  if (posix_spawn(&Box.Pid, "/proc/self/exe", &Actions, &Attributes, Arguments, environ) != 0) Box.Pid = -1;
  posix_spawnattr_destroy(&Attributes);
  posix_spawn_file_actions_destroy(&Actions);
  close(Ends[0]);
  if (Box.Pid < 0)
    close(Ends[1]);
  else
    Box.Pipe = Ends[1];
  return Box;
}

bool ErrorBoxEnded(TErrorBoxProcess& Box) {
  if (Box.Pid < 0) return true;
  const pid_t Result = waitpid(Box.Pid, nullptr, WNOHANG);
  if (Result != Box.Pid && (Result >= 0 || errno == EINTR)) return false;
  close(Box.Pipe);
  Box.Pipe = -1;
  Box.Pid = -1;
  return true;
}

void EndErrorBox(TErrorBoxProcess& Box) {
  if (Box.Pipe >= 0) close(Box.Pipe);
  Box.Pipe = -1;
  if (Box.Pid < 0) return;
  kill(-Box.Pid, SIGTERM);
  while (waitpid(Box.Pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  Box.Pid = -1;
}

void ShowErrorBoxAndExit(const char* Text) {
  // Should the player die before the pipe is watched, or in a way no pipe tells, the kernel ends the box.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  bool Shown = false;
  if (!PlayerGone() && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    try {
      Shown = TErrorBox(Text).Run();
    } catch (const std::exception& Fault) {
      std::fprintf(stderr, "vek: cannot show the error box: %s\n", Printable(Fault.what()).c_str());
    }
  }
  // What SDL keeps for the rest of a process is of no concern to one that ends here.
  std::_Exit(Shown ? 0 : 1);
}
