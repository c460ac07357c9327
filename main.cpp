// vek: the player. Opens the window and runs "Main.Vek" from the working directory (or a given game folder).
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "host/MainUnit.h"
#include "host/Pages.h"
#include "host/VEKMain.h"
#include "platform/Fonts.h"
#include "base/Faults.h"
#include "platform/Window.h"

#ifndef VEK_VERSION
#define VEK_VERSION "0.1.0"
#endif

namespace {

bool EqualIgnoringCase(std::string_view A, std::string_view B) {
  return std::ranges::equal(A, B, [](char X, char Y) {
    return std::tolower(static_cast<unsigned char>(X)) == std::tolower(static_cast<unsigned char>(Y));
  });
}

void PrintUsage(std::FILE* To) {
  std::fputs(
      "Usage: vek [--page N] [GAME-FOLDER | GAME-FOLDER/Main.Vek]\n"
      "       vek --help | --version\n"
      "Plays the script Main.Vek of the working directory, or of GAME-FOLDER, in a window.\n"
      "--page N plays the waits before the N-th one at once (the N-th wait is the N-th page).\n"
      "Escape or closing the window ends the program; F11 or Alt+Enter switches the full screen;\n"
      "F12 saves the picture as vek-YYYYMMDD-HHMMSS.png in the game folder; F8 reloads Main.Vek and\n"
      "returns to the page shown.\n",
      To);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], ErrorBoxArgument) == 0) ShowErrorBoxAndExit(argv[2]);
  // "--page N" may stand first; the rest is read as before.
  if (argc >= 2 && std::string_view(argv[1]) == "--page") {
    int64_t Page = 0;
    const char* Text = argc >= 3 ? argv[2] : "";
    const char* End = Text + std::strlen(Text);
    const auto Parsed = std::from_chars(Text, End, Page);
    if (Parsed.ec != std::errc() || Parsed.ptr != End || *Text == 0 || Page < 1) {
      std::fprintf(stderr, "vek: --page needs a page number of 1 or more, not \"%s\"\n", Text);
      return 2;
    }
    SetStartPage(Page);
    argv[2] = argv[0];
    argv += 2;
    argc -= 2;
  }
  if (argc > 2) {
    std::fputs("vek: too many arguments\n", stderr);
    PrintUsage(stderr);
    return 2;
  }
  if (argc == 2) {
    const std::string Argument = argv[1];
    if (Argument == "--help" || Argument == "-h") {
      PrintUsage(stdout);
      return 0;
    }
    if (Argument == "--version") {
      std::puts("vek " VEK_VERSION);
      return 0;
    }
    if (Argument.starts_with("-")) {
      std::fprintf(stderr, "vek: unknown option %s\n", Argument.c_str());
      PrintUsage(stderr);
      return 2;
    }
    // A file manager or the desktop entry hands over the script itself: its folder is the game.
    std::string Folder = Argument;
    std::error_code Failure;
    if (std::filesystem::is_regular_file(Argument, Failure)) {
      const std::filesystem::path Script(Argument);
      if (!EqualIgnoringCase(Script.filename().string(), "Main.Vek")) {
        std::fprintf(stderr, "vek: \"%s\" is not a game's Main.Vek; give the game's folder\n",
                     Argument.c_str());
        return 2;
      }
      Folder = Script.has_parent_path() ? Script.parent_path().string() : ".";
    }
    if (chdir(Folder.c_str()) != 0) {
      std::fprintf(stderr, "vek: cannot enter the game folder \"%s\": %s\n", Folder.c_str(),
                   std::strerror(errno));
      return 2;
    }
  }

  // The font look-up runs beside the window system's start; the first text drawn waits for it if need be.
  LookUpFontsAhead();
  InitializeVEKMain();
  std::unique_ptr<TWindowSystem> Window;
  std::unique_ptr<TBasic> Form;
  int Code = 0;
  try {
    Window = CreateSdlWindowSystem();
    Form = std::make_unique<TBasic>(*Window);
    Window->Run();
  } catch (const TProcessExit& Exit) {
    // The window closed (possibly deep inside a command): what was running has been unwound.
    Code = Exit.Code;
  } catch (const std::exception& Fault) {
    std::fprintf(stderr, "vek: %s\n", Fault.what());
    Code = 1;
  }
  // The units in reverse order of start-up: the host unit, then the window system's own, the window last.
  FinalizeVEKMain();
  Form.reset();
  Window.reset();
  CloseFonts();
  return Code;
}
