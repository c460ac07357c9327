// The player as a process (on SDL's dummy display): what signals do to it and to its error box.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/SaveBundle.h"
#include "tests/TestFolder.h"
#include "tests/desktop/ZipMaker.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// One player process; killed and reaped at the end of the test if it is still there.
class TPlayer {
 public:
  TPlayer(std::vector<std::string> Arguments, const fs::path& ErrorFile) {
    Arguments.insert(Arguments.begin(), VEK_PLAYER);
    std::vector<char*> Pointers;
    for (std::string& Argument : Arguments) Pointers.push_back(Argument.data());
    Pointers.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&Actions, STDERR_FILENO, ErrorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // As from a terminal: both signals at their defaults, whatever the test runner set.
    posix_spawnattr_t Attributes;
    posix_spawnattr_init(&Attributes);
    sigset_t Signals;
    sigemptyset(&Signals);
    posix_spawnattr_setsigmask(&Attributes, &Signals);
    sigaddset(&Signals, SIGINT);
    sigaddset(&Signals, SIGTERM);
    posix_spawnattr_setsigdefault(&Attributes, &Signals);
    posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (posix_spawn(&Pid, VEK_PLAYER, &Actions, &Attributes, Pointers.data(), environ) != 0) Pid = -1;
    posix_spawnattr_destroy(&Attributes);
    posix_spawn_file_actions_destroy(&Actions);
  }

  ~TPlayer() {
    if (Pid > 0 && !Code) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
  }

  // The exit code once the process has ended within Wait (128 + N when signal N ended it); none while
  // it still runs.
  std::optional<int> EndWithin(std::chrono::milliseconds Wait) {
    const auto Until = std::chrono::steady_clock::now() + Wait;
    for (;;) {
      int Status = 0;
      if (waitpid(Pid, &Status, WNOHANG) == Pid) {
        Code = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
        return Code;
      }
      if (std::chrono::steady_clock::now() >= Until) return std::nullopt;
      std::this_thread::sleep_for(10ms);
    }
  }

  pid_t Pid = -1;
  std::optional<int> Code;
};

// Whether a process is still alive: it exists and is no zombie waiting to be reaped.
bool Alive(pid_t Pid) {
  std::ifstream Stat("/proc/" + std::to_string(Pid) + "/stat");
  std::string Line;
  if (!std::getline(Stat, Line)) return false;
  const size_t Name = Line.rfind(')');
  return Name != std::string::npos && Name + 2 < Line.size() && Line[Name + 2] != 'Z';
}

// The first child of Pid, waited for up to Wait; 0 when none came.
pid_t ChildOf(pid_t Pid, std::chrono::milliseconds Wait) {
  const auto Until = std::chrono::steady_clock::now() + Wait;
  do {
    std::ifstream Children("/proc/" + std::to_string(Pid) + "/task/" + std::to_string(Pid) + "/children");
    pid_t Child = 0;
    if (Children >> Child && Child > 0) return Child;
    std::this_thread::sleep_for(20ms);
  } while (std::chrono::steady_clock::now() < Until);
  return 0;
}

// Whether the process catches Signal (its handler is in place), waited for up to Wait: only then has it
// got past its start, however loaded the machine.
bool CatchesWithin(pid_t Pid, int Signal, std::chrono::milliseconds Wait) {
  const auto Until = std::chrono::steady_clock::now() + Wait;
  do {
    std::ifstream Status("/proc/" + std::to_string(Pid) + "/status");
    for (std::string Line; std::getline(Status, Line);)
      if (Line.starts_with("SigCgt:") &&
          ((std::stoull(Line.substr(7), nullptr, 16) >> (Signal - 1)) & 1) != 0)
        return true;
    std::this_thread::sleep_for(10ms);
  } while (std::chrono::steady_clock::now() < Until);
  return false;
}

bool GoneWithin(pid_t Pid, std::chrono::milliseconds Wait) {
  const auto Until = std::chrono::steady_clock::now() + Wait;
  while (Alive(Pid)) {
    if (std::chrono::steady_clock::now() >= Until) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

class TPlayerProcessTest : public testing::Test {
 protected:
  void SetUp() override { Folder = MakeTestFolder("vek-process"); }
  void TearDown() override { fs::remove_all(Folder); }

  // A game folder named Name with the script's lines (CR LF).
  fs::path Game(const std::string& Name, const std::vector<std::string>& Lines) {
    const fs::path Path = Folder / Name;
    fs::create_directories(Path);
    std::ofstream File(Path / "Main.Vek", std::ios::binary);
    for (const std::string& Line : Lines) File << Line << "\r\n";
    return Path;
  }

  // The settings and the saves under the test's folder, never the user's, for the players started from now
  // on.
  void OwnFolders() {
    for (const char* Name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
      const char* Value = std::getenv(Name);
      Saved.emplace_back(Name, Value != nullptr ? std::optional<std::string>(Value) : std::nullopt);
      setenv(Name, (Folder / Name).c_str(), 1);
      fs::create_directories(Folder / Name);
    }
  }
  ~TPlayerProcessTest() override {
    for (const auto& [Name, Value] : Saved)
      Value ? setenv(Name.c_str(), Value->c_str(), 1) : unsetenv(Name.c_str());
  }

  fs::path Folder;
  std::vector<std::pair<std::string, std::optional<std::string>>> Saved;  // the variables as they were
};

TEST_F(TPlayerProcessTest, AScriptComputingForEverEndsAtOnceOnSigtermOrSigint) {
  const fs::path Computing = Game("computing", {"variable x", "loop:", "x = x + 1", "goto(loop)"});
  // Every wait before page 1,000,000,000 ends at once: the same loop, through a wait.
  const fs::path Paging = Game("paging", {"loop:", "press any key()", "goto(loop)"});
  struct TCase {
    const char* Name;
    std::vector<std::string> Arguments;
    int Signal;
  };
  const TCase Cases[] = {
      {"x = x + 1 for ever, SIGTERM", {Computing.string()}, SIGTERM},
      {"x = x + 1 for ever, SIGINT", {Computing.string()}, SIGINT},
      {"--page past a loop through a wait, SIGTERM", {"--page", "1000000000", Paging.string()}, SIGTERM},
      {"--page past a loop through a wait, SIGINT", {"--page", "1000000000", Paging.string()}, SIGINT},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TPlayer Player(Case.Arguments, Folder / "stderr.txt");
    ASSERT_GT(Player.Pid, 0);
    // Started, well into its computing, and still at it.
    ASSERT_TRUE(CatchesWithin(Player.Pid, Case.Signal, 20s)) << ReadAll(Folder / "stderr.txt");
    ASSERT_FALSE(Player.EndWithin(500ms)) << ReadAll(Folder / "stderr.txt");
    kill(Player.Pid, Case.Signal);
    EXPECT_EQ(Player.EndWithin(1500ms), std::optional<int>(0)) << ReadAll(Folder / "stderr.txt");
  }
}

TEST_F(TPlayerProcessTest, TheErrorBoxEndsWithThePlayerHoweverThePlayerEnds) {
  const fs::path Fault = Game("fault", {"variable x", "x = 1 / 0"});
  for (const int Signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(Signal);
    TPlayer Player({Fault.string()}, Folder / "stderr.txt");
    ASSERT_GT(Player.Pid, 0);
    const pid_t Box = ChildOf(Player.Pid, 5s);
    ASSERT_GT(Box, 0) << "no error box came: " << ReadAll(Folder / "stderr.txt");
    // The box stays up by itself...
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(Alive(Box));
    // ...until the player ends, whichever way.
    kill(Player.Pid, Signal);
    EXPECT_EQ(Player.EndWithin(1500ms), std::optional<int>(Signal == SIGKILL ? 128 + SIGKILL : 0));
    EXPECT_TRUE(GoneWithin(Box, 1500ms)) << "the box outlived the player";
    if (Alive(Box)) kill(Box, SIGKILL);
    EXPECT_NE(ReadAll(Folder / "stderr.txt").find("Division by zero"), std::string::npos);
  }
}

// Names and texts from outside (a script, a saves file, the command line) reach standard error with their
// control characters escaped: nothing retitles or colours the terminal, and a NUL cuts no message.
TEST_F(TPlayerProcessTest, OutsideTextReachesStandardErrorEscaped) {
  const fs::path Hostile =
      Game("hostile", {"pr\x1b]0;owned\x07nt(1)", "debug string(\"\x1b[31mred\")", "halt program()"});
  const fs::path Bundle = Folder / "hostile.vsaves";
  std::ofstream(Bundle, std::ios::binary) << FormatSaveBundle({{std::string("\x1b]2;x\x07\0cut", 10), "x"}});
  struct TCase {
    const char* Name;
    std::vector<std::string> Arguments;
    std::vector<std::string> Shown;
  };
  const TCase Cases[] = {
      {"a script's command and text", {Hostile.string()}, {"pr\\x1b]0;owned\\x07nt", "\\x1b[31mred"}},
      {"a saves file's names",
       {"--import-saves", Bundle.string(), Hostile.string()},
       {"\\x1b]2;x\\x07\\x00cut"}},
      {"a game folder", {(Folder / "no\x1b[2Jgame").string()}, {"no\\x1b[2Jgame"}},
      {"an option", {"--fa\x9bst"}, {"--fa\\x9bst"}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TPlayer Player(Case.Arguments, Folder / "stderr.txt");
    ASSERT_GT(Player.Pid, 0);
    ASSERT_TRUE(Player.EndWithin(20s));
    const std::string Said = ReadAll(Folder / "stderr.txt");
    EXPECT_EQ(Said.find_first_of(std::string("\x1b\x07\x9b\0", 4)), std::string::npos) << Said;
    for (const std::string& Shown : Case.Shown) EXPECT_NE(Said.find(Shown), std::string::npos) << Said;
  }
}

// A settings file that is a FIFO is never waited on: the window comes, the player says what it ignored, and
// SIGTERM ends it.
TEST_F(TPlayerProcessTest, ASettingsFileThatIsAFifoHoldsNoStart) {
  OwnFolders();
  const fs::path Paging = Game("paging", {"add dialog(\"one\")", "display dialog()"});
  fs::create_directories(Folder / "XDG_CONFIG_HOME" / "vek");
  const fs::path Settings = Folder / "XDG_CONFIG_HOME" / "vek" / "settings";
  ASSERT_EQ(mkfifo(Settings.c_str(), 0600), 0);
  const fs::path Said = Folder / "stderr.txt";
  TPlayer Player({Paging.string()}, Said);
  ASSERT_GT(Player.Pid, 0);
  ASSERT_TRUE(CatchesWithin(Player.Pid, SIGTERM, 20s)) << ReadAll(Said);
  ASSERT_FALSE(Player.EndWithin(300ms)) << ReadAll(Said);
  kill(Player.Pid, SIGTERM);
  EXPECT_EQ(Player.EndWithin(1500ms), std::optional<int>(0)) << ReadAll(Said);
  EXPECT_NE(ReadAll(Said).find("Settings ignored: " + Settings.string() + " is not a file"),
            std::string::npos)
      << ReadAll(Said);
  EXPECT_TRUE(fs::is_fifo(Settings));
}

// The log on a pipe: its reader may come late, read nothing, or go; the player plays on, says what it
// must, and ends at once on SIGTERM. The first page's line is larger than the pipe holds.
TEST_F(TPlayerProcessTest, ATextLogOnAPipeNeverHoldsOrEndsThePlayer) {
  OwnFolders();
  std::vector<std::string> Lines;
  for (int Part = 0; Part < 80; ++Part) Lines.push_back("add dialog(\"" + std::string(100, 'x') + "\")");
  Lines.insert(Lines.end(), {"display dialog()", "add dialog(\"two\")", "display dialog()"});
  const fs::path Paging = Game("paging", Lines);
  const fs::path Log = Folder / "log";
  const fs::path Said = Folder / "stderr.txt";
  enum class TReader { Late, Idle, Gone };
  for (const TReader Reader : {TReader::Idle, TReader::Gone, TReader::Late}) {
    SCOPED_TRACE(static_cast<int>(Reader));
    ASSERT_EQ(mkfifo(Log.c_str(), 0600), 0);
    int Read = -1;
    if (Reader != TReader::Late) {
      Read = open(Log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(Read, 0);
      ASSERT_GT(fcntl(Read, F_SETPIPE_SZ, 4096), 0);
    }
    TPlayer Player({"--text-log", Log.string(), Paging.string()}, Said);
    ASSERT_GT(Player.Pid, 0);
    ASSERT_TRUE(CatchesWithin(Player.Pid, SIGTERM, 20s)) << ReadAll(Said);
    const auto Until = std::chrono::steady_clock::now() + 20s;
    if (Reader == TReader::Late) {
      // The page waits for its reader, and reaches it.
      Read = open(Log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(Read, 0);
      std::string Got;
      char Bytes[4096];
      while (Got.find("{\"page\": 1, ") != 0 && std::chrono::steady_clock::now() < Until) {
        const ssize_t Count = read(Read, Bytes, sizeof Bytes);
        if (Count > 0) Got.append(Bytes, static_cast<size_t>(Count));
        std::this_thread::sleep_for(10ms);
      }
      EXPECT_EQ(Got.find("{\"page\": 1, "), 0u) << Got;
    } else {
      // The pipe full, and the rest of the line waiting.
      int Held = 0;
      while ((ioctl(Read, FIONREAD, &Held) != 0 || Held < 4096) && std::chrono::steady_clock::now() < Until)
        std::this_thread::sleep_for(10ms);
      ASSERT_EQ(Held, 4096);
    }
    if (Reader == TReader::Gone) {
      close(Read);
      Read = -1;
      while (ReadAll(Said).find("cannot be written") == std::string::npos &&
             std::chrono::steady_clock::now() < Until)
        std::this_thread::sleep_for(10ms);
      EXPECT_NE(ReadAll(Said).find("The text log \"" + Log.string() + "\" cannot be written: Broken pipe"),
                std::string::npos)
          << ReadAll(Said);
    }
    ASSERT_FALSE(Player.EndWithin(200ms)) << ReadAll(Said);
    kill(Player.Pid, SIGTERM);
    EXPECT_EQ(Player.EndWithin(1500ms), std::optional<int>(0)) << ReadAll(Said);
    // Only a reader gone breaks the log: the end is no write cut short.
    if (Reader != TReader::Gone) {
      EXPECT_EQ(ReadAll(Said).find("cannot be written"), std::string::npos) << ReadAll(Said);
    }
    if (Read >= 0) close(Read);
    fs::remove(Log);
  }
}

}  // namespace

// vek GAME.zip plays the game from a folder of its own under $TMPDIR that goes when the player ends; a zip
// whose names leave the game's folder is refused with a word before a window opens.
TEST_F(TPlayerProcessTest, AZipPlaysFromAPrivateFolderGoneAtTheEndAndAHostileOneIsRefused) {
  OwnFolders();
  const char* Was = std::getenv("TMPDIR");
  Saved.emplace_back("TMPDIR", Was != nullptr ? std::optional<std::string>(Was) : std::nullopt);
  setenv("TMPDIR", (Folder / "tmp").c_str(), 1);
  fs::create_directories(Folder / "tmp");
  struct TCase {
    const char* Name;
    std::vector<TZipEntry> Entries;
    int Code;
    std::string Said;
  };
  const TCase Cases[] = {
      {"a game",
       {{"Rain/Main.Vek", "debug string(\"from the zip\")\r\nhalt program()\r\n", true}},
       0,
       "from the zip"},
      {"a hostile zip",
       {{"Main.Vek", "halt program()\r\n"}, {"../../escaped.Bmp", "x"}},
       2,
       "cannot be played: the name \"../../escaped.Bmp\" leaves the game's folder"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const fs::path Archive = Folder / "game.zip";
    std::ofstream(Archive, std::ios::binary) << MakeZip(Case.Entries);
    TPlayer Player({Archive.string()}, Folder / "stderr.txt");
    ASSERT_GT(Player.Pid, 0);
    const std::optional<int> Code = Player.EndWithin(20s);
    ASSERT_TRUE(Code);
    EXPECT_EQ(*Code, Case.Code);
    const std::string Said = ReadAll(Folder / "stderr.txt");
    EXPECT_NE(Said.find(Case.Said), std::string::npos) << Said;
    EXPECT_TRUE(fs::is_empty(Folder / "tmp"));
    EXPECT_FALSE(fs::exists(Folder.parent_path() / "escaped.Bmp"));
  }
}

// The transcript's run sees no window: it ends by itself, also where a script computes for ever, and
// writes the file; a place that is no file is refused.
TEST_F(TPlayerProcessTest, TheTranscriptRunEndsByItselfAndRefusesAPlaceThatIsNoFile) {
  OwnFolders();
  const fs::path Forever = Game("forever", {"again:", "goto(again)"});
  const fs::path Short = Game("short", {"print(1, 1, \"Title\")", "press any key()", "halt program()"});
  struct TCase {
    const char* Name;
    fs::path Game;
    fs::path Out;
    int Code;
    const char* Said;
  };
  const TCase Cases[] = {
      {"computing for ever", Forever, Folder / "forever.html", 0, "computed for too long"},
      {"nothing read yet", Short, Folder / "short.html", 0, ""},
      {"a folder", Short, Folder, 1, "folder"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TPlayer Player({"--transcript", Case.Out.string(), Case.Game.string()}, Folder / "stderr.txt");
    ASSERT_GT(Player.Pid, 0);
    ASSERT_EQ(Player.EndWithin(60s), Case.Code) << ReadAll(Folder / "stderr.txt");
    const std::string Said = ReadAll(Folder / "stderr.txt");
    EXPECT_NE(Said.find(Case.Said), std::string::npos) << Said;
    if (Case.Code == 0) {
      EXPECT_NE(ReadAll(Case.Out).find("</html>"), std::string::npos);
    }
  }
}
