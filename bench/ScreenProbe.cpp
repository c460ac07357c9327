// screen-probe: starts a player on an X display and watches its window from outside, as a user would see
// it: when the first picture shows, peak memory, CPU while it waits, how soon a click shows and every
// frame of a fade. scripts/bench-start.sh builds and runs it; it prints one line of name=value figures.
//
// The scene it expects: a picture whose pixel (20, 20) has the --background colour, then a wait for a
// click; the click starts a fade to white and back; then the pixel takes the --mark colour and the player
// waits for a last click, which ends it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double MillisecondsBetween(TClock::time_point From, TClock::time_point To) {
  return std::chrono::duration<double, std::milli>(To - From).count();
}

struct TOptions {
  unsigned Background = 0;
  unsigned Mark = 0;
  bool FullScreen = false;
  bool Verbose = false;
  bool FirstPictureOnly = false;  // stop at the first picture: start and memory, nothing else
  int PictureWidth = 640;
  int PictureHeight = 480;
  std::vector<char*> Command;
};

[[noreturn]] void Usage() {
  std::fputs(
      "Usage: screen-probe --background RRGGBB --mark RRGGBB [--full-screen] [--verbose] [--first-picture] "
      "-- "
      "COMMAND...\n"
      "       screen-probe --write-bmp FILE WIDTH HEIGHT RRGGBB\n",
      stderr);
  std::exit(2);
}

// Writes a 24-bit BMP file: the colour over the upper half, a gradient below, so that the scene's
// pictures cost what real ones do to load and draw.
int WriteBmp(const char* Path, int Width, int Height, unsigned Colour) {
  if (Width < 1 || Height < 1 || Width > 8192 || Height > 8192) Usage();
  const int Row = (Width * 3 + 3) / 4 * 4;
  std::vector<unsigned char> File(54 + static_cast<size_t>(Row) * Height, 0);
  auto Put = [&](size_t At, unsigned Value, int Bytes) {
    for (int I = 0; I < Bytes; ++I) File[At + I] = static_cast<unsigned char>(Value >> (8 * I));
  };
  File[0] = 'B', File[1] = 'M';
  Put(2, static_cast<unsigned>(File.size()), 4);
  Put(10, 54, 4);
  Put(14, 40, 4);
  Put(18, static_cast<unsigned>(Width), 4);
  Put(22, static_cast<unsigned>(Height), 4);
  Put(26, 1, 2);
  Put(28, 24, 2);
  Put(34, static_cast<unsigned>(Row) * Height, 4);
  for (int Y = 0; Y < Height; ++Y) {
    unsigned char* Line = File.data() + 54 + static_cast<size_t>(Height - 1 - Y) * Row;
    for (int X = 0; X < Width; ++X) {
      unsigned Pixel = Colour;
      if (Y >= Height / 2) Pixel = (X * 255 / Width) << 16 | (Y * 255 / Height) << 8 | 96;
      Line[X * 3] = Pixel & 255, Line[X * 3 + 1] = (Pixel >> 8) & 255, Line[X * 3 + 2] = Pixel >> 16;
    }
  }
  std::FILE* Out = std::fopen(Path, "wb");
  if (Out == nullptr || std::fwrite(File.data(), 1, File.size(), Out) != File.size() ||
      std::fclose(Out) != 0) {
    std::perror(Path);
    return 1;
  }
  return 0;
}

TOptions ParseOptions(int argc, char** argv) {
  TOptions Options;
  bool HasBackground = false, HasMark = false;
  int I = 1;
  for (; I < argc; ++I) {
    const std::string Argument = argv[I];
    if (Argument == "--") break;
    if (Argument == "--full-screen") {
      Options.FullScreen = true;
    } else if (Argument == "--verbose") {
      Options.Verbose = true;
    } else if (Argument == "--first-picture") {
      Options.FirstPictureOnly = true;
    } else if ((Argument == "--background" || Argument == "--mark") && I + 1 < argc) {
      const unsigned Colour = static_cast<unsigned>(std::strtoul(argv[++I], nullptr, 16));
      (Argument == "--background" ? Options.Background : Options.Mark) = Colour;
      (Argument == "--background" ? HasBackground : HasMark) = true;
    } else {
      Usage();
    }
  }
  if (!HasBackground || !HasMark || I + 1 >= argc) Usage();
  for (++I; I < argc; ++I) Options.Command.push_back(argv[I]);
  Options.Command.push_back(nullptr);
  return Options;
}

bool Near(unsigned A, unsigned B) {
  for (int Shift = 0; Shift < 24; Shift += 8) {
    const int Difference = static_cast<int>((A >> Shift) & 255) - static_cast<int>((B >> Shift) & 255);
    if (std::abs(Difference) > 3) return false;
  }
  return true;
}

class TScreen {
 public:
  TScreen() : Display(XOpenDisplay(nullptr)) {
    if (Display == nullptr) {
      std::fputs("screen-probe: cannot open the display\n", stderr);
      std::exit(1);
    }
    Root = DefaultRootWindow(Display);
    // Windows come and go while the tree is searched; a request on one that has just gone is no fault.
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    int Event = 0, Error = 0, Major = 0, Minor = 0;
    if (!XTestQueryExtension(Display, &Event, &Error, &Major, &Minor)) {
      std::fputs("screen-probe: the display has no XTEST extension\n", stderr);
      std::exit(1);
    }
  }
  ~TScreen() { XCloseDisplay(Display); }

  int Width() const { return DisplayWidth(Display, DefaultScreen(Display)); }
  int Height() const { return DisplayHeight(Display, DefaultScreen(Display)); }

  // The player's window: a viewable window of process Pid at least as large as the picture.
  std::optional<Window> FindWindow(pid_t Pid, int MinWidth, int MinHeight) {
    this->Pid = Pid;
    return Search(Root, MinWidth, MinHeight);
  }

  // The window's client area on the screen: left, top, width, height.
  bool Geometry(Window Which, int& Left, int& Top, int& Width, int& Height) {
    XWindowAttributes Attributes;
    if (!XGetWindowAttributes(Display, Which, &Attributes)) return false;
    Window Child = 0;
    XTranslateCoordinates(Display, Which, Root, 0, 0, &Left, &Top, &Child);
    Width = Attributes.width;
    Height = Attributes.height;
    return true;
  }

  unsigned Pixel(int X, int Y) {
    X = std::clamp(X, 0, Width() - 1);
    Y = std::clamp(Y, 0, Height() - 1);
    XImage* Image = XGetImage(Display, Root, X, Y, 1, 1, AllPlanes, ZPixmap);
    if (Image == nullptr) return 0;
    const unsigned long Value = XGetPixel(Image, 0, 0);
    const unsigned Colour = Decode(Value, Image->red_mask) << 16 | Decode(Value, Image->green_mask) << 8 |
                            Decode(Value, Image->blue_mask);
    XDestroyImage(Image);
    return Colour;
  }

  // Moves the pointer to (X, Y) and leaves it a moment, so that the click that follows is a click only.
  void Point(int X, int Y) {
    XTestFakeMotionEvent(Display, -1, X, Y, 0);
    XSync(Display, False);
    std::this_thread::sleep_for(30ms);
  }

  void Click() {
    XTestFakeButtonEvent(Display, 1, True, 0);
    XTestFakeButtonEvent(Display, 1, False, 0);
    XSync(Display, False);
  }

  void Key(KeySym Symbol) {
    const KeyCode Code = XKeysymToKeycode(Display, Symbol);
    XTestFakeKeyEvent(Display, Code, True, 0);
    XTestFakeKeyEvent(Display, Code, False, 0);
    XSync(Display, False);
  }

 private:
  static unsigned Decode(unsigned long Value, unsigned long Mask) {
    if (Mask == 0) return 0;
    int Shift = 0;
    while (((Mask >> Shift) & 1) == 0) ++Shift;
    const unsigned long Top = Mask >> Shift;
    return static_cast<unsigned>(((Value & Mask) >> Shift) * 255 / Top);
  }

  std::optional<Window> Search(Window Parent, int MinWidth, int MinHeight) {
    Window RootReturn = 0, ParentReturn = 0;
    Window* Children = nullptr;
    unsigned Count = 0;
    if (!XQueryTree(Display, Parent, &RootReturn, &ParentReturn, &Children, &Count)) return std::nullopt;
    std::optional<Window> Found;
    for (unsigned I = 0; I < Count && !Found; ++I) {
      XWindowAttributes Attributes;
      if (!XGetWindowAttributes(Display, Children[I], &Attributes) || Attributes.map_state != IsViewable)
        continue;
      if (OwnerOf(Children[I]) == Pid && Attributes.width >= MinWidth && Attributes.height >= MinHeight)
        Found = Children[I];
      if (!Found) Found = Search(Children[I], MinWidth, MinHeight);
    }
    if (Children) XFree(Children);
    return Found;
  }

  pid_t OwnerOf(Window Which) {
    const Atom Property = XInternAtom(Display, "_NET_WM_PID", False);
    Atom Type = 0;
    int Format = 0;
    unsigned long Count = 0, After = 0;
    unsigned char* Data = nullptr;
    pid_t Owner = -1;
    if (XGetWindowProperty(Display, Which, Property, 0, 1, False, XA_CARDINAL, &Type, &Format, &Count, &After,
                           &Data) == Success &&
        Data != nullptr && Count == 1 && Format == 32)
      Owner = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(Data));
    if (Data) XFree(Data);
    return Owner;
  }

  ::Display* Display;
  Window Root = 0;
  pid_t Pid = 0;
};

// CPU time of a process in clock ticks (user + system), from /proc.
long CpuTicks(pid_t Pid) {
  std::ifstream Stat("/proc/" + std::to_string(Pid) + "/stat");
  std::string Text((std::istreambuf_iterator<char>(Stat)), std::istreambuf_iterator<char>());
  const size_t Close = Text.rfind(')');
  if (Close == std::string::npos) return -1;
  std::istringstream Fields(Text.substr(Close + 2));
  std::string Field;
  long User = 0, System = 0;
  for (int Index = 3; Fields >> Field; ++Index) {
    if (Index == 14) User = std::stol(Field);
    if (Index == 15) {
      System = std::stol(Field);
      break;
    }
  }
  return User + System;
}

struct TFrame {
  TClock::time_point At;
  unsigned Colour;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::string(argv[1]) == "--write-bmp")
    return WriteBmp(argv[2], std::atoi(argv[3]), std::atoi(argv[4]),
                    static_cast<unsigned>(std::strtoul(argv[5], nullptr, 16)));
  const TOptions Options = ParseOptions(argc, argv);
  TScreen Screen;

  const TClock::time_point Start = TClock::now();
  const pid_t Child = fork();
  if (Child == 0) {
    execvp(Options.Command[0], Options.Command.data());
    std::perror("screen-probe: cannot start the player");
    _exit(127);
  }
  bool Ended = false;
  int ExitStatus = 0;
  rusage Resources{};
  auto Reap = [&](std::chrono::milliseconds Within) {
    const TClock::time_point Until = TClock::now() + Within;
    while (!Ended && TClock::now() < Until) {
      if (wait4(Child, &ExitStatus, WNOHANG, &Resources) == Child)
        Ended = true;
      else
        std::this_thread::sleep_for(5ms);
    }
    return Ended;
  };
  auto Fail = [&](const char* What) {
    std::fprintf(stderr, "screen-probe: %s\n", What);
    if (!Ended) kill(Child, SIGKILL);
    Reap(2000ms);
    return 1;
  };
  auto Poll = [] { std::this_thread::sleep_for(200us); };

  // Where the picture's pixel (20, 20) lands: the picture fills the client area at the largest whole
  // multiple that fits, centred.
  int ProbeX = 0, ProbeY = 0;
  std::optional<Window> Player;
  auto Locate = [&] {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    if (!Player || !Screen.Geometry(*Player, Left, Top, Width, Height)) return false;
    const int Factor = std::max(1, std::min(Width / Options.PictureWidth, Height / Options.PictureHeight));
    ProbeX = Left + (Width - Options.PictureWidth * Factor) / 2 + 20 * Factor + Factor / 2;
    ProbeY = Top + (Height - Options.PictureHeight * Factor) / 2 + 20 * Factor + Factor / 2;
    return true;
  };
  auto WaitFor = [&](unsigned Colour, std::chrono::milliseconds Within) -> std::optional<TClock::time_point> {
    const TClock::time_point Until = TClock::now() + Within;
    while (TClock::now() < Until) {
      if (Near(Screen.Pixel(ProbeX, ProbeY), Colour)) return TClock::now();
      if (wait4(Child, &ExitStatus, WNOHANG, &Resources) == Child) {
        Ended = true;
        return std::nullopt;
      }
      Poll();
    }
    return std::nullopt;
  };

  // Start -> first picture.
  const TClock::time_point Until = Start + 20s;
  std::optional<TClock::time_point> FirstPicture;
  while (!FirstPicture && TClock::now() < Until) {
    if (wait4(Child, &ExitStatus, WNOHANG, &Resources) == Child)
      return Ended = true, Fail("the player ended early");
    // A player may replace its first window (SDL does, to switch it to OpenGL): search again until the
    // picture shows.
    Player = Screen.FindWindow(Child, Options.PictureWidth, Options.PictureHeight);
    if (Player && Locate() && Near(Screen.Pixel(ProbeX, ProbeY), Options.Background))
      FirstPicture = TClock::now();
    else
      Poll();
  }
  if (!FirstPicture) return Fail("no picture within 20 s");

  // Memory as the first picture shows, then the player is ended.
  const auto HighWater = [Child] {
    long Kb = 0;
    std::ifstream Stat("/proc/" + std::to_string(Child) + "/status");
    for (std::string Line; std::getline(Stat, Line);)
      if (Line.starts_with("VmHWM:")) Kb = std::stol(Line.substr(6));
    return Kb;
  };
  if (Options.FirstPictureOnly) {
    const long Peak = HighWater();
    kill(Child, SIGTERM);
    if (!Reap(2000ms)) kill(Child, SIGKILL);
    Reap(2000ms);
    std::printf("first_picture_ms=%.1f peak_rss_kb=%ld\n", MillisecondsBetween(Start, *FirstPicture),
                std::max(Peak, static_cast<long>(Resources.ru_maxrss)));
    return 0;
  }

  if (Options.FullScreen) {
    std::this_thread::sleep_for(300ms);
    Screen.Key(XK_F11);
    const TClock::time_point Deadline = TClock::now() + 5s;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    while (TClock::now() < Deadline) {
      if (Screen.Geometry(*Player, Left, Top, Width, Height) && Width >= Screen.Width() &&
          Height >= Screen.Height())
        break;
      std::this_thread::sleep_for(5ms);
    }
    if (Width < Screen.Width() || Height < Screen.Height()) return Fail("the window did not fill the screen");
    Locate();
    if (!WaitFor(Options.Background, 5s)) return Fail("no picture at full screen");
  }

  // Idle CPU at the wait, once the page has settled.
  std::this_thread::sleep_for(500ms);
  const long TicksBefore = CpuTicks(Child);
  const TClock::time_point IdleFrom = TClock::now();
  std::this_thread::sleep_for(2s);
  const long TicksAfter = CpuTicks(Child);
  const double IdleSeconds = MillisecondsBetween(IdleFrom, TClock::now()) / 1000;
  const double IdleCpu = 100.0 * static_cast<double>(TicksAfter - TicksBefore) /
                         static_cast<double>(sysconf(_SC_CLK_TCK)) / IdleSeconds;

  // The click, then every change of the pixel until the mark shows.
  Screen.Point(ProbeX, ProbeY);
  const TClock::time_point Clicked = TClock::now();
  Screen.Click();
  std::vector<TFrame> Frames;
  unsigned Last = Options.Background;
  const TClock::time_point FadeUntil = TClock::now() + 20s;
  while (TClock::now() < FadeUntil) {
    const unsigned Colour = Screen.Pixel(ProbeX, ProbeY);
    if (Colour != Last) {
      Frames.push_back({TClock::now(), Colour});
      Last = Colour;
      if (Near(Colour, Options.Mark)) break;
    }
    Poll();
  }
  if (Frames.empty() || !Near(Frames.back().Colour, Options.Mark))
    return Fail("the fade never reached the mark");

  // Memory while the player still runs, for a player that does not end on the last click.
  const long Peak = HighWater();
  std::this_thread::sleep_for(300ms);
  Screen.Click();
  if (!Reap(3000ms)) {
    kill(Child, SIGTERM);
    if (!Reap(2000ms)) kill(Child, SIGKILL);
    Reap(2000ms);
  }
  const long PeakRss = std::max(Peak, static_cast<long>(Resources.ru_maxrss));

  // The fade: frames up to white, frames back to the background, then the mark.
  // The turn is the brightest frame: white, unless a busy machine kept the probe from seeing it.
  auto Brightness = [](unsigned Colour) { return (Colour >> 16) + ((Colour >> 8) & 255) + (Colour & 255); };
  size_t White = 0;
  for (size_t I = 1; I + 1 < Frames.size(); ++I)
    if (Brightness(Frames[I].Colour) > Brightness(Frames[White].Colour)) White = I;
  size_t Back = White + 1;
  while (Back < Frames.size() && !Near(Frames[Back].Colour, Options.Background)) ++Back;
  if (Back >= Frames.size()) return Fail("the fade did not go to white and back");
  const size_t MarkIndex = Frames.size() - 1;
  double Longest = 0;
  for (size_t I = 1; I <= MarkIndex; ++I)
    Longest = std::max(Longest, MillisecondsBetween(Frames[I - 1].At, Frames[I].At));
  if (Options.Verbose) {
    for (const TFrame& Frame : Frames)
      std::fprintf(stderr, "%9.3f ms  %06X\n", MillisecondsBetween(Clicked, Frame.At), Frame.Colour);
  }
  std::printf(
      "first_picture_ms=%.1f peak_rss_kb=%ld idle_cpu_pct=%.1f click_ms=%.1f frames_in=%zu frames_out=%zu "
      "fade_in_ms=%.1f fade_out_ms=%.1f longest_frame_ms=%.1f\n",
      MillisecondsBetween(Start, *FirstPicture), PeakRss, IdleCpu, MillisecondsBetween(Clicked, Frames[0].At),
      White + 1, Back - White, MillisecondsBetween(Frames[0].At, Frames[White + 1].At),
      MillisecondsBetween(Frames[White + 1].At, Frames[MarkIndex].At), Longest);
  return 0;
}
