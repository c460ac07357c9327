// The SDL window on SDL's dummy video driver: what its surface shows at each window size.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/Faults.h"
#include "desktop/SdlWindow.h"

namespace {

struct TRgb {
  uint8_t R, G, B;
  bool operator==(const TRgb&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const TRgb& Colour) {
  return Out << "rgb(" << int(Colour.R) << "," << int(Colour.G) << "," << int(Colour.B) << ")";
}

constexpr TRgb Grey{ButtonFaceGrey, ButtonFaceGrey, ButtonFaceGrey};
constexpr TRgb Black{0, 0, 0};

TBitmap Solid(int Width, int Height, TRgb Colour) {
  TBitmap Picture(Width, Height);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) {
      uint8_t* P = Picture.ScanLine(Y) + X * 4;
      P[0] = Colour.B, P[1] = Colour.G, P[2] = Colour.R, P[3] = 0;  // the fourth byte never shows
    }
  return Picture;
}

class SdlWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    try {
      Window = CreateSdlWindowSystem();
    } catch (const TRunTimeFault& Fault) {
      GTEST_SKIP() << Fault.what();
    }
    // The newest window is ours.
    for (Uint32 Id = 1; Id < 10000; ++Id)
      if (SDL_Window* Found = SDL_GetWindowFromID(Id)) Sdl = Found;
    ASSERT_NE(Sdl, nullptr);
  }

  // Resizes the window as a user would, then lets the window system see it and repaint.
  void ResizeTo(int Width, int Height) {
    SDL_SetWindowSize(Sdl, Width, Height);
    Window->ProcessMessages();
  }

  TRgb At(int X, int Y) {
    SDL_Surface* Surface = SDL_GetWindowSurface(Sdl);
    EXPECT_NE(Surface, nullptr);
    if (Surface == nullptr || X >= Surface->w || Y >= Surface->h) return {1, 2, 3};
    Uint32 Pixel = 0;
    std::memcpy(&Pixel, static_cast<uint8_t*>(Surface->pixels) + Y * Surface->pitch + X * 4, 4);
    TRgb Colour{};
    SDL_GetRGB(Pixel, Surface->format, &Colour.R, &Colour.G, &Colour.B);
    return Colour;
  }

  std::unique_ptr<TWindowSystem> Window;
  SDL_Window* Sdl = nullptr;
};

}  // namespace

TEST_F(SdlWindowTest, PictureFillsTheWindowAtWholeMultiplesOrScaledDownWithBlackBars) {
  const TRgb Sky{30, 20, 10};
  const TBitmap Picture = Solid(640, 480, Sky);
  Window->SetPicture(&Picture);
  struct TCase {
    int Width, Height;
    struct TProbe {
      int X, Y;
      TRgb Expected;
    };
    std::vector<TProbe> Probes;
  };
  const TCase Cases[] = {
      {640, 480, {{0, 0, Sky}, {639, 479, Sky}}},
      // Centred at its own size: black bars around, the picture's corners exactly where they belong.
      {1000,
       700,
       {{0, 0, Black},
        {179, 110, Black},
        {180, 109, Black},
        {180, 110, Sky},
        {819, 589, Sky},
        {820, 589, Black},
        {819, 590, Black},
        {999, 699, Black}}},
      {1280, 960, {{0, 0, Sky}, {1279, 959, Sky}}},
      {1400, 960, {{59, 500, Black}, {60, 500, Sky}, {1339, 500, Sky}, {1340, 500, Black}}},
      // Smaller than the picture: scaled down smoothly, a solid colour stays solid.
      {320, 240, {{0, 0, Sky}, {160, 120, Sky}, {319, 239, Sky}}},
      {400, 600, {{200, 149, Black}, {200, 150, Sky}, {200, 449, Sky}, {200, 450, Black}}},
      // Back to a size where the bars must be drawn again over the last picture.
      {1000, 700, {{0, 0, Black}, {180, 110, Sky}, {820, 589, Black}}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Width << " x " << Case.Height);
    ResizeTo(Case.Width, Case.Height);
    for (const auto& Probe : Case.Probes)
      EXPECT_EQ(At(Probe.X, Probe.Y), Probe.Expected) << "at " << Probe.X << "," << Probe.Y;
  }
}

TEST_F(SdlWindowTest, AChangedPictureShowsWithoutDisturbingTheBars) {
  TBitmap Picture = Solid(640, 480, {30, 20, 10});
  Window->SetPicture(&Picture);
  ResizeTo(1000, 700);
  const TRgb Night{5, 5, 40};
  Picture = Solid(640, 480, Night);
  Window->Invalidate();
  Window->ProcessMessages();
  EXPECT_EQ(At(180, 110), Night);
  EXPECT_EQ(At(819, 589), Night);
  EXPECT_EQ(At(179, 110), Black);
  EXPECT_EQ(At(999, 699), Black);
}

TEST_F(SdlWindowTest, OnlyThePictureInsideTheClientAreaShowsAndTheRestOfTheAreaIsGrey) {
  // A script made the client area larger than the picture, or smaller.
  const TRgb Sky{30, 20, 10};
  const TBitmap Picture = Solid(640, 480, Sky);
  Window->SetPicture(&Picture);
  Window->SetClientSize(800, 600);
  ResizeTo(800, 600);
  EXPECT_EQ(At(639, 479), Sky);
  EXPECT_EQ(At(640, 479), Grey);
  EXPECT_EQ(At(639, 480), Grey);
  // In a larger window the client area keeps its colour and the bars outside it are black.
  ResizeTo(1000, 700);
  EXPECT_EQ(At(100, 50), Sky);
  EXPECT_EQ(At(740, 60), Grey);
  EXPECT_EQ(At(899, 649), Grey);
  EXPECT_EQ(At(99, 60), Black);
  EXPECT_EQ(At(900, 649), Black);
  EXPECT_EQ(At(500, 49), Black);
  Window->SetClientSize(320, 240);
  ResizeTo(640, 480);  // the 320 x 240 area doubled: the picture's top-left quarter fills the window
  EXPECT_EQ(At(0, 0), Sky);
  EXPECT_EQ(At(639, 479), Sky);
}

namespace {

// A run's stand-in: the message loop's first idle runs OnTick, the script computing between two waits.
class TComputingRun : public TWindowEvents {
 public:
  std::function<void()> OnTick;
  void KeyDown(uint16_t, TShiftState) override {}
  void MouseDown(TMouseButton) override {}
  void CloseRequested() override {}
  bool Idle() override {
    if (!OnTick) return false;
    std::exchange(OnTick, nullptr)();
    return true;
  }
};

}  // namespace

TEST_F(SdlWindowTest, TheWindowShowsItsColourFromTheStartWhileTheScriptComputesBeforeItsFirstPicture) {
  TComputingRun Run;
  std::vector<TRgb> Seen;
  Run.OnTick = [&] {
    // The script has drawn on its picture but reached no wait yet: nothing of it shows.
    Seen = {At(0, 0), At(639, 479)};
    // The user resizes the window meanwhile; the computing script's watch lets the window keep its face.
    SDL_SetWindowSize(Sdl, 800, 600);
    EXPECT_FALSE(Window->EndRequested());
    Seen.push_back(At(799, 599));
    Window->Close();
  };
  const TBitmap Picture = Solid(640, 480, {30, 20, 10});
  Window->SetEvents(&Run);
  Window->SetPicture(&Picture);
  Window->Run();
  Window->SetEvents(nullptr);
  EXPECT_EQ(Seen, (std::vector<TRgb>{Grey, Grey, Grey}));
}

TEST_F(SdlWindowTest, WhileTheScriptComputesCloseRequestsAndEscapeEndItAndOtherKeysStayQueued) {
  const auto Key = [](SDL_Keycode Code, SDL_Scancode Scan) {
    SDL_Event Event{};
    Event.type = SDL_KEYDOWN;
    Event.key.keysym.sym = Code;
    Event.key.keysym.scancode = Scan;
    return Event;
  };
  const auto Click = [] {
    SDL_Event Event{};
    Event.type = SDL_MOUSEBUTTONDOWN;
    Event.button.button = SDL_BUTTON_LEFT;
    return Event;
  };
  const auto Quit = [] {
    SDL_Event Event{};
    Event.type = SDL_QUIT;
    return Event;
  };
  SDL_Event CloseButton{};
  CloseButton.type = SDL_WINDOWEVENT;
  CloseButton.window.event = SDL_WINDOWEVENT_CLOSE;
  CloseButton.window.windowID = SDL_GetWindowID(Sdl);
  struct TCase {
    const char* Name;
    std::vector<SDL_Event> Queued;
    bool Ends;
  };
  const TCase Cases[] = {
      {"nothing", {}, false},
      {"a letter and a click", {Key(SDLK_a, SDL_SCANCODE_A), Click()}, false},
      {"Escape behind other keys",
       {Key(SDLK_a, SDL_SCANCODE_A), Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)},
       true},
      {"a quit request (SIGTERM, SIGINT)", {Quit()}, true},
      {"the close button", {Key(SDLK_b, SDL_SCANCODE_B), CloseButton}, true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (SDL_Event Event : Case.Queued) ASSERT_EQ(SDL_PushEvent(&Event), 1);
    EXPECT_EQ(Window->EndRequested(), Case.Ends);
    // Keys and clicks are all still there, in order, for the script's next wait.
    std::vector<SDL_Event> Input(16);
    const int Left = SDL_PeepEvents(Input.data(), 16, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_MOUSEBUTTONDOWN);
    int Expected = 0;
    for (const SDL_Event& Event : Case.Queued)
      Expected += Event.type == SDL_KEYDOWN || Event.type == SDL_MOUSEBUTTONDOWN;
    EXPECT_EQ(Left, Expected);
  }
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_F(SdlWindowTest, WhileTheScriptComputesATerminationSignalEndsIt) {
  for (const int Signal : {SIGTERM, SIGINT}) {
    struct sigaction Handler {};
    sigaction(Signal, nullptr, &Handler);
    // SDL catches them only where nobody else has claimed them.
    if (Handler.sa_handler == SIG_DFL || Handler.sa_handler == SIG_IGN)
      GTEST_SKIP() << "SDL did not catch " << Signal;
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_FALSE(Window->EndRequested());
    raise(Signal);
    EXPECT_TRUE(Window->EndRequested()) << Signal;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
}

namespace {

// Records the game controller's buttons as the window reports them.
class TPadRecord : public TWindowEvents {
 public:
  void KeyDown(uint16_t, TShiftState) override {}
  void MouseDown(TMouseButton) override {}
  void CloseRequested() override {}
  void PadButton(TPadButton Button, bool Down) override { Presses.emplace_back(Button, Down); }
  std::vector<std::pair<TPadButton, bool>> Presses;
};

}  // namespace

TEST_F(SdlWindowTest, GameControllerButtonsReachTheWindowsEventsByTheirPlaceOnThePad) {
  TPadRecord Record;
  Window->SetEvents(&Record);
  const auto Button = [](SDL_GameControllerButton Which, bool Down) {
    SDL_Event Event{};
    Event.type = Down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    Event.cbutton.button = static_cast<Uint8>(Which);
    return Event;
  };
  using enum TPadButton;
  const std::pair<SDL_GameControllerButton, TPadButton> Cases[] = {
      {SDL_CONTROLLER_BUTTON_A, A},
      {SDL_CONTROLLER_BUTTON_B, B},
      {SDL_CONTROLLER_BUTTON_X, X},
      {SDL_CONTROLLER_BUTTON_Y, Y},
      {SDL_CONTROLLER_BUTTON_BACK, Back},
      {SDL_CONTROLLER_BUTTON_START, Start},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, LeftShoulder},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, RightShoulder},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, Up},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Down},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Left},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Right},
      // Buttons the player has no use for are not reported.
      {SDL_CONTROLLER_BUTTON_GUIDE, None},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, None},
  };
  for (const auto& [Sdl, Ours] : Cases) {
    SCOPED_TRACE(static_cast<int>(Sdl));
    Record.Presses.clear();
    SDL_Event Down = Button(Sdl, true), Up = Button(Sdl, false);
    SDL_PushEvent(&Down);
    SDL_PushEvent(&Up);
    Window->ProcessMessages();
    if (Ours == None)
      EXPECT_TRUE(Record.Presses.empty());
    else
      EXPECT_EQ(Record.Presses, (std::vector<std::pair<TPadButton, bool>>{{Ours, true}, {Ours, false}}));
  }
  Window->SetEvents(nullptr);
}

// A controller plugged in while the window runs is opened, its held buttons read as held, and one pulled
// out holds nothing; plugged in again it works again.
TEST_F(SdlWindowTest, GameControllersArePluggedInHeldAndPulledOut) {
  // The dummy display's window never has the keyboard; SDL passes a controller's input to windows that
  // have it only, unless asked otherwise.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  TPadRecord Record;
  Window->SetEvents(&Record);
  // Controllers start with the first picture.
  const TBitmap Picture = Solid(640, 480, {30, 20, 10});
  Window->SetPicture(&Picture);
  Window->ProcessMessages();
  for (int Round = 0; Round < 2; ++Round) {
    SCOPED_TRACE(Round);
    const int Device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    if (Device < 0) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
    Window->ProcessMessages();
    SDL_Joystick* Stick = SDL_JoystickOpen(Device);
    ASSERT_NE(Stick, nullptr);
    Record.Presses.clear();
    SDL_JoystickSetVirtualButton(Stick, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1);
    Window->ProcessMessages();
    EXPECT_EQ(Record.Presses, (std::vector<std::pair<TPadButton, bool>>{{TPadButton::LeftShoulder, true}}));
    EXPECT_TRUE(Window->PadHeld(TPadButton::LeftShoulder));
    EXPECT_FALSE(Window->PadHeld(TPadButton::A));
    SDL_JoystickSetVirtualButton(Stick, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0);
    EXPECT_FALSE(Window->PadHeld(TPadButton::LeftShoulder));  // as it is now, before the events are handled
    Window->ProcessMessages();
    EXPECT_EQ(Record.Presses.back(), std::make_pair(TPadButton::LeftShoulder, false));

    SDL_JoystickSetVirtualButton(Stick, SDL_CONTROLLER_BUTTON_A, 1);
    Window->ProcessMessages();
    EXPECT_TRUE(Window->PadHeld(TPadButton::A));
    SDL_JoystickClose(Stick);
    SDL_JoystickDetachVirtual(Device);
    Window->ProcessMessages();
    EXPECT_FALSE(Window->PadHeld(TPadButton::A));
  }
  Window->SetEvents(nullptr);
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "0");
}

namespace {

// Records the paths dropped onto the window.
class TDropRecord : public TWindowEvents {
 public:
  void KeyDown(uint16_t, TShiftState) override {}
  void MouseDown(TMouseButton) override {}
  void CloseRequested() override {}
  void FileDropped(const std::string& Path) override { Paths.push_back(Path); }
  std::vector<std::string> Paths;
};

}  // namespace

// A folder or a file dropped from a file manager reaches the window's events, one path each, in order.
TEST_F(SdlWindowTest, DroppedFilesAndFoldersReachTheWindowsEvents) {
  TDropRecord Record;
  Window->SetEvents(&Record);
  const std::vector<std::string> Dropped = {"/home/reader/games/비 오는 날", "/home/reader/rain.zip"};
  for (const std::string& Path : Dropped) {
    SDL_Event Event{};
    Event.type = SDL_DROPFILE;
    Event.drop.file = SDL_strdup(Path.c_str());
    ASSERT_EQ(SDL_PushEvent(&Event), 1);
  }
  Window->ProcessMessages();
  EXPECT_EQ(Record.Paths, Dropped);
  Window->SetEvents(nullptr);
}

// Before any picture (the library shows so) the overlay stands over the window's colour, and a half-clear
// part of it blends over that colour once however often the window is painted.
TEST_F(SdlWindowTest, TheOverlayShowsBeforeAnyPicture) {
  TBitmap Overlay(640, 480);
  for (int Y = 0; Y < 480; ++Y)
    for (TPixel& Pixel : Overlay.Row(Y)) Pixel = Y < 240 ? TPixel{40, 20, 10, 255} : TPixel{0, 0, 0, 128};
  ResizeTo(640, 480);
  Window->SetOverlay(&Overlay);
  Window->Invalidate();
  Window->ProcessMessages();
  EXPECT_EQ(At(100, 100), (TRgb{10, 20, 40}));
  const TRgb Blended = At(100, 400);
  EXPECT_NE(Blended, Grey);
  for (int Paint = 0; Paint < 3; ++Paint) {
    Window->Invalidate();
    Window->ProcessMessages();
  }
  EXPECT_EQ(At(100, 400), Blended);
  Window->SetOverlay(nullptr);
}
