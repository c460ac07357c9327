// The settings file against what may stand in its place: only a small regular file is read, nothing else is
// ever written over, and a write goes through a temporary of its own that a failure takes away.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "host/reader/Settings.h"
#include "tests/TestFolder.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> Names(const fs::path& Folder) {
  std::set<std::string> Out;
  for (const fs::directory_entry& Entry : fs::directory_iterator(Folder)) Out.insert(Entry.path().filename());
  return Out;
}

class TSettingsFileTest : public testing::Test {
 protected:
  void SetUp() override { Folder = MakeTestFolder("vek-settings-file"); }
  void TearDown() override { fs::remove_all(Folder); }
  fs::path Folder;
};

TEST_F(TSettingsFileTest, OnlyASmallRegularFileIsReadAndWhatIsIgnoredIsNeverWrittenOver) {
  const fs::path File = Folder / "settings";
  const std::string Line = "voice = off\n";
  struct TCase {
    const char* Name;
    std::function<void()> Make;
    const char* Problem;  // empty: read
  };
  const TCase Cases[] = {
      {"a file of 64 KiB", [&] { std::ofstream(File) << Line << std::string(64 * 1024 - Line.size(), '#'); },
       ""},
      {"a byte more", [&] { std::ofstream(File) << Line << std::string(64 * 1024 - Line.size() + 1, '#'); },
       "is far too large to be a settings file (64 KB)"},
      {"256 MB",
       [&] {
         std::ofstream(File) << Line;
         fs::resize_file(File, 256u << 20);
       },
       "is far too large to be a settings file (256 MB)"},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", File); }, "is not a file"},
      {"a folder", [&] { fs::create_directory(File); }, "is not a file"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    fs::remove_all(File);
    Case.Make();
    const fs::file_status Before = fs::symlink_status(File);
    const uintmax_t Size = fs::is_regular_file(Before) ? fs::file_size(File) : 0;
    TSettings Settings(File);
    if (*Case.Problem == '\0') {
      EXPECT_EQ(Settings.Problem(), "");
      EXPECT_FALSE(Settings.Flag("voice", true));
      EXPECT_EQ(Settings.SetFlag("voice", true), "");
      EXPECT_TRUE(TSettings(File).Flag("voice", false));
      continue;
    }
    EXPECT_NE(Settings.Problem().find(File.string() + " " + Case.Problem), std::string::npos)
        << Settings.Problem();
    EXPECT_FALSE(Settings.Get("voice"));
    // Set for the run, but the file is left as it was.
    EXPECT_NE(Settings.SetFlag("voice", true).find("not written over"), std::string::npos);
    EXPECT_EQ(Settings.Get("voice"), "on");
    EXPECT_EQ(fs::symlink_status(File).type(), Before.type());
    if (Size != 0) {
      EXPECT_EQ(fs::file_size(File), Size);
    }
    EXPECT_EQ(Names(Folder), std::set<std::string>{"settings"});
  }
}

TEST_F(TSettingsFileTest, AWriteFollowsNoPlantedLinkAndKeepsTheUsersOwn) {
  const fs::path Config = Folder / "vek";
  fs::create_directories(Config);
  const fs::path File = Config / "settings";
  // A link planted where the old writer put its temporary: the file it leads to stays whole.
  const fs::path Victim = Folder / "victim";
  std::ofstream(Victim) << "precious\n";
  fs::create_symlink(Victim, Config / "settings.new");
  std::ofstream(File) << "voice = off\n";
  EXPECT_EQ(TSettings(File).SetFlag("voice", true), "");
  EXPECT_EQ(ReadAll(Victim), "precious\n");
  EXPECT_EQ(ReadAll(File), "voice = on\n");
  EXPECT_TRUE(fs::is_symlink(Config / "settings.new"));
  fs::remove(Config / "settings.new");

  // A settings file linked to one the user keeps elsewhere stays a link, and the file it leads to is written.
  const fs::path Kept = Folder / "dotfiles" / "vek-settings";
  fs::create_directories(Kept.parent_path());
  std::ofstream(Kept) << "# mine\nvoice = off\n";
  fs::remove(File);
  fs::create_symlink(Kept, File);
  EXPECT_EQ(TSettings(File).SetFlag("voice", true), "");
  EXPECT_TRUE(fs::is_symlink(File));
  EXPECT_EQ(ReadAll(Kept), "# mine\nvoice = on\n");
  EXPECT_EQ(Names(Kept.parent_path()), std::set<std::string>{"vek-settings"});

  // A link to nothing is no settings when read, and is not replaced when written.
  fs::remove(File);
  fs::create_symlink(Folder / "gone", File);
  TSettings Dangling(File);
  EXPECT_EQ(Dangling.Problem(), "");
  EXPECT_NE(Dangling.SetFlag("voice", true).find("link to nothing"), std::string::npos);
  EXPECT_TRUE(fs::is_symlink(File));
  EXPECT_FALSE(fs::exists(Folder / "gone"));
  EXPECT_EQ(Names(Config), std::set<std::string>{"settings"});
}

TEST_F(TSettingsFileTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  const fs::path File = Folder / "settings";
  std::ofstream(File) << "voice = off\n";
  TSettings Settings(File);
  // A disk that takes 4 bytes more: the write fails part way.
  rlimit Old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Old), 0);
  const auto OldSignal = signal(SIGXFSZ, SIG_IGN);
  rlimit Small = Old;
  Small.rlim_cur = 4;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
  const std::string Why = Settings.SetFlag("voice", true);
  setrlimit(RLIMIT_FSIZE, &Old);
  signal(SIGXFSZ, OldSignal);
  EXPECT_NE(Why.find("cannot write " + File.string()), std::string::npos) << Why;
  EXPECT_EQ(ReadAll(File), "voice = off\n");
  EXPECT_EQ(Names(Folder), std::set<std::string>{"settings"});
}

}  // namespace
