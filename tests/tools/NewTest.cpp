// vektool new: links never followed, a script in any letter case refused, nothing partial left, the hint
// quoted.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/TestFolder.h"

namespace {

namespace fs = std::filesystem;

class TNewToolTest : public testing::Test {
 protected:
  void SetUp() override { Root = MakeTestFolder("vek-new-"); }
  void TearDown() override { fs::remove_all(Root); }

  // Runs `vektool new ARGUMENTS` in Root after the shell commands Before: the exit status, standard
  // output in Output and standard error in Errors.
  int New(const std::string& Arguments, std::string* Output = nullptr, std::string* Errors = nullptr,
          const std::string& Before = "") const {
    const fs::path OutFile = Root / "stdout.txt";
    const fs::path ErrorFile = Root / "stderr.txt";
    const std::string Command = "cd '" + Root.string() + "' && " + Before + " '" VEK_VEKTOOL "' new " +
                                Arguments + " >'" + OutFile.string() + "' 2>'" + ErrorFile.string() + "'";
    const int Result = std::system(Command.c_str());
    if (Output != nullptr) *Output = Read(OutFile);
    if (Errors != nullptr) *Errors = Read(ErrorFile);
    fs::remove(OutFile);
    fs::remove(ErrorFile);
    return WIFEXITED(Result) ? WEXITSTATUS(Result) : -1;
  }

  static std::string Read(const fs::path& File) {
    std::ifstream In(File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
  }

  // The names in Folder, links included.
  static std::set<std::string> Names(const fs::path& Folder) {
    std::set<std::string> Found;
    for (const auto& Entry : fs::directory_iterator(Folder)) Found.insert(Entry.path().filename().string());
    return Found;
  }

  fs::path Root;
};

const std::set<std::string> GameFiles = {"Main.Vek", "Title.Bmp", "Back.Bmp", "README.txt"};

// A name already there in any form, a link to nothing included, stops the game before anything is
// written, and nothing outside the folder comes into being.
TEST_F(TNewToolTest, NamesAlreadyThereInAnyFormWriteNothing) {
  struct TCase {
    const char* Name;
    const char* Present;
    bool Link;
  };
  const TCase Cases[] = {
      {"a link to nothing", "README.txt", true},     {"a link to nothing, other case", "readme.TXT", true},
      {"the script in capitals", "MAIN.VEK", false}, {"the script in small letters", "main.vek", false},
      {"a bitmap in other case", "back.bmp", false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const fs::path Game = Root / "game";
    fs::remove_all(Game);
    fs::remove_all(Root / "outside");
    fs::create_directories(Game);
    if (Case.Link)
      fs::create_symlink(Root / "outside" / "planted.txt", Game / Case.Present);
    else
      std::ofstream(Game / Case.Present) << "mine\r\n";
    std::string Errors;
    EXPECT_EQ(New("game", nullptr, &Errors), 1);
    EXPECT_NE(Errors.find(std::string(Case.Present) + " already exists; nothing was written"),
              std::string::npos)
        << Errors;
    EXPECT_EQ(Names(Game), std::set<std::string>{Case.Present});
    EXPECT_FALSE(fs::exists(Root / "outside"));
  }
}

// A failure while writing (here the file size limit, as a full disk would) leaves nothing behind: no
// partial file, no temporary, not even the folder it made; the next try works.
TEST_F(TNewToolTest, AFailedWriteLeavesNothingAndARetryWorks) {
  std::string Errors;
  // 200 blocks of 512 bytes: the script fits, the first bitmap (900 KB) does not.
  EXPECT_EQ(New("deep/game", nullptr, &Errors, "trap '' XFSZ; ulimit -f 200;"), 1);
  EXPECT_NE(Errors.find("cannot write"), std::string::npos) << Errors;
  EXPECT_NE(Errors.find("nothing was written"), std::string::npos) << Errors;
  EXPECT_FALSE(fs::exists(Root / "deep"));

  // Into a folder that exists: it stays, empty.
  fs::create_directories(Root / "there");
  EXPECT_EQ(New("there", nullptr, nullptr, "trap '' XFSZ; ulimit -f 200;"), 1);
  EXPECT_TRUE(Names(Root / "there").empty());

  std::string Output;
  EXPECT_EQ(New("deep/game", &Output), 0) << Output;
  EXPECT_EQ(Names(Root / "deep" / "game"), GameFiles);
  EXPECT_EQ(New("there"), 0);
  EXPECT_EQ(Names(Root / "there"), GameFiles);
}

// The printed command works when pasted into a shell, whatever the folder's name.
TEST_F(TNewToolTest, TheHintIsOneShellWord) {
  struct TCase {
    std::string Folder;
    std::string Hint;
  };
  const std::string Korean = "\xED\x95\x9C\xEA\xB8\x80 \xEA\xB2\x8C\xEC\x9E\x84";  // 한글 게임
  const TCase Cases[] = {
      {"plain", "vek plain\n"},
      {"'" + Korean + "'", "vek '" + Korean + "'\n"},
      {"\"it's mine\"", "vek 'it'\\''s mine'\n"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Folder);
    std::string Output;
    ASSERT_EQ(New(Case.Folder, &Output), 0);
    const size_t At = Output.find("play it with: ");
    ASSERT_NE(At, std::string::npos) << Output;
    EXPECT_EQ(Output.substr(At + 14), Case.Hint);
    // The shell reads the hint's argument back as the folder's name.
    const std::string Echo =
        "cd '" + Root.string() + "' && test -f " + Case.Hint.substr(4, Case.Hint.size() - 5) + "/Main.Vek";
    EXPECT_EQ(std::system(Echo.c_str()), 0) << Echo;
  }
}

}  // namespace
