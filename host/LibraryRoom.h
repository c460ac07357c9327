// What the player shows when it starts with no game: the library screen on the window until a game is
// chosen from it, dropped onto the window or opened through the desktop's file chooser.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/Bitmap.h"
#include "desktop/ZipGame.h"
#include "host/Library.h"
#include "host/reader/LibraryScreen.h"
#include "host/reader/ScreenLook.h"
#include "platform/Speech.h"
#include "platform/Window.h"

// A game made ready to play: the working directory is its folder now.
struct TOpenedGame {
  std::unique_ptr<TUnpackedGame> Unpacked;  // the zip's folder, removed with it; null for a folder
  std::filesystem::path Place;              // where the game was opened from: its folder, or the zip
};

// Enters the game at Given: a game's folder, its Main.Vek, or a zip (unpacked first). A TRunTimeFault
// with the reason, in the player's words, when it is none of these or holds no script; the working
// directory is then as it was.
TOpenedGame OpenGame(const std::filesystem::path& Given);

class TLibraryRoom : public TWindowEvents {
 public:
  // Play starts the game at the path given (a folder, a Main.Vek or a zip, as OpenGame takes it); a fault
  // it throws is said at the screen's foot and the library stays. The window's events come here until a
  // game starts (Play routes them elsewhere). Voice, where the reader has voicing on, speaks the screen's
  // title, the row chosen as it moves and what the screen says.
  TLibraryRoom(TWindowSystem& Window, TLibrary& Library,
               std::function<void(const std::filesystem::path&)> Play, const TScreenLook& Look = {},
               std::unique_ptr<TSpeaker> Voice = nullptr);
  ~TLibraryRoom() override;
  TLibraryRoom(const TLibraryRoom&) = delete;
  TLibraryRoom& operator=(const TLibraryRoom&) = delete;

  const TLibraryScreen& Screen() const { return View; }
  // Whether a game was started from here.
  bool Started() const { return Playing; }

  void KeyDown(uint16_t Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button) override;
  void MouseMoved(int X, int Y) override;
  void PadButton(TPadButton Button, bool Down) override;
  void FileDropped(const std::string& Path) override;
  // Escape or the close button: the player ends (TProcessExit 0).
  void CloseRequested() override;

 private:
  void Refresh();
  void Redraw();
  void Act(const TLibraryChoice& Choice);
  // Given is a copy: starting a game records it in the library, whose list a row's path may come from.
  void Start(std::filesystem::path Given);
  // "Open a game…": the desktop's file chooser (zenity) where there is one, else the word to drop a game.
  void Browse();
  void StopChooser();
  void Say(const std::string& Text);
  void SetNotice(std::string Text);

  TWindowSystem& Window;
  TLibrary& Library;
  std::function<void(const std::filesystem::path&)> Play;
  TScreenLook Look;
  TLibraryScreen View{Look};
  TBitmap Overlay;
  std::unique_ptr<TSpeaker> Voice;
  bool Playing = false;
  int PointerX = -1;
  int PointerY = -1;
  // The file chooser runs in a process of its own, read by a thread that posts its answer.
  std::thread Chooser;
  std::mutex ChooserLock;
  pid_t ChooserProcess = -1;
};

// The desktop's file chooser program (zenity) on PATH; empty when there is none.
std::string FileChooserProgram();
