// Finding script-named files on a file system that distinguishes letter case and knows only "/".
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "text/FileNames.h"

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

// "달님" is B4 DE B4 D4 in CP949; "똻" is 8C 81, whose bytes Windows-1252 reads as "Œ" and Latin-1 as a C1
// control; "갂" is 81 41, its second byte an "A".
const std::string Moon = "\xB4\xDE\xB4\xD4";
const std::string MoonUtf8 = "\xEB\x8B\xAC\xEB\x8B\x98";
const std::string MoonNfd = "\xE1\x84\x83\xE1\x85\xA1\xE1\x86\xAF\xE1\x84\x82\xE1\x85\xB5\xE1\x86\xB7";
const std::string MoonCp437 = "\xE2\x94\xA4\xE2\x96\x90\xE2\x94\xA4\xE2\x95\x98";  // ┤▐┤╘
const std::string MoonLatin1 = "\xC2\xB4\xC3\x9E\xC2\xB4\xC3\x94";                 // ´Þ´Ô

TEST_F(FileNames, NamesMangledOnTheWayAreFoundInTheirForm) {
  struct TCase {
    const char* Form;
    std::string OnDisk;  // under a folder of its own
    std::string Asked;   // CP949, in that folder
    std::optional<TNameForm> Found;
  };
  const TCase Cases[] = {
      {"UTF-8", MoonUtf8 + ".Bmp", Moon + ".Bmp", TNameForm::Exact},
      {"CP949 bytes", Moon + ".Bmp", Moon + ".Bmp", TNameForm::Exact},
      {"UTF-8 in another letter case", MoonUtf8 + ".BMP", Moon + ".Bmp", TNameForm::LetterCase},
      {"decomposed (NFD)", MoonNfd + ".Bmp", Moon + ".Bmp", TNameForm::Decomposed},
      {"decomposed, another letter case", MoonNfd + ".bmp", Moon + ".Bmp", TNameForm::Decomposed},
      {"decomposed folder", MoonNfd + "/Pic.Bmp", Moon + "\\pic.Bmp", TNameForm::Decomposed},
      // "가ㄴ": the lone letter of CP949 is a letter of its own, which decomposing leaves alone.
      {"a syllable beside a lone letter", "\xE1\x84\x80\xE1\x85\xA1\xE3\x84\xB4.Bmp", "\xB0\xA1\xA4\xA4.Bmp",
       TNameForm::Decomposed},
      {"CP437 mojibake", MoonCp437 + ".Bmp", Moon + ".Bmp", TNameForm::Cp437},
      {"CP437 mojibake, another letter case", MoonCp437 + ".BMP", Moon + ".bmp", TNameForm::Cp437},
      {"CP437 mojibake folder", MoonCp437 + "/Pic.Bmp", Moon + "\\Pic.Bmp", TNameForm::Cp437},
      {"Latin-1 mojibake", MoonLatin1 + ".Bmp", Moon + ".Bmp", TNameForm::Latin1},
      {"Windows-1252 mojibake", "\xC5\x92\xC2\x81.Bmp", "\x8C\x81.Bmp", TNameForm::Latin1},
      {"Latin-1 with a C1 control", "\xC2\x8C\xC2\x81.Bmp", "\x8C\x81.Bmp", TNameForm::Latin1},
      // The second byte of "갂" is "A": folding it would make another character.
      {"CP437 mojibake of another character",
       "\xC3\xBC"
       "a.Bmp",
       "\x81\x41.Bmp", std::nullopt},
      {"CP437 mojibake of that character",
       "\xC3\xBC"
       "A.Bmp",
       "\x81\x41.Bmp", TNameForm::Cp437},
      {"mojibake of other bytes", MoonCp437 + ".Bmp", "\xB4\xDE.Bmp", std::nullopt},
  };
  int Index = 0;
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Form);
    const std::string Sub = "case" + std::to_string(++Index);
    fs::create_directories(fs::path(Sub) / fs::path(Case.OnDisk).parent_path());
    Touch(Sub + "/" + Case.OnDisk);
    const TFoundFile Found = LocateFile(Sub + "\\" + Case.Asked);
    EXPECT_EQ(Found.Found, Case.Found.has_value());
    if (!Case.Found) continue;
    EXPECT_EQ(Found.Path, Sub + "/" + Case.OnDisk);
    EXPECT_EQ(Found.Form, *Case.Found);
    EXPECT_TRUE(Found.Others.empty());
  }
}

TEST_F(FileNames, TheClosestFormWinsThenSortedOrder) {
  struct TCase {
    const char* Why;
    std::vector<std::string> OnDisk;
    std::string Found;
    std::vector<std::string> Others;
  };
  const TCase Cases[] = {
      {"the exact name", {MoonCp437 + ".Bmp", MoonNfd + ".Bmp", MoonUtf8 + ".Bmp"}, MoonUtf8 + ".Bmp", {}},
      {"letter case", {MoonCp437 + ".Bmp", MoonUtf8 + ".bmp"}, MoonUtf8 + ".bmp", {}},
      {"decomposed", {MoonLatin1 + ".Bmp", MoonCp437 + ".Bmp", MoonNfd + ".Bmp"}, MoonNfd + ".Bmp", {}},
      {"CP437", {MoonLatin1 + ".Bmp", MoonCp437 + ".bmp"}, MoonCp437 + ".bmp", {}},
      {"two alike", {MoonCp437 + ".bmp", MoonCp437 + ".BMP"}, MoonCp437 + ".BMP", {MoonCp437 + ".bmp"}},
  };
  int Index = 0;
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Why);
    const std::string Sub = "case" + std::to_string(++Index);
    fs::create_directories(Sub);
    for (const std::string& Name : Case.OnDisk) Touch(Sub + "/" + Name);
    const TFoundFile Found = LocateFile(Sub + "\\" + Moon + ".Bmp");
    EXPECT_EQ(Found.Path, Sub + "/" + Case.Found);
    std::vector<std::string> Others;
    for (const std::string& Other : Case.Others) Others.push_back(Sub + "/" + Other);
    EXPECT_EQ(Found.Others, Others);
  }
}

// Mangled names are looked for only inside the folder the player runs in.
TEST_F(FileNames, MangledNamesAreNeverLookedForOutsideTheGameFolder) {
  Touch(MoonCp437 + ".Bmp");
  Touch("Near.Bmp");
  fs::current_path(Folder / "Art");
  EXPECT_TRUE(LocateFile("..\\" + Moon + ".Bmp").Path.ends_with(MoonUtf8 + ".Bmp"));
  EXPECT_FALSE(LocateFile("..\\" + Moon + ".Bmp").Found);
  EXPECT_FALSE(LocateFile((Folder / (Moon + ".Bmp")).string()).Found);
  EXPECT_TRUE(LocateFile("Rooms\\..\\..\\near.bmp").Found);  // letter case, as before
  fs::current_path(Folder);
  EXPECT_EQ(FindFile("Art\\..\\" + Moon + ".Bmp"), "Art/../" + MoonCp437 + ".Bmp");
}
