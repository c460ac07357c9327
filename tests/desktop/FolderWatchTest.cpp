// The folder watch: which saves it tells of, how a burst of writes becomes one change, and the folders below.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "base/Faults.h"
#include "desktop/FolderWatch.h"
#include "tests/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Counts the changes told, and lets the test wait for the next one.
class TChanges {
 public:
  void Tell() {
    const std::lock_guard Guard(Lock);
    ++Count;
    Changed.notify_all();
  }
  // Waits until more than Seen changes were told, or Timeout passed; the count then.
  int WaitBeyond(int Seen, std::chrono::milliseconds Timeout) {
    std::unique_lock Guard(Lock);
    Changed.wait_for(Guard, Timeout, [&] { return Count > Seen; });
    return Count;
  }

 private:
  std::mutex Lock;
  std::condition_variable Changed;
  int Count = 0;
};

void Write(const fs::path& Path, const std::string& Text) { std::ofstream(Path, std::ios::binary) << Text; }

bool EndsWithVek(std::string_view Name) { return Name.ends_with(".Vek"); }

class TFolderWatchTest : public testing::Test {
 protected:
  void SetUp() override { Folder = MakeTestFolder("vek-watch-"); }
  void TearDown() override { fs::remove_all(Folder); }
  fs::path Folder;
  TChanges Changes;
};

// The ways editors save, each one change; a file of another name is none.
TEST_F(TFolderWatchTest, WritesAndRenamesOfWantedFilesAreChanges) {
  fs::create_directories(Folder / "art" / "rooms");
  fs::create_directories(Folder / ".git");
  TFolderWatch Watch(
      Folder.string(), EndsWithVek, [this] { Changes.Tell(); }, 50);
  struct TCase {
    const char* Name;
    std::function<void()> Save;
    bool Changes;
  };
  const TCase Cases[] = {
      {"written in place", [&] { Write(Folder / "Main.Vek", "a"); }, true},
      {"written to another name, renamed over it",
       [&] {
         Write(Folder / ".Main.Vek.swp", "b");
         fs::rename(Folder / ".Main.Vek.swp", Folder / "Main.Vek");
       },
       true},
      {"in a folder two levels below", [&] { Write(Folder / "art" / "rooms" / "x.Vek", "c"); }, true},
      {"a file of another name", [&] { Write(Folder / "notes.txt", "d"); }, false},
      {"renamed away from the wanted name", [&] { fs::rename(Folder / "Main.Vek", Folder / "old.txt"); },
       false},
      {"in a hidden folder", [&] { Write(Folder / ".git" / "y.Vek", "e"); }, false},
  };
  int Seen = 0;
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Case.Save();
    const int Now = Changes.WaitBeyond(Seen, Case.Changes ? 10s : 300ms);
    EXPECT_EQ(Now, Seen + (Case.Changes ? 1 : 0));
    Seen = Now;
  }
}

TEST_F(TFolderWatchTest, ABurstOfSavesIsOneChangeToldAfterTheQuiet) {
  TFolderWatch Watch(
      Folder.string(), EndsWithVek, [this] { Changes.Tell(); }, 200);
  const auto Start = std::chrono::steady_clock::now();
  for (int I = 0; I < 20; ++I) Write(Folder / "Main.Vek", std::to_string(I));
  EXPECT_EQ(Changes.WaitBeyond(0, 10s), 1);
  EXPECT_GE(std::chrono::steady_clock::now() - Start, 200ms);
  EXPECT_EQ(Changes.WaitBeyond(1, 500ms), 1);
}

TEST_F(TFolderWatchTest, AFolderThatCannotBeWatchedIsAFault) {
  EXPECT_THROW(TFolderWatch((Folder / "missing").string(), EndsWithVek, [] {}), TRunTimeFault);
  Write(Folder / "file", "x");
  EXPECT_THROW(TFolderWatch((Folder / "file").string(), EndsWithVek, [] {}), TRunTimeFault);
}

}  // namespace
