// `vektool render`: runs a script without a window and writes the picture (or every repaint) as PNG.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "base/Faults.h"
#include "base/Printable.h"
#include "graphics/BitmapFile.h"
#include "host/ScriptFile.h"
#include "tools/vektool/Headless.h"
#include "tools/vektool/Sheet.h"
#include "tools/vektool/Tool.h"

const char* const RenderHelp =
    "usage: vektool render [--at-wait N] [--frames DIR] [--max-steps N] [--lang LANG] --out FILE.png PATH\n"
    "       vektool render --sheet FILE.png [--max-steps N] PATH\n"
    "\n"
    "Runs the script as the player does, on an in-memory picture instead of a window, every wait for\n"
    "input ended by a left click, and writes the picture as a PNG file: at the end of the run, or with\n"
    "--at-wait N as it stands when the N-th wait for input begins (the run stops there).\n"
    "\n"
    "Options:\n"
    "  --out FILE.png   where the picture goes (required)\n"
    "  --at-wait N      stop at the N-th wait (1 is the first) and write the picture then\n"
    "  --frames DIR     also write every repaint of the window as DIR/0001.png, DIR/0002.png, ...\n"
    "  --max-steps N    stop after N statements (default 100000000, which stops a script that computes\n"
    "                   for ever within seconds) and write the picture as it stands\n"
    "  --lang LANG      the picture as the player shows it with the game's translation lang/LANG.po\n"
    "                   over the script's texts (the picture the script draws stays the original)\n"
    "  --sheet FILE.png instead, a contact sheet: every page (every wait for input) of the whole run,\n"
    "                   small, six to a row in reading order, each with its number and first words\n"
    "                   (the dialog, or the texts printed since the last page); at most 300 pages are\n"
    "                   drawn (a sheet of at most 1016 x 8032 pixels), and the run is cut after 10000\n"
    "                   pages. The number of pages and the sheet's size are said on standard error.\n"
    "\n"
    "The engine's complaints (an unknown command, a missing label...) and the debug commands' output go\n"
    "to standard error with their file line, as the player writes them.\n"
    "\n"
    "Output paths are taken as written, relative to where vektool was started; nothing is created before\n"
    "the arguments and PATH have been checked. A fault that ends the run is reported and the picture is\n"
    "written as it stands. Before anything created the picture, the image area is written in the window's\n"
    "colour. A frame that cannot be written ends the run, and no picture is written. Exit status: 0 when\n"
    "the picture was written; 1 when it or a frame could not be (also when the output folders are not\n"
    "there or cannot be made), or the run ended before the N-th wait; 2 for a usage error or an\n"
    "unreadable PATH; 3 when the run was stopped after --max-steps statements (said on standard error;\n"
    "the picture is written as it stands, except with --at-wait).\n";

namespace {

// Thrown from the wait hook to leave the run at the requested wait; no fault handler catches it.
struct TStopAtWait {};

// Runs ScriptName as the player does, for at most MaxSteps statements; false when it had not halted by
// then. A fault names the file line of the statement that raised it, as the player's does.
bool RunScriptFor(TVEK& Engine, const std::string& ScriptName, int64_t MaxSteps) {
  Engine.LoadScript(ScriptName);
  Engine.ResetScript();
  try {
    for (int64_t Step = 0; !Engine.Halted; ++Step) {
      if (Step == MaxSteps) return false;
      Engine.StepLine();
    }
  } catch (const std::exception& Fault) {
    throw FaultAtStatement(Engine, Fault);
  }
  return true;
}

// Thrown from the repaint hook when a frame cannot be written: not a fault of the script, so no fault
// handler may catch it either.
struct TFrameNotWritten {
  std::string Reason;
};

// The absolute form of an output path given on the command line; false, with the reason said, when a
// relative path has no working folder to start from (it was deleted).
bool Resolve(const std::string& Option, const std::string& Given, std::filesystem::path& Absolute) {
  std::error_code Failure;
  Absolute = std::filesystem::absolute(Given, Failure);
  if (!Failure && !Absolute.empty()) return true;
  std::fprintf(stderr, "vektool render: cannot use %s %s: %s\n", Option.c_str(), Printable(Given).c_str(),
               Failure ? Failure.message().c_str() : "no working folder");
  return false;
}

// True when Folder is a folder or, with MayMake, can become one (its nearest existing ancestor is a
// folder); otherwise says why it cannot hold the output. Never throws, whatever the path.
bool UsableFolder(const std::filesystem::path& Folder, const char* What, bool MayMake) {
  namespace fs = std::filesystem;
  std::error_code Failure;
  for (fs::path Probe = Folder;; Probe = Probe.parent_path()) {
    const fs::file_status Status = fs::status(Probe, Failure);
    if (fs::is_directory(Status)) return true;
    if (fs::exists(Status)) Failure = std::make_error_code(std::errc::not_a_directory);
    if (Failure && Failure != std::errc::no_such_file_or_directory) break;
    if (!MayMake || !Probe.has_relative_path()) break;
  }
  std::fprintf(stderr, "vektool render: cannot use %s %s: %s\n", What, Printable(Folder.string()).c_str(),
               Failure ? Failure.message().c_str() : "no such folder");
  return false;
}

// `vektool render --sheet FILE.png PATH`.
int SheetMain(TArguments& Arguments, int64_t MaxSteps) {
  if (Arguments.Values.size() > 1 + Arguments.Values.count("--max-steps")) {
    std::fprintf(stderr, "vektool render: --sheet goes without --out, --frames or --at-wait\n\n%s",
                 RenderHelp);
    return ExitUsage;
  }
  std::filesystem::path Out;
  if (!Resolve("--sheet", Arguments.Values["--sheet"], Out)) return 1;
  std::error_code Failure;
  if (std::filesystem::is_directory(Out, Failure)) {
    std::fprintf(stderr, "vektool render: cannot use --sheet %s: it is a folder\n",
                 Printable(Out.string()).c_str());
    return 1;
  }
  if (!UsableFolder(Out.parent_path(), "the folder of --sheet", false)) return 1;
  std::string ScriptName;
  if (!EnterGameOrSay(Arguments.Path, ScriptName)) return ExitUsage;
  // The sheet is headed by the game's folder name.
  const std::filesystem::path Folder = std::filesystem::current_path(Failure);
  const std::string Title = Folder.filename().empty() ? std::string("game") : Folder.filename().string();
  return RenderSheet(ScriptName, Title, Out.string(), MaxSteps);
}

}  // namespace

int RenderMain(int ArgCount, char** Args) {
  namespace fs = std::filesystem;
  TArguments Arguments;
  int Status = 0;
  if (!ReadArguments("render", RenderHelp, ArgCount, Args, {},
                     {"--out", "--frames", "--at-wait", "--max-steps", "--sheet", "--lang"}, Arguments,
                     Status))
    return Status;
  int64_t MaxSteps = DefaultMaxSteps;
  if (Arguments.Values.contains("--max-steps") && !ReadCount(Arguments.Values["--max-steps"], MaxSteps)) {
    std::fprintf(stderr, "vektool render: --max-steps needs a positive number, not '%s'\n",
                 Printable(Arguments.Values["--max-steps"]).c_str());
    return ExitUsage;
  }
  if (Arguments.Values.contains("--sheet")) return SheetMain(Arguments, MaxSteps);
  const std::string OutFile = Arguments.Values["--out"];
  const std::string FramesDir = Arguments.Values["--frames"];
  int AtWait = 0;
  if (Arguments.Values.contains("--at-wait") && !ReadCount(Arguments.Values["--at-wait"], AtWait)) {
    std::fprintf(stderr, "vektool render: --at-wait needs a positive number, not '%s'\n",
                 Printable(Arguments.Values["--at-wait"]).c_str());
    return ExitUsage;
  }
  if (OutFile.empty()) {
    std::fprintf(stderr, "vektool render: --out is missing\n\n%s", RenderHelp);
    return ExitUsage;
  }
  // The output paths mean what they meant where the user typed them, not in the game's folder. They are
  // checked before anything is created; the frames' folder is made only once PATH has proved readable.
  fs::path Out;
  fs::path Frames;
  if (!Resolve("--out", OutFile, Out) || (!FramesDir.empty() && !Resolve("--frames", FramesDir, Frames)))
    return 1;
  std::error_code Failure;
  if (fs::is_directory(Out, Failure)) {
    std::fprintf(stderr, "vektool render: cannot use --out %s: it is a folder\n",
                 Printable(Out.string()).c_str());
    return 1;
  }
  if (!UsableFolder(Out.parent_path(), "the folder of --out", false)) return 1;
  if (!Frames.empty() && !UsableFolder(Frames, "--frames", true)) return 1;
  std::string ScriptName;
  if (!EnterGameOrSay(Arguments.Path, ScriptName)) return ExitUsage;
  if (!Frames.empty()) {
    fs::create_directories(Frames, Failure);
    if (!fs::is_directory(Frames, Failure)) {
      std::fprintf(stderr, "vektool render: cannot make the folder %s: %s\n",
                   Printable(Frames.string()).c_str(), Failure ? Failure.message().c_str() : "not a folder");
      return 1;
    }
  }

  {
    THeadlessWindow Headless(stderr);
    if (Arguments.Values.contains("--lang") && !Headless.UseLanguage(Arguments.Values["--lang"], "render"))
      return 1;
    int Frame = 0;
    if (!Frames.empty()) {
      Headless.Window.OnRepaint = [&](const TBitmap& Picture) {
        char Name[32];
        std::snprintf(Name, sizeof Name, "%04d.png", ++Frame);
        try {
          SavePng(Picture, (Frames / Name).string());
        } catch (const TRunTimeFault& Fault) {
          throw TFrameNotWritten{Fault.what()};
        }
      };
    }
    if (AtWait > 0) {
      Headless.Window.OnWait = [AtWait](TMemoryWindow& Window) {
        if (Window.WaitCount == AtWait) throw TStopAtWait{};
        Window.PostMouse(TMouseButton::Left);
      };
    }
    bool Stopped = false;
    bool Closed = false;
    bool OutOfSteps = false;
    std::string FrameFailure;
    try {
      OutOfSteps = !RunScriptFor(*Headless.Player.Host().ScriptEngine, ScriptName, MaxSteps);
    } catch (const TStopAtWait&) {
      Stopped = true;
    } catch (const TProcessExit&) {
      Closed = true;  // "halt program": the player would end here without another repaint
    } catch (const TFrameNotWritten& Failed) {
      FrameFailure = Failed.Reason;
    } catch (const std::exception& Fault) {
      std::fprintf(stderr, "%s\n", SaidFault(Fault, "vektool render: the run ended with a fault").c_str());
    }
    try {
      if (!FrameFailure.empty()) throw TFrameNotWritten{FrameFailure};
      // What the window shows once the run is over: the last repaint.
      if (!Stopped && !Closed) Headless.Window.ProcessMessages();
      if (OutOfSteps) {
        std::fprintf(stderr, "vektool render: %s%s\n", StepLimitMessage(MaxSteps).c_str(),
                     AtWait > 0 ? "; nothing written" : "");
        Status = ExitStepLimit;
        if (AtWait == 0) SavePng(Headless.Shown(), Out.string());
      } else if (AtWait > 0 && !Stopped) {
        std::fprintf(stderr,
                     "vektool render: the run ended after %d wait(s), before wait %d; nothing written\n",
                     Headless.Window.WaitCount, AtWait);
        Status = 1;
      } else {
        SavePng(Headless.Shown(), Out.string());
      }
    } catch (const TFrameNotWritten& Failed) {
      std::fprintf(stderr, "vektool render: %s; the run stopped there and no picture was written\n",
                   Printable(Failed.Reason).c_str());
      Status = 1;
    } catch (const std::exception& Fault) {
      std::fprintf(stderr, "vektool render: %s\n", Printable(Fault.what()).c_str());
      Status = 1;
    }
  }
  return Status;
}
