// `vektool render`: runs a script without a window and writes the picture (or every repaint) as PNG.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "base/Faults.h"
#include "host/MainUnit.h"
#include "host/VEKMain.h"
#include "platform/BitmapFile.h"
#include "tools/vektool/Tool.h"

const char* const RenderHelp =
    "usage: vektool render [--at-wait N] [--frames DIR] --out FILE.png PATH\n"
    "\n"
    "Runs the script as the player does, on an in-memory picture instead of a window, every wait for\n"
    "input ended by a left click, and writes the picture as a PNG file: at the end of the run, or with\n"
    "--at-wait N as it stands when the N-th wait for input begins (the run stops there).\n"
    "\n"
    "Options:\n"
    "  --out FILE.png   where the picture goes (required)\n"
    "  --at-wait N      stop at the N-th wait (1 is the first) and write the picture then\n"
    "  --frames DIR     also write every repaint of the window as DIR/0001.png, DIR/0002.png, ...\n"
    "\n"
    "Output paths are taken as written, relative to where vektool was started. A fault that ends the run is\n"
    "reported and the picture is written as it stands. Before anything created the picture, the image area\n"
    "is written in the window's colour. Exit status: 0 when the picture was written; 1 when it could not\n"
    "be, or the run ended before the N-th wait; 2 for a usage error or an unreadable PATH.\n";

namespace {

// Thrown from the wait hook to leave the run at the requested wait; no fault handler catches it.
struct TStopAtWait {};

}  // namespace

int RenderMain(int ArgCount, char** Args) {
  namespace fs = std::filesystem;
  TArguments Arguments;
  int Status = 0;
  if (!ReadArguments("render", RenderHelp, ArgCount, Args, {}, {"--out", "--frames", "--at-wait"}, Arguments,
                     Status))
    return Status;
  const std::string OutFile = Arguments.Values["--out"];
  const std::string FramesDir = Arguments.Values["--frames"];
  int AtWait = 0;
  if (Arguments.Values.contains("--at-wait") && !ReadCount(Arguments.Values["--at-wait"], AtWait)) {
    std::fprintf(stderr, "vektool render: --at-wait needs a positive number, not '%s'\n",
                 Arguments.Values["--at-wait"].c_str());
    return ExitUsage;
  }
  if (OutFile.empty()) {
    std::fprintf(stderr, "vektool render: --out is missing\n\n%s", RenderHelp);
    return ExitUsage;
  }
  // The output paths mean what they meant where the user typed them, not in the game's folder.
  std::error_code Failure;
  const fs::path Out = fs::absolute(OutFile, Failure);
  const fs::path Frames = FramesDir.empty() ? fs::path() : fs::absolute(FramesDir, Failure);
  if (!Frames.empty()) {
    fs::create_directories(Frames, Failure);
    if (!fs::is_directory(Frames)) {
      std::fprintf(stderr, "vektool render: cannot make the folder %s\n", Frames.c_str());
      return ExitUsage;
    }
  }
  std::string ScriptName;
  if (!EnterGameOrSay(Arguments.Path, ScriptName)) return ExitUsage;

  InitializeVEKMain();
  {
    THeadlessWindow Headless;
    int Frame = 0;
    if (!Frames.empty()) {
      Headless.Window.OnRepaint = [&](const TBitmap& Picture) {
        char Name[32];
        std::snprintf(Name, sizeof Name, "%04d.png", ++Frame);
        SavePng(Picture, (Frames / Name).string());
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
    try {
      RunScriptFile(ScriptName);
    } catch (const TStopAtWait&) {
      Stopped = true;
    } catch (const TProcessExit&) {
      Closed = true;  // "halt program": the player would end here without another repaint
    } catch (const std::exception& Fault) {
      std::fprintf(stderr, "vektool render: the run ended with a fault: %s\n", Fault.what());
    }
    try {
      // What the window shows once the run is over: the last repaint.
      if (!Stopped && !Closed) Headless.Window.ProcessMessages();
      if (AtWait > 0 && !Stopped) {
        std::fprintf(stderr,
                     "vektool render: the run ended after %d wait(s), before wait %d; nothing written\n",
                     Headless.Window.WaitCount, AtWait);
        Status = 1;
      } else {
        SavePng(Headless.Form.MainImage.Shown(), Out.string());
      }
    } catch (const std::exception& Fault) {
      std::fprintf(stderr, "vektool render: %s\n", Fault.what());
      Status = 1;
    }
  }
  FinalizeVEKMain();
  return Status;
}
