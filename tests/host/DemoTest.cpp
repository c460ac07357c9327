// The demo game plays from its first page to "halt program" without a single error, fault or lost line.
#include <fstream>
#include <sstream>

#include "tests/TestFolder.h"
#include "tests/host/HostFixture.h"
#include "text/Cp949.h"

namespace {

const std::filesystem::path DemoFolder = std::filesystem::path(VEK_FIXTURES) / ".." / ".." / "demo";

}  // namespace

TEST(DemoScriptTest, IsCp949WithCarriageReturnLineFeeds) {
  const std::string Text = ReadAll(DemoFolder / "Main.Vek");
  ASSERT_FALSE(Text.empty());
  std::istringstream Lines(Text);
  std::string Line;
  int Number = 0;
  while (std::getline(Lines, Line, '\n')) {
    ++Number;
    ASSERT_TRUE(!Line.empty() && Line.back() == '\r') << "line " << Number << " does not end in CR LF";
    Line.pop_back();
    EXPECT_EQ(Line.find('\r'), std::string::npos) << "line " << Number;
    EXPECT_LE(Line.size(), 255u) << "line " << Number << " would be cut when stored";
    EXPECT_EQ(Cp949ToUtf8(Line).find("\xEF\xBF\xBD"), std::string::npos)
        << "line " << Number << " is not CP949";
  }
  EXPECT_EQ(Text.back(), '\n');
}

TEST_F(THostTest, DemoPlaysToItsEndWithoutErrors) {
  for (const char* Name : {"Sky.Bmp", "Harin.Bmp", "Lantern.Bmp", "Vignette.Bmp"}) {
    if (!std::filesystem::exists(DemoFolder / Name))
      GTEST_SKIP() << "the demo's bitmaps are drawn by the build (demo_bitmaps)";
    std::filesystem::copy_file(DemoFolder / Name, Folder / Name);
  }
  std::filesystem::copy_file(DemoFolder / "Main.Vek", Folder / "Main.Vek");
  std::vector<std::string> EngineErrors;
  Player->Host().ScriptEngine->ErrorObserver = [&EngineErrors](const std::string& Message,
                                                        const std::string& Detail) {
    EngineErrors.push_back(Cp949ToUtf8(Message) + " " + Cp949ToUtf8(Detail));
  };
  // Every page is turned with a left click; the demo closes itself after the last one.
  Window->OnWait = [](TMemoryWindow& W) { W.PostMouse(TMouseButton::Left); };
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Window->Errors.empty()) << Window->Errors.front();
  EXPECT_TRUE(EngineErrors.empty()) << EngineErrors.front();
  // The title, seven dialog pages, six steps of the lantern and the last page.
  EXPECT_EQ(Window->WaitCount, 15);
  EXPECT_EQ(Form->MainImage.Picture().Width(), 640);
  EXPECT_EQ(Form->MainImage.Picture().Height(), 480);
}
