// The library on the window before a game plays: its screen, the reader's input on it, the drops and the
// desktop's file chooser.
#include "host/LibraryRoom.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/Faults.h"
#include "base/Printable.h"
#include "base/Words.h"
#include "host/ScriptFile.h"
#include "text/FileNames.h"

namespace fs = std::filesystem;

// Makes a game's folder or unpacked zip the working directory, and runs the library screen from
// which a game is picked. View turns window events into a choice, which Act carries out; a chosen
// row, a dropped path and the file chooser's answer lead to Start, which hands the path to Play.
// While Playing is set, Redraw and Start do nothing, and a TRunTimeFault from Play clears it so
// that the screen comes back. A thread reads the chooser's answer, and ChooserLock guards just the
// chooser's process id, so the thread must not touch the screen itself.
TOpenedGame OpenGame(const fs::path& Given) {
  TOpenedGame Opened;
  const std::string Shown = Printable(Given.string());
  std::error_code Failure;
  fs::path Folder;
  if (fs::is_regular_file(Given, Failure) && IsZipName(Given)) {
    Opened.Unpacked = std::make_unique<TUnpackedGame>(Given);
    Folder = Opened.Unpacked->Game();
    // Place names the zip and not the unpacked folder, which goes away with Opened.
    Opened.Place = fs::absolute(Given).lexically_normal();
  } else if (fs::is_regular_file(Given, Failure) && SameIgnoringCase(Given.filename().string(), ScriptName)) {
    // A bare Main.Vek has no parent path and stands for the current folder.
    Folder = Given.has_parent_path() ? Given.parent_path() : fs::path(".");
  } else if (fs::is_directory(Given, Failure)) {
    Folder = Given;
  } else {
    throw TRunTimeFault(
        Filled(Tr("\"{1}\" is no game: give a game's folder, its Main.Vek or a .zip of it."), {Shown}));
  }
  // Must come before the chdir, because a relative path is made absolute against the working
  // directory.
  if (Opened.Place.empty()) Opened.Place = fs::absolute(Folder).lexically_normal();
  const fs::path Before = fs::current_path();
  if (::chdir(Folder.c_str()) != 0)
    throw TRunTimeFault(Filled(Tr("\"{1}\" cannot be entered: {2}"), {Shown, std::strerror(errno)}));
  try {
    FindScript();
  } catch (const std::exception&) {
    // The error code form does not throw, so a failed return cannot take the place of the fault
    // below.
    fs::current_path(Before, Failure);
    throw TRunTimeFault(Filled(Tr("\"{1}\" holds no Main.Vek: it is not a game."), {Shown}));
  }
  return Opened;
}

std::string FileChooserProgram() {
  const char* Path = std::getenv("PATH");
  if (Path == nullptr) return {};
  const std::string_view Folders = Path;
  for (size_t Start = 0; Start <= Folders.size();) {
    // For /usr/bin:/bin the pieces run from 0 to 8 and from 9 to 13. After the last colon find
    // gives npos, which min cuts to the length, and Start at 14 ends the loop.
    const size_t End = std::min(Folders.find(':', Start), Folders.size());
    const std::string Folder(Folders.substr(Start, End - Start));
    Start = End + 1;
    const std::string Program = (Folder.empty() ? "." : Folder) + "/zenity";
    if (::access(Program.c_str(), X_OK) == 0) return Program;
  }
  return {};
}

// View is built from the member Look, so Look must stay declared before it. Speaking comes last,
// as Refresh has to fill the rows before Item can name one.
TLibraryRoom::TLibraryRoom(TWindowSystem& Window, TLibrary& Library,
                           std::function<void(const fs::path&)> Play, const TScreenLook& Look,
                           std::unique_ptr<TSpeaker> Voice)
    : Window(Window),
      Library(Library),
      Play(std::move(Play)),
      Look(Look),
      Overlay(640, 480),
      Voice(std::move(Voice)) {
  Window.SetEvents(this);
  Window.SetCaption("vek");
  Window.SetClientSize(Overlay.Width(), Overlay.Height());
  Refresh();
  Say(View.Title() + ". " + (View.Shown().empty() ? View.Hint() : View.Item()));
}

void TLibraryRoom::Say(const std::string& Text) {
  if (Voice == nullptr) return;
  const std::string Language = CurrentLanguage();
  Voice->Speak(Text, Language.empty() ? "en" : Language);
}

// Redraw does nothing while Playing is set, so a caller must clear that first for the notice to be
// seen.
void TLibraryRoom::SetNotice(std::string Text) {
  View.Notice = std::move(Text);
  Redraw();
  Say(View.Notice);
}

TLibraryRoom::~TLibraryRoom() {
  // Joins the chooser's thread before the members it uses are destroyed.
  StopChooser();
  // After a start the window's events and overlay are the game's and must be left alone.
  if (!Playing) {
    Window.SetEvents(nullptr);
    Window.SetOverlay(nullptr);
  }
}

// Cards follow the order of Library.Games(), because Act uses one index for both the shown rows
// and the library's list. Whatever changes the list must refresh the rows.
void TLibraryRoom::Refresh() {
  std::vector<TLibraryCard> Cards;
  for (const TLibraryGame& Game : Library.Games()) Cards.push_back(ReadLibraryCard(Game));
  View.Show(std::move(Cards));
  Redraw();
}

void TLibraryRoom::Redraw() {
  if (Playing) return;
  View.Draw(Overlay);
  Window.SetOverlay(&Overlay);
  Window.Invalidate();
}

void TLibraryRoom::Start(fs::path Given) {
  if (Playing) return;
  // Set before Play runs, so that a path arriving meanwhile does not start a second game.
  Playing = true;
  Window.SetOverlay(nullptr);
  if (Voice != nullptr) Voice->Cancel();
  try {
    Play(Given);
  } catch (const TRunTimeFault& Fault) {
    // Cleared first, or the Redraw inside SetNotice would return without putting the overlay back.
    Playing = false;
    SetNotice(Fault.what());
    std::fprintf(stderr, "vek: %s\n", Printable(Fault.what()).c_str());
    return;
  }
  StopChooser();
  Voice.reset();  // the game's own voicing speaks from now on
}

void TLibraryRoom::Act(const TLibraryChoice& Choice) {
  switch (Choice.Kind) {
    case TLibraryChoice::TKind::Nothing:
      return;
    case TLibraryChoice::TKind::Moved:
      Redraw();
      Say(View.Item());
      return;
    case TLibraryChoice::TKind::Play:
      Start(Library.Games()[Choice.Index].Place);
      return;
    case TLibraryChoice::TKind::Remove: {
      // The title is taken while its row exists: after Remove and Refresh the same index names
      // another game or none.
      std::string Said = Filled(Tr("\"{1}\" is off the list; its folder and saves stay where they are."),
                                {View.Shown()[Choice.Index].Title});
      Library.Remove(Choice.Index);
      Refresh();
      SetNotice(Library.Problem().empty() ? Said : Library.Problem());
      return;
    }
    case TLibraryChoice::TKind::Browse:
      Browse();
      return;
    case TLibraryChoice::TKind::Quit:
      throw TProcessExit(0);
  }
}

void TLibraryRoom::KeyDown(uint16_t Key, TShiftState Shift) {
  (void)Shift;
  Act(View.Key(Key));
}

void TLibraryRoom::MouseDown(TMouseButton Button) {
  // A click brings no position, so the last one stored by MouseMoved is used; it is -1, -1 before
  // the first move.
  Act(View.Click(Button, PointerX, PointerY, Overlay.Width(), Overlay.Height()));
}

void TLibraryRoom::MouseMoved(int X, int Y) {
  PointerX = X;
  PointerY = Y;
  Act(View.Point(X, Y, Overlay.Width(), Overlay.Height()));
}

void TLibraryRoom::PadButton(TPadButton Button, bool Down) {
  // Acting on the release as well would carry out each choice twice.
  if (Down) Act(View.Pad(Button));
}

void TLibraryRoom::FileDropped(const std::string& Path) { Start(Path); }

void TLibraryRoom::CloseRequested() { throw TProcessExit(0); }

void TLibraryRoom::Browse() {
  const std::string Program = FileChooserProgram();
  if (Program.empty()) {
    SetNotice(Tr("There is no file chooser here: drop a game's folder or .zip onto this window."));
    return;
  }
  {
    const std::lock_guard<std::mutex> Lock(ChooserLock);
    if (ChooserProcess > 0) return;  // one is open already
  }
  // A thread that has finished is still joinable, and assigning a new one over it would terminate
  // the program.
  if (Chooser.joinable()) Chooser.join();
  int Pipe[2];
  // Both ends close on exec, but the copy made onto standard output does not, so the child keeps
  // just that one. The parent closes its own write end after the spawn, or the read would never
  // meet the end of file.
  if (::pipe2(Pipe, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
  std::vector<std::string> Arguments = {Program, "--file-selection",
                                        "--title=" + std::string(Tr("Open a game: its Main.Vek or its .zip")),
                                        "--file-filter=*.zip *.ZIP Main.Vek MAIN.VEK main.vek"};
  std::vector<char*> Pointers;
  // The pointers lead into Arguments, which must stay unchanged until the spawn is done.
  for (std::string& Argument : Arguments) Pointers.push_back(Argument.data());
  Pointers.push_back(nullptr);
  pid_t Process = -1;
  const int Spawned = posix_spawn(&Process, Program.c_str(), &Actions, nullptr, Pointers.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  ::close(Pipe[1]);
  if (Spawned != 0) {
    ::close(Pipe[0]);
    return;
  }
  {
    const std::lock_guard<std::mutex> Lock(ChooserLock);
    // Stored before the thread starts: the thread resets it to -1, and a later store could put a
    // finished process's id back.
    ChooserProcess = Process;
  }
  Chooser = std::thread([this, Process, Read = Pipe[0]] {
    std::string Chosen;
    char Buffer[4096];
    // A read interrupted by a signal is tried again. The loop ends at the end of file, on another
    // error or once more than 65536 bytes are held.
    for (ssize_t Got; (Got = ::read(Read, Buffer, sizeof Buffer)) != 0;) {
      if (Got < 0 && errno == EINTR) continue;
      if (Got < 0 || Chosen.size() > 65536) break;
      Chosen.append(Buffer, static_cast<size_t>(Got));
    }
    ::close(Read);
    int Status = 0;
    ::waitpid(Process, &Status, 0);
    {
      const std::lock_guard<std::mutex> Lock(ChooserLock);
      ChooserProcess = -1;
    }
    while (!Chosen.empty() && (Chosen.back() == '\n' || Chosen.back() == '\r')) Chosen.pop_back();
    // A cancelled or killed chooser does not exit with 0, so nothing starts. Start goes through
    // Post because it changes the screen and overlay, which no lock guards.
    if (WIFEXITED(Status) && WEXITSTATUS(Status) == 0 && !Chosen.empty())
      Window.Post([this, Chosen] { Start(Chosen); });
  });
}

void TLibraryRoom::StopChooser() {
  {
    const std::lock_guard<std::mutex> Lock(ChooserLock);
    // Ending the chooser closes its end of the pipe, which lets the thread's read finish.
    if (ChooserProcess > 0) ::kill(ChooserProcess, SIGTERM);
  }
  // The lock is released by now: the thread takes it before it ends, so joining while holding it
  // would hang. A thread cannot join itself either, hence the id check.
  if (Chooser.joinable() && Chooser.get_id() != std::this_thread::get_id()) Chooser.join();
}
