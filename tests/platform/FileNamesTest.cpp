// Finding script-named files on a file system that distinguishes letter case and knows only "/".
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/FileNames.h"

namespace fs = std::filesystem;

namespace {

// Runs each test inside a fresh folder, as the player runs inside the game's folder.
class FileNames : public testing::Test {
 protected:
  void SetUp() override {
    Previous = fs::current_path();
    Folder = fs::temp_directory_path() / ("vek-names-" + std::to_string(::getpid()));
    fs::remove_all(Folder);
    fs::create_directories(Folder / "Art" / "Rooms");
    fs::current_path(Folder);
  }
  void TearDown() override {
    fs::current_path(Previous);
    fs::remove_all(Folder);
  }
  static void Touch(const std::string& Path) { std::ofstream(Path) << "x"; }
  fs::path Previous, Folder;
};

}  // namespace

TEST_F(FileNames, MatchesLetterCaseAndBackslashes) {
  Touch("Room.Bmp");
  Touch("Art/Rooms/Hall.bmp");
  Touch("UPPER.BMP");
  struct TCase {
    const char* Asked;
    const char* Found;
  };
  const TCase Cases[] = {
      {"Room.Bmp", "Room.Bmp"},
      {"room.bmp", "Room.Bmp"},
      {"ROOM.BMP", "Room.Bmp"},
      {"art\\rooms\\hall.Bmp", "Art/Rooms/Hall.bmp"},
      {"ART/Rooms\\HALL.BMP", "Art/Rooms/Hall.bmp"},
      {".\\Art\\..\\room.Bmp", "./Art/../Room.Bmp"},
      {"Upper.Bmp", "UPPER.BMP"},
  };
  for (const TCase& Case : Cases) EXPECT_EQ(FindFile(Case.Asked), Case.Found) << Case.Asked;
  EXPECT_EQ(BitmapFileName("room"), "Room.Bmp");
  EXPECT_EQ(BitmapFileName("Art\\Rooms\\HALL"), "Art/Rooms/Hall.bmp");
  const std::string Absolute = (Folder / "ROOM.bmp").string();
  EXPECT_EQ(FindFile(Absolute), (Folder / "Room.Bmp").string());
}

TEST_F(FileNames, ExactNameWinsThenSortedOrder) {
  Touch("pic.Bmp");
  Touch("Pic.Bmp");
  Touch("PIC.Bmp");
  EXPECT_EQ(FindFile("Pic.Bmp"), "Pic.Bmp");
  EXPECT_EQ(FindFile("pIC.Bmp"), "PIC.Bmp");  // "PIC" sorts before "Pic" and "pic"
}

TEST_F(FileNames, MissingNamesComeBackAsWritten) {
  EXPECT_EQ(FindFile("Nowhere.Bmp"), "Nowhere.Bmp");
  EXPECT_EQ(FindFile("Art\\Nowhere.Bmp"), "Art\\Nowhere.Bmp");
  EXPECT_EQ(BitmapFileName(""), ".Bmp");
}

TEST_F(FileNames, KoreanNamesInUtf8OrRawBytes) {
  // "배경" in CP949 is B9 E8 B0 E6; the file on disk is spelt in UTF-8.
  Touch("\xEB\xB0\xB0\xEA\xB2\xBD.Bmp");
  EXPECT_EQ(BitmapFileName("\xB9\xE8\xB0\xE6"), "\xEB\xB0\xB0\xEA\xB2\xBD.Bmp");
  // A file whose name was stored as CP949 bytes is found by those bytes.
  Touch("Art/\xC0\xCC.Bmp");  // "이"
  EXPECT_EQ(BitmapFileName("art\\\xC0\xCC"), "Art/\xC0\xCC.Bmp");
  // A name that is not valid CP949 is used as it stands.
  EXPECT_EQ(FindFile("\xFF\xFF.Bmp"), "\xFF\xFF.Bmp");
  // Missing Korean names come back converted, so error texts can show them.
  EXPECT_EQ(BitmapFileName("\xC7\xD1"), "\xED\x95\x9C.Bmp");
}
