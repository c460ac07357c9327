// vektool pages: what each page of a game reads and draws first, for the page that fetches a published game
// as it is read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "tests/TestFolder.h"
#include "tests/platform/BmpMaker.h"

namespace {

namespace fs = std::filesystem;

class TPagesToolTest : public testing::Test {
 protected:
  void SetUp() override {
    Game = MakeTestFolder("vek-pages-");
    for (const char* Name : {"Pat.Bmp", "Two.Bmp"})
      std::ofstream(Game / Name, std::ios::binary) << bmptest::MakeBmp(4, 4, bmptest::TBmpSpec{});
  }
  void TearDown() override { fs::remove_all(Game); }

  // The listing `vektool pages` prints for a script of Lines, and its exit status.
  std::string Pages(std::initializer_list<std::string> Lines, int& Status) const {
    std::ofstream File(Game / "Main.Vek", std::ios::binary);
    for (const std::string& Line : Lines) File << Line << "\r\n";
    File.close();
    return CommandOutput("'" VEK_VEKTOOL "' pages '" + Game.string() + "' 2>/dev/null", Status);
  }

  fs::path Game;
};

// Each file is named at the page that reads it first, whatever the letter case the script gives it; each
// character at the first page that draws it in its face; the pages after the last drawing are no pages.
TEST_F(TPagesToolTest, NamesEachFileAndCharacterAtThePageThatNeedsItFirst) {
  int Status = -1;
  const std::string Listing = Pages(
      {"open display(32, 24)", "load back ground(\"Pat\")", "print(1, 1, \"ab a\")", "press any key()",
       "init display()", "draw bitmap(0, 0, \"pat\")", "load back ground(\"Two\")", "print(1, 1, \"abc\")",
       "print(1, 1, \"b\")", "press any key()", "press any key()", "halt program()"},
      Status);
  EXPECT_EQ(Status, 0);
  EXPECT_EQ(Listing,
            "{\"Pages\":[{\"Files\":[\"Pat.Bmp\"],\"Text\":[{\"Text\":\"ab\",\"Bold\":false}]},\n"
            "{\"Files\":[\"Two.Bmp\"],\"Text\":[{\"Text\":\"abc\",\"Bold\":true}]}],\n\"Ended\":true}\n");
}

// A run that stops short still lists the pages it saw, and says that it did not end; a file that is not
// there is no file of a page.
TEST_F(TPagesToolTest, ARunThatStopsShortListsWhatItSaw) {
  int Status = -1;
  const std::string Listing = Pages({"open display(32, 24)", "load back ground(\"Pat\")", "press any key()",
                                     "load back ground(\"Missing\")", "press any key()"},
                                    Status);
  EXPECT_EQ(Status, 0);
  EXPECT_EQ(Listing, "{\"Pages\":[{\"Files\":[\"Pat.Bmp\"],\"Text\":[]}],\n\"Ended\":false}\n");
}

}  // namespace
