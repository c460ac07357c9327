// A translation over the fixture game: drawn only where the dialog and "print" drew, the original where
// the catalogue has no translation or a fuzzy one, long pages inside the dialog area, and nothing the
// script observes changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "base/Faults.h"
#include "host/Comforts.h"
#include "host/reader/TextOut.h"
#include "host/reader/Translation.h"
#include "host/reader/Voicing.h"
#include "platform/VirtualKeys.h"
#include "tests/TestFolder.h"
#include "tools/vektool/Headless.h"

namespace {

const std::filesystem::path Game = std::filesystem::path(VEK_FIXTURES) / "translated";

struct TStop {};

// Plays the game in the working directory on Headless until it ends or a wait stops it (TStop).
void Play(THeadlessWindow& Headless) {
  TVEK& Engine = *Headless.Player.Host().ScriptEngine;
  try {
    Engine.LoadScript("Main.Vek");
    Engine.ResetScript();
    while (!Engine.Halted) Engine.StepLine();
  } catch (const TStop&) {
  } catch (const TProcessExit&) {
  }
}

// What the window shows as the Wait-th wait begins, with the English catalogue (Translated) or without.
TBitmap ShownAt(int Wait, bool Translated, const std::filesystem::path& Folder = Game) {
  std::filesystem::current_path(Folder);
  THeadlessWindow Headless;
  if (Translated) {
    EXPECT_TRUE(Headless.UseLanguage("en", "test"));
  }
  TBitmap Shown;
  Headless.Window.OnWait = [&](TMemoryWindow& Window) {
    if (Window.WaitCount == Wait) {
      Shown = Headless.Shown();
      throw TStop{};
    }
    Window.PostMouse(TMouseButton::Left);
  };
  Play(Headless);
  return Shown;
}

// The smallest rectangle holding every pixel within Area in which A and B differ; empty when none does.
TRect Differences(const TBitmap& A, const TBitmap& B, const TRect& Area) {
  TRect Box{Area.Right, Area.Bottom, Area.Left, Area.Top};
  for (int Y = Area.Top; Y < Area.Bottom; ++Y)
    for (int X = Area.Left; X < Area.Right; ++X) {
      const TPixel& P = A.Row(Y)[X];
      const TPixel& Q = B.Row(Y)[X];
      if (P.R == Q.R && P.G == Q.G && P.B == Q.B) continue;
      Box = {std::min(Box.Left, X), std::min(Box.Top, Y), std::max(Box.Right, X + 1),
             std::max(Box.Bottom, Y + 1)};
    }
  return Box.IsEmpty() ? TRect{} : Box;
}

void WriteFile(const std::filesystem::path& File, const std::string& Text) {
  std::ofstream(File, std::ios::binary) << Text;
}

// Whether A and B differ anywhere outside the rectangles Allowed.
bool DifferOutside(const TBitmap& A, const TBitmap& B, std::initializer_list<TRect> Allowed) {
  for (int Y = 0; Y < A.Height(); ++Y)
    for (int X = 0; X < A.Width(); ++X) {
      const TPixel& P = A.Row(Y)[X];
      const TPixel& Q = B.Row(Y)[X];
      if (P.R == Q.R && P.G == Q.G && P.B == Q.B) continue;
      bool Inside = false;
      for (const TRect& Rect : Allowed)
        Inside = Inside || (X >= Rect.Left && X < Rect.Right && Y >= Rect.Top && Y < Rect.Bottom);
      if (!Inside) return true;
    }
  return false;
}

TEST(TranslateTest, DrawsOnlyWhereTheOriginalDrewItsTexts) {
  // The fixture's dialog area is (60, 362)-(580, 470), its name 20 pixels to the left; the title, printed
  // at (200, 100), stays on the picture (and translated) to the end.
  const TRect Dialog{40, 362, 580, 470};
  const TRect Title{200, 100, 640, 140};
  struct TCase {
    int Wait;
    const char* What;
    bool DialogTranslated;  // false: the dialog shows as the original
  } const Cases[] = {
      {1, "the printed title", false},
      {2, "a page and its speaker", true},
      {3, "a fuzzy entry", false},
      {4, "the same page met again", true},
      {5, "a page the catalogue lacks", false},
      {6, "a page far longer in English", true},
  };
  for (const TCase& Case : Cases) {
    const TBitmap Original = ShownAt(Case.Wait, false);
    const TBitmap Translated = ShownAt(Case.Wait, true);
    ASSERT_FALSE(Original.Empty()) << Case.What;
    ASSERT_EQ(Original.Width(), Translated.Width());
    EXPECT_FALSE(Differences(Original, Translated, Title).IsEmpty()) << Case.What;
    EXPECT_EQ(Differences(Original, Translated, Dialog).IsEmpty(), !Case.DialogTranslated) << Case.What;
    EXPECT_FALSE(DifferOutside(Original, Translated, {Title, Dialog})) << Case.What;
  }
  // The long page is shrunk, not cut: its words reach the area's last lines.
  const TRect Long = Differences(ShownAt(6, false), ShownAt(6, true), Dialog);
  EXPECT_GT(Long.Bottom, 440);
}

// A title and a line printed close under it, as a title page often has them: the line's patch reaches
// into the title's, and both translations stay.
TEST(TranslateTest, TextsPrintedCloseTogetherKeepEachTranslation) {
  const std::filesystem::path Folder = MakeTestFolder("vek-translate-");
  std::filesystem::create_directories(Folder / "lang");
  std::filesystem::copy_file(Game / "Night.Bmp", Folder / "Night.Bmp");
  WriteFile(Folder / "Main.Vek",
            "init display()\r\nopen display(640, 480)\r\nload back ground(\"Night\")\r\n"
            "print(200, 100, \"Hill\")\r\n"
            "print(150, 126, \"Lantern\")\r\npress any key()\r\nhalt program\r\n");
  WriteFile(Folder / "lang" / "en.po",
            "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
            "msgctxt \"print\"\nmsgid \"Hill\"\nmsgstr \"Starlight Hill\"\n\n"
            "msgctxt \"print\"\nmsgid \"Lantern\"\nmsgstr \"The story of one small lantern\"\n");
  const TBitmap Original = ShownAt(1, false, Folder);
  const TBitmap Translated = ShownAt(1, true, Folder);
  std::filesystem::current_path(Game);
  std::filesystem::remove_all(Folder);
  ASSERT_FALSE(Original.Empty());
  EXPECT_FALSE(Differences(Original, Translated, {0, 100, 640, 124}).IsEmpty()) << "the title";
  EXPECT_FALSE(Differences(Original, Translated, {0, 126, 640, 150}).IsEmpty()) << "the line under it";
}

TEST(TranslateTest, TheReadersAidsCarryBothLanguages) {
  std::filesystem::current_path(Game);
  THeadlessWindow Headless;
  ASSERT_TRUE(Headless.UseLanguage("en", "test"));
  std::vector<TShownPage> Pages;
  Headless.Player.PageEvents.Listen([&](const TShownPage& Page) { Pages.push_back(Page); });
  Play(Headless);
  ASSERT_EQ(Pages.size(), 6u);
  // The text log: the translation beside the text, each with its language; a page shown in the original
  // (a fuzzy entry) has no translation.
  EXPECT_EQ(TextLogLine(Pages[0]),
            "{\"page\": 1, \"name\": \"\", \"text\": \"\", \"printed\": \"별빛 언덕\", \"lang\": \"ko\", "
            "\"translation\": \"\", \"translation_name\": \"\", \"translation_printed\": \"Starlight Hill\", "
            "\"translation_lang\": \"en\"}");
  EXPECT_EQ(
      TextLogLine(Pages[1]),
      "{\"page\": 2, \"name\": \"하린\", \"text\": \"안녕하세요. 반가워요.\", \"printed\": \"\", "
      "\"lang\": \"ko\", \"translation\": \"Hello. Nice to meet you.\", \"translation_name\": \"Harin\", "
      "\"translation_printed\": \"\", \"translation_lang\": \"en\"}");
  EXPECT_EQ(TextLogLine(Pages[2]),
            "{\"page\": 3, \"name\": \"\", \"text\": \"바람이 분다.\", \"printed\": \"\"}");
  // Ctrl+C: the original, then the translation; the voice reads the translation (in its language).
  EXPECT_EQ(ClipboardText(Pages[1].Name, Pages[1].Text, Pages[1].Printed, Pages[1].Translation),
            "하린\n안녕하세요. 반가워요.\n\nHarin\nHello. Nice to meet you.");
  EXPECT_EQ(SpokenText(Pages[1]), "Harin. Hello. Nice to meet you.");
  // A wait for a key over a translated title: the title in the translation's voice, without the player's
  // Korean words that a key is awaited, which that voice cannot say (the page's voice reads it so too).
  EXPECT_EQ(SpokenText(Pages[0]), "Starlight Hill");
  EXPECT_EQ(SpokenText(Pages[2]), "바람이 분다.");
  // The history: each page, then its translation.
  Headless.Player.Comforts->ResumePage({{Pages[1].Name, Pages[1].Text, Pages[1].Printed}});
  Headless.Player.Comforts->Open(TComforts::TScreen::History);
  const std::vector<std::string>& Lines = Headless.Player.Comforts->HistoryLines();
  ASSERT_GE(Lines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(Lines.end() - 2, Lines.end()),
            (std::vector<std::string>{"Harin", "Hello. Nice to meet you."}));
  // With the original chosen, the aids carry the original alone.
  Headless.Player.Translation->SetView(TTranslationView::Original);
  EXPECT_TRUE(Headless.Player.Translation->Page(Pages[1].Name, Pages[1].Text, "").Empty());
}

TEST(TranslateTest, ShiftHeldShowsTheOriginalAndLetGoTheTranslationAgain) {
  std::filesystem::current_path(Game);
  THeadlessWindow Headless;
  ASSERT_TRUE(Headless.UseLanguage("en", "test"));
  int Calls = 0;
  TBitmap Held, LetGo, Picture;
  Headless.Window.OnWait = [&](TMemoryWindow& Window) {
    switch (++Calls) {
      case 1:  // the title page
        Window.PostMouse(TMouseButton::Left);
        return;
      case 2:  // the first dialog page, translated
        Window.PostKey(VirtualKey::Shift, {.Shift = true});
        return;
      case 3:  // Shift held long enough to count
        Held = Headless.Shown();
        Picture = Headless.Player.Form.MainImage.Shown();
        Window.PostKeyUp(VirtualKey::Shift);
        return;
      default:
        LetGo = Headless.Shown();
        throw TStop{};
    }
  };
  Play(Headless);
  ASSERT_EQ(Calls, 4);
  EXPECT_EQ(Headless.Window.WaitCount, 4);  // Shift turned no page
  EXPECT_TRUE(Held == Picture);             // the original, as the script drew it
  EXPECT_FALSE(LetGo == Picture);           // the translation again
}

TEST(TranslateTest, TheScriptObservesNothing) {
  int Status = -1;
  const std::string Command = "cd '" + Game.string() + "' && '" VEK_VEKTOOL "' trace";
  const std::string Plain = CommandOutput(Command + " .", Status);
  ASSERT_EQ(Status, 0);
  EXPECT_EQ(CommandOutput(Command + " --lang en .", Status), Plain);
  EXPECT_EQ(Status, 0);
  // A language the game has no catalogue for is said, and nothing runs.
  EXPECT_EQ(CommandOutput(Command + " --lang xx . 2>/dev/null", Status), "");
  EXPECT_EQ(Status, 1);
}

TEST(TranslateTest, TheKeyGoesThroughOffEachLanguageInPlaceAndBelow) {
  std::filesystem::current_path(Game);
  THeadlessWindow Headless;
  Headless.Player.Translation = Headless.Player.MakeTranslation();
  TTranslation& Translation = *Headless.Player.Translation;
  EXPECT_EQ(Translation.Offer(), "");
  EXPECT_EQ(Translation.Offered(), std::vector<std::string>{"en"});
  std::vector<std::string> Remembered;
  Translation.Remember = [&](const std::string& Choice) { Remembered.push_back(Choice); };
  EXPECT_EQ(Translation.Choice(), "off");
  for (int I = 0; I < 3; ++I) Translation.Cycle();
  EXPECT_EQ(Remembered, (std::vector<std::string>{"en", "en below", "off"}));
  EXPECT_EQ(Headless.Player.Comforts->Notice(), "Translation off");
  EXPECT_TRUE(Translation.ChooseSaid("en below"));
  EXPECT_EQ(Translation.View(), TTranslationView::Both);
  EXPECT_FALSE(Translation.ChooseSaid("fr"));  // said, and the view stays
  EXPECT_EQ(Headless.Player.Comforts->Notice(), "The game has no translation into fr.");
  EXPECT_EQ(Translation.View(), TTranslationView::Both);
  const TTranslatedPage Page =
      Translation.Page("\xC7\xCF\xB8\xB0", "  \xB1\xE4 \xC2\xCA.", "");  // 하린, 긴 쪽.
  EXPECT_EQ(Page.Language, "en");
  EXPECT_EQ(Page.Name, "Harin");
  EXPECT_EQ(Page.Text.substr(0, 9), "This page");
}

}  // namespace
