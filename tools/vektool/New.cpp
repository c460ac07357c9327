// `vektool new`: a new game folder that plays at once: a script, its bitmaps and a README on the rules.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "base/Bitmap.h"
#include "base/LittleEndian.h"
#include "base/Printable.h"
#include "text/Cp949.h"
#include "text/ScriptText.h"
#include "tools/vektool/Tool.h"

const char* const NewHelp =
    "usage: vektool new FOLDER\n"
    "\n"
    "Makes a game in FOLDER (created when missing) that plays at once with `vek FOLDER`:\n"
    "\n"
    "  Main.Vek     the script, in CP949 with CR LF line breaks: a title page, a background, a speaker's\n"
    "               name and two pages of dialog, and a fade to white and back\n"
    "  Title.Bmp    the title page's background\n"
    "  Back.Bmp     the scene's background, with a panel under the dialog area\n"
    "  README.txt   the script's rules in Korean and English\n"
    "\n"
    "Existing files are never overwritten, nor links followed: when any of these names is already there\n"
    "in any letter case (as a file, folder or link), nothing is written and the exit status is 1. The\n"
    "files are written under temporary names first and put in place once all are whole, so a failure\n"
    "(a full disk) leaves nothing behind and a second try works. Exit status 0 when the game was made, 2\n"
    "for a usage error.\n";

namespace {

// The script's lines in UTF-8; they are written as CP949 with CR LF.
const char* const ScriptLines[] = {
    "/ Main.Vek: 새 게임 (a new game). CP949 text with CR LF line breaks.",
    "/ A line that starts with \"/\" is a comment; comments stand on their own line.",
    "",
    "init display()",
    "open display(640, 480)",
    "",
    "/ The title page: its own background and two lines of text; the player waits for a key or a click.",
    "load back ground(\"Title\")",
    "print(270, 180, \"새 게임\")",
    "print(196, 220, \"아무 키나 누르세요 (press any key)\")",
    "press any key()",
    "",
    "/ The scene: the background, and the dialog area on its panel. The name stands 20 pixels left of it.",
    "load back ground(\"Back\")",
    "set dialog clip(60, 362, 580, 470)",
    "",
    "/ Page 1.",
    "add name(\"하린\")",
    "add dialog(\"안녕하세요! 여기는 새 게임의 첫 장면이에요.\")",
    "add dialog(\"Main.Vek를 고치고 F8을 누르면 이 쪽으로 바로 돌아와요.\")",
    "display dialog()",
    "clear dialog()",
    "",
    "/ Page 2.",
    "add name(\"하린\")",
    "add dialog(\"vektool check로 대본을 검사할 수 있어요. 그럼, 시작해 볼까요?\")",
    "display dialog()",
    "clear dialog()",
    "",
    "/ A fade to white and back to the background.",
    "intensity in()",
    "intensity out()",
    "add dialog(\"끝. (The end.)\")",
    "display dialog()",
    "halt script",
};

const char* const ReadmeText =
    "새 게임 / A new game\n"
    "====================\n"
    "\n"
    "vek FOLDER 로 실행하고, Main.Vek를 고친 뒤 F8을 누르면 보던 쪽으로 다시 돌아옵니다.\n"
    "vektool check FOLDER 가 흔한 실수를 찾아 줍니다.\n"
    "\n"
    "대본의 규칙\n"
    "- Main.Vek는 CP949(한국어 완성형 확장) 글자로, 줄 끝은 CR LF로 저장합니다.\n"
    "  UTF-8로 저장했다면 vektool fix-encoding Main.Vek 를 실행하세요. CP949로 바꾸고 원래 파일은\n"
    "  Main.Vek.orig로 남깁니다. CP949에 없는 글자가 있으면 아무것도 바꾸지 않고 그 줄을 알려 줍니다.\n"
    "- 들여쓰기는 한 단계에 빈칸 세 개입니다(탭은 안 됩니다). 들여쓰기는 if와 else, for의 블록만 만듭니다.\n"
    "- 주석은 \"/\"로 시작하는 줄에만 씁니다. 문장 뒤에 붙인 주석은 문장의 일부가 됩니다.\n"
    "- 말하는 사람의 이름은 대화 영역(set dialog clip)의 왼쪽 20픽셀 바깥에 그려집니다.\n"
    "- 비트맵은 투명한 부분 없이 그대로 덮어 그려집니다. 배경과 어울리게 그리세요.\n"
    "- intensity in은 그림을 흰색으로 밝히고, intensity out은 배경으로 되돌립니다.\n"
    "- 비트맵 이름에는 .Bmp가 저절로 붙습니다: draw bitmap(10, 20, \"Star\")는 Star.Bmp를 그립니다.\n"
    "\n"
    "Rules of the script\n"
    "- Save Main.Vek as CP949 (the Korean code page) with CR LF line breaks.\n"
    "  If your editor wrote UTF-8, vektool fix-encoding Main.Vek converts it and keeps the original as\n"
    "  Main.Vek.orig; it changes nothing, and names the lines, when a character has no CP949 form.\n"
    "- Indent with three blanks a level, never tabs. Indentation forms the blocks of if, else and for only.\n"
    "- Comments stand on their own line, starting with \"/\"; one written after a statement is part of it.\n"
    "- The speaker's name is drawn 20 pixels left of the dialog area (set dialog clip).\n"
    "- Bitmaps are opaque: every pixel is copied, so paint their background to match the scene.\n"
    "- intensity in fades the picture to white; intensity out brings the background back.\n"
    "- Bitmap names get .Bmp appended: draw bitmap(10, 20, \"Star\") draws Star.Bmp.\n";

struct TRgb {
  double R, G, B;
};

TRgb Mix(TRgb A, TRgb B, double T) {
  T = std::clamp(T, 0.0, 1.0);
  return {A.R + (B.R - A.R) * T, A.G + (B.G - A.G) * T, A.B + (B.B - A.B) * T};
}

void Put(TBitmap& Picture, int X, int Y, TRgb C) {
  uint8_t* P = Picture.ScanLine(Y) + X * 4;
  P[0] = static_cast<uint8_t>(std::lround(std::clamp(C.B, 0.0, 255.0)));
  P[1] = static_cast<uint8_t>(std::lround(std::clamp(C.G, 0.0, 255.0)));
  P[2] = static_cast<uint8_t>(std::lround(std::clamp(C.R, 0.0, 255.0)));
  P[3] = 255;
}

// A night sky with a few stars and a hill: the title page.
TBitmap DrawTitle() {
  TBitmap Picture(640, 480);
  for (int Y = 0; Y < 480; ++Y)
    for (int X = 0; X < 640; ++X) {
      TRgb C = Mix({10, 14, 48}, {70, 60, 120}, Y / 479.0);
      const double Hill = 400 - 40 * std::cos((X - 320) / 320.0 * 1.6);
      if (Y > Hill) C = {24, 40, 36};
      // A sparse, fixed scatter of stars above the hill.
      const unsigned Hash = static_cast<unsigned>(X) * 73856093u ^ static_cast<unsigned>(Y) * 19349663u;
      if (Y < Hill - 20 && Hash % 997 == 0) C = {255, 250, 220};
      Put(Picture, X, Y, C);
    }
  return Picture;
}

// A dusk sky over a meadow, with a dark panel behind the dialog area (60, 362)-(580, 470) and room for
// the name 20 pixels to its left.
TBitmap DrawBack() {
  TBitmap Picture(640, 480);
  for (int Y = 0; Y < 480; ++Y)
    for (int X = 0; X < 640; ++X) {
      TRgb C = Mix({60, 90, 170}, {250, 170, 110}, Y / 330.0);
      if (Y > 300 + 12 * std::sin(X / 90.0)) C = Mix({70, 120, 60}, {30, 60, 30}, (Y - 300) / 180.0);
      if (X >= 30 && X < 610 && Y >= 352 && Y < 476) C = Mix(C, {16, 16, 40}, 0.8);
      Put(Picture, X, Y, C);
    }
  return Picture;
}

// A 24-bit BMP file of Picture (rows bottom-up, each padded to 4 bytes).
std::string BmpBytes(const TBitmap& Picture) {
  const auto Width = static_cast<uint32_t>(Picture.Width());
  const auto Height = static_cast<uint32_t>(Picture.Height());
  const uint32_t RowBytes = (Width * 3 + 3) & ~3u;
  std::string File = "BM";
  const auto Word = [&File](uint32_t V, size_t Bytes) { PutLittle(File, V, Bytes); };
  Word(54 + RowBytes * Height, 4), Word(0, 4), Word(54, 4);
  Word(40, 4), Word(Width, 4), Word(Height, 4), Word(1, 2), Word(24, 2), Word(0, 4);
  Word(RowBytes * Height, 4), Word(2835, 4), Word(2835, 4), Word(0, 4), Word(0, 4);
  for (int Y = Picture.Height() - 1; Y >= 0; --Y) {
    const uint8_t* Row = Picture.ScanLine(Y);
    for (uint32_t X = 0; X < Width; ++X) File.append(reinterpret_cast<const char*>(Row + X * 4), 3);
    File.append(RowBytes - Width * 3, '\0');
  }
  return File;
}

std::string ScriptBytes() {
  std::string Text;
  for (const char* Line : ScriptLines) {
    std::string Cp949;
    if (!Utf8ToCp949(Line, Cp949)) throw std::runtime_error("the script has a line without a CP949 form");
    Text += Cp949 + "\r\n";
  }
  return Text;
}

// The names of the game's files, any letter case taken as the same: the player finds its script and its
// bitmaps in any letter case, so "MAIN.VEK" is the script as much as "Main.Vek" is.
std::string Lowered(std::string Name) {
  for (char& Ch : Name)
    if (Ch >= 'A' && Ch <= 'Z') Ch = static_cast<char>(Ch - 'A' + 'a');
  return Name;
}

// Gives the file From the new name To, which must not exist: never replaces anything, a link included.
bool PlaceNew(const std::filesystem::path& From, const std::filesystem::path& To) {
  if (::renameat2(AT_FDCWD, From.c_str(), AT_FDCWD, To.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without that kind of rename: a second name, which fails as well when To exists.
  if (::link(From.c_str(), To.c_str()) != 0) return false;
  ::unlink(From.c_str());
  return true;
}

// What NewMain made so far, undone unless Keep is called: a failure leaves the folder as it was.
class TMade {
 public:
  ~TMade() {
    if (Kept) return;
    std::error_code Ignored;
    for (auto File = Files.rbegin(); File != Files.rend(); ++File) std::filesystem::remove(*File, Ignored);
    for (auto Folder = Folders.rbegin(); Folder != Folders.rend(); ++Folder)
      std::filesystem::remove(*Folder, Ignored);  // only when empty
  }
  void Keep() { Kept = true; }
  std::vector<std::filesystem::path> Files;    // temporaries and placed files
  std::vector<std::filesystem::path> Folders;  // made here, outermost first

 private:
  bool Kept = false;
};

}  // namespace

int NewMain(int ArgCount, char** Args) {
  TArguments Arguments;
  int Status = 0;
  if (!ReadArguments("new", NewHelp, ArgCount, Args, {}, {}, Arguments, Status)) return Status;
  namespace fs = std::filesystem;
  const fs::path Folder = Arguments.Path;
  const std::vector<std::pair<std::string, std::string>> Files = {
      {"Main.Vek", ScriptBytes()},
      {"Title.Bmp", BmpBytes(DrawTitle())},
      {"Back.Bmp", BmpBytes(DrawBack())},
      {"README.txt", ReadmeText},
  };
  std::error_code Failure;
  // The folder itself may be reached through a link the user named; what stands in it is never followed.
  const fs::file_status FolderStatus = fs::status(Folder, Failure);
  if (fs::exists(fs::symlink_status(Folder, Failure)) && !fs::is_directory(FolderStatus)) {
    std::fprintf(stderr, "vektool new: %s is not a folder\n", Printable(Folder.string()).c_str());
    return 1;
  }
  TMade Made;
  if (fs::is_directory(FolderStatus)) {
    std::set<std::string> Taken;
    for (const auto& [Name, Bytes] : Files) Taken.insert(Lowered(Name));
    for (fs::directory_iterator Entry(Folder, Failure), End; !Failure && Entry != End;
         Entry.increment(Failure)) {
      const std::string Name = Entry->path().filename().string();
      if (!Taken.contains(Lowered(Name))) continue;
      std::fprintf(stderr, "vektool new: %s already exists; nothing was written\n",
                   Printable((Folder / Name).string()).c_str());
      return 1;
    }
    if (Failure) {
      std::fprintf(stderr, "vektool new: cannot read %s: %s\n", Printable(Folder.string()).c_str(),
                   Failure.message().c_str());
      return 1;
    }
  } else {
    for (fs::path Missing = Folder; !Missing.empty() && !fs::exists(fs::symlink_status(Missing, Failure));
         Missing = Missing.parent_path()) {
      Made.Folders.insert(Made.Folders.begin(), Missing);
      if (!Missing.has_relative_path() || Missing == Missing.parent_path()) break;
    }
    fs::create_directories(Folder, Failure);
    if (Failure) {
      std::fprintf(stderr, "vektool new: cannot make %s: %s\n", Printable(Folder.string()).c_str(),
                   Failure.message().c_str());
      return 1;
    }
  }
  // Every file is written whole under a temporary name before any takes its own name.
  std::vector<fs::path> Temporaries;
  for (const auto& [Name, Bytes] : Files) {
    fs::path Temporary;
    bool Written = false;
    for (int Try = 0; Try < 100 && !Written; ++Try) {
      Temporary = Folder / ("." + Name + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(Try));
      Written = WriteNew(Temporary, Bytes);
      if (!Written && errno != EEXIST) break;
    }
    if (!Written) {
      const int Error = errno;
      std::error_code Ignored;
      if (errno != EEXIST) fs::remove(Temporary, Ignored);  // a partial file
      std::fprintf(stderr, "vektool new: cannot write %s: %s; nothing was written\n",
                   Printable((Folder / Name).string()).c_str(), std::strerror(Error));
      return 1;
    }
    Made.Files.push_back(Temporary);
    Temporaries.push_back(Temporary);
  }
  for (size_t I = 0; I < Files.size(); ++I) {
    const fs::path Final = Folder / Files[I].first;
    if (!PlaceNew(Temporaries[I], Final)) {
      const int Error = errno;
      std::fprintf(stderr, "vektool new: cannot write %s: %s; nothing was written\n",
                   Printable(Final.string()).c_str(),
                   Error == EEXIST ? "it appeared meanwhile" : std::strerror(Error));
      return 1;
    }
    Made.Files.push_back(Final);
  }
  Made.Keep();
  std::printf("vektool new: made %s; play it with: vek %s\n", Printable(Folder.string()).c_str(),
              Printable(ShellWord(Folder.string())).c_str());
  return 0;
}
