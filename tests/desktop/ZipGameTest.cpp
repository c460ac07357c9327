// Games in zip archives: unpacked where they belong and gone afterwards, hostile archives refused with a
// word before anything is written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/ZipGame.h"
#include "tests/TestFolder.h"
#include "tests/desktop/ZipMaker.h"

namespace fs = std::filesystem;

namespace {

// Opens archives built by MakeZip as a TUnpackedGame and looks at what lies on disk while the
// object lives and after it is gone. The fixture gives each test its own folder and points TMPDIR
// at an empty one inside it, so whatever the unpacking leaves behind shows up in TemporaryEmpty.
// Write reuses one file name, so a new archive replaces the one before. One test follows a good
// game from unpacking to removal; the other runs a table of bad archives and compares the reason
// given for each refusal.
class TZipGameTest : public testing::Test {
 protected:
  void SetUp() override {
    Folder = MakeTestFolder("vek-zip-");
    Temporary = Folder / "tmp";
    fs::create_directories(Temporary);
    // Copied into a string before setenv, which may make the pointer from getenv invalid.
    if (const char* Was = std::getenv("TMPDIR")) Previous = Was;
    setenv("TMPDIR", Temporary.c_str(), 1);
  }
  void TearDown() override {
    // An empty Previous means there is no value to put back, so the variable is removed. The
    // environment belongs to the whole process and would otherwise point later tests at a deleted
    // folder.
    Previous.empty() ? unsetenv("TMPDIR") : setenv("TMPDIR", Previous.c_str(), 1);
    fs::remove_all(Folder);
  }
  fs::path Write(const std::string& Bytes) {
    const fs::path Archive = Folder / "game.zip";
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the path is handed out.
    std::ofstream(Archive, std::ios::binary) << Bytes;
    return Archive;
  }
  bool TemporaryEmpty() const { return fs::is_empty(Temporary); }
  fs::path Folder, Temporary;
  std::string Previous;
};

const std::string Script = "print(0, 0, \"hello\")\r\n";

}  // namespace

// Two entries are scripts, whatever the case of their names; "Rain/MAIN.VEK" wins with one folder
// above it against two, although it comes later in the archive. "Rain/" is a folder and is not
// counted, which leaves 4 files.
TEST_F(TZipGameTest, UnpacksTheGameWhereItsShallowestScriptIsAndRemovesItAtTheEnd) {
  // "달님.Bmp" written in CP949, as an old archive from a Korean Windows holds it.
  const std::vector<TZipEntry> Entries = {
      {"Extras/Deep/Main.Vek", "deeper", true},
      {"Rain/", ""},
      {"Rain/MAIN.VEK", Script, true},
      {"Rain/Art\\\xB4\xDE\xB4\xD4.Bmp", std::string(3000, 'B'), true},
      {"Rain/./notes.txt", "stored"},
  };
  // Declared outside the block so that the path can still be checked once the game's destructor
  // has run.
  fs::path Root;
  {
    const TUnpackedGame Game(Write(MakeZip(Entries)));
    Root = Game.Root();
    EXPECT_EQ(Root.parent_path(), Temporary);
    EXPECT_EQ(fs::status(Root).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(Game.Game(), Root / "Rain");
    EXPECT_EQ(Game.Files(), 4u);
    EXPECT_EQ(ReadAll(Game.Game() / "MAIN.VEK"), Script);
    EXPECT_EQ(ReadAll(Game.Game() / "Art" / "달님.Bmp"), std::string(3000, 'B'));
    EXPECT_EQ(ReadAll(Game.Game() / "notes.txt"), "stored");
  }
  EXPECT_FALSE(fs::exists(Root));
}

TEST_F(TZipGameTest, HostileOrDamagedArchivesAreRefusedWithAWordAndLeaveNothing) {
  struct TCase {
    const char* What;
    std::vector<TZipEntry> Entries;
    TZipLimits Limits;
    std::string Said;
  };
  TZipLimits Small;
  // Main.Vek and three more make 4 files, one over. For the size case two files of 600000 bytes
  // fit one by one, but together exceed the 1048576 allowed.
  Small.MaxFiles = 3;
  Small.MaxBytes = 1 << 20;
  TZipLimits Bomb;
  Bomb.RatioFrom = 1 << 20;
  const TZipEntry Main{"Main.Vek", Script};
  std::string Deep;
  // Gives 65 folders above the file "x", one more than the 64 allowed, just as the name of 1025
  // bytes is one too long.
  for (int Part = 0; Part < 65; ++Part) Deep += "d/";
  Deep += "x";
  const TCase Cases[] = {
      {"dot-dot",
       {Main, {"../escaped.txt", "x"}},
       {},
       "the name \"../escaped.txt\" leaves the game's folder"},
      {"dot-dot-inside", {Main, {"Art\\..\\..\\escaped.txt", "x"}}, {}, "leaves the game's folder"},
      {"absolute", {Main, {"/tmp/escaped.txt", "x"}}, {}, "the name \"/tmp/escaped.txt\" leaves"},
      {"drive", {Main, {"C:\\escaped.txt", "x"}}, {}, "leaves the game's folder"},
      {"too-many-files", {Main, {"a", ""}, {"b", ""}, {"c", ""}}, Small, "more than 3 files"},
      {"too-large",
       {Main, {"a", std::string(600000, 'a'), true}, {"b", std::string(600000, 'b'), true}},
       Small,
       "more than 1 MB unpacked"},
      {"bomb-ratio",
       {Main, {"zeros", std::string(3 << 20, '\0'), true}},
       Bomb,
       "it unpacks to 3 MB, more than 100 times its own size"},
      {"size-lie",
       {Main, {"lie.Bmp", std::string(5000, 'x'), true, 100}},
       {},
       "\"lie.Bmp\" is larger than the archive says"},
      {"too-deep", {Main, {Deep, ""}}, {}, "a name is more than 64 folders deep"},
      {"too-long", {Main, {std::string(1025, 'n'), ""}}, {}, "a name is longer than 1024 bytes"},
      {"no-script", {{"readme.txt", "x"}}, {}, "it holds no Main.Vek: it is not a game"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    const fs::path Archive = Write(MakeZip(Case.Entries));
    try {
      TUnpackedGame Game(Archive, Case.Limits);
      // Reached only if the constructor did not throw. ADD_FAILURE records the failure and goes
      // on, so the remaining cases still run.
      ADD_FAILURE() << "played";
    } catch (const std::exception& Fault) {
      const std::string Said = Fault.what();
      EXPECT_NE(Said.find("\"" + Archive.string() + "\" cannot be played: "), std::string::npos) << Said;
      EXPECT_NE(Said.find(Case.Said), std::string::npos) << Said;
    }
    EXPECT_TRUE(TemporaryEmpty());
    // One level above the unpacked root is the temporary folder, which the check before this
    // covers; this one catches a file written a level higher still.
    EXPECT_FALSE(fs::exists(Folder / "escaped.txt"));
    EXPECT_FALSE(fs::exists("/tmp/escaped.txt"));
  }
  try {
    // The first four bytes are those of a real zip entry, so the refusal cannot rest on a wrong
    // signature at the start.
    TUnpackedGame Game(Write("PK\x03\x04 not really"));
    ADD_FAILURE() << "played";
  } catch (const std::exception& Fault) {
    EXPECT_NE(std::string(Fault.what()).find("cannot be played: it is not a zip archive ("),
              std::string::npos)
        << Fault.what();
  }
}
