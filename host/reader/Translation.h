// A translation shown over an old game without touching it: the texts of a gettext catalogue drawn where
// the dialog and "print" drew the originals, on the overlay, never in the picture. The script observes
// nothing: the picture, the waits, the saves and every value stay as the original made them.
//
// Each dialog page and printed text with a translation leaves a patch: the place it drew, the picture's
// pixels there as the original left them, and what the reader sees there instead. A patch shows while the
// picture under it is still what the original left; once the script draws over that place (a new page,
// "clear dialog", a fade), it goes.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Bitmap.h"
#include "base/Po.h"
#include "base/Rect.h"
#include "graphics/Canvas.h"
#include "host/reader/Overlay.h"
#include "host/reader/PageEvents.h"
#include "host/reader/WaitPolicy.h"

class TComforts;  // host/Comforts.h
class TSettings;
class TImage;  // host/MainUnit.h
class TWindowSystem;

// What the reader is shown: the original alone, the translation in its place, or both, the translation
// below the original.
enum class TTranslationView : uint8_t { Original, Translated, Both };

// The catalogues a game offers: lang/xx.po in its folder, by language, sorted.
std::vector<std::string> GameLanguages(const std::filesystem::path& GameFolder);

class TTranslation final : public TWaitPolicy, public TOverlayLayer {
 public:
  // Hooks itself into the player's wait policies and the comforts' overlay; draws the texts of the
  // pictures of Image. Shows nothing until Use.
  TTranslation(const TWindowSystem& Window, TImage& Image, TWaitPolicies& Policies, TComforts& Comforts);
  ~TTranslation() override;
  TTranslation(const TTranslation&) = delete;
  TTranslation& operator=(const TTranslation&) = delete;

  // Reads the catalogue File for Language (throws TPoError, and nothing changes). Pages drawn from now
  // on are translated; those already shown stay as they were drawn.
  void Use(const std::filesystem::path& File, std::string Language);

  // The catalogues the reader chooses among: the game's lang/*.po (in the working directory's game), and
  // File, kept outside the game, for the language its header names (else its file name's).
  // Gives File's language (empty without File).
  std::string Offer(const std::filesystem::path& File = {});
  std::vector<std::string> Offered() const;
  // Shows Language's catalogue in View (Original, or an empty Language: none). False, with a notice,
  // when it is not offered or cannot be read; the view stays as it was.
  bool Choose(const std::string& Language, TTranslationView View);
  // The reader's choice as a setting keeps it ("off", "en", "en below"), and back.
  std::string Choice() const;
  bool ChooseSaid(const std::string& Choice);
  // For the game that starts (in the working directory): File's catalogue (may be empty) and the game's
  // lang/*.po are offered; Language ("en", "en below", "off") chooses one, else the reader's last choice
  // for this game, kept in Settings (may be null), where each choice made from now on is kept.
  void Start(TSettings* Settings, const std::string& Language = {}, const std::filesystem::path& File = {});
  // The translation key: the next of off, each language in place of the text, then below it.
  void Cycle();
  // Every choice the reader can make, in the order Cycle takes them ("off", "en", "en below", ...).
  std::vector<std::string> Choices() const;
  // The reader chose Choice (one of Choices): it shows, a notice says so, and it is remembered.
  void Pick(const std::string& Choice);
  // Told of each choice the reader makes (to remember it for the game).
  std::function<void(const std::string& Choice)> Remember;
  bool Loaded() const { return !LanguageName.empty(); }
  const std::string& Language() const { return LanguageName; }
  TTranslationView View() const { return Chosen; }
  void SetView(TTranslationView View);
  // The view in effect now: the one chosen, or while the other-language key is held the other one.
  TTranslationView ViewNow() const;
  // The translation the reader's aids pass on with the page (empty while the original alone shows).
  TTranslatedPage Page(std::string_view Cp949Name, std::string_view Cp949Text,
                       std::string_view Cp949Printed) const;

  // The dialog commands' hooks: before "display dialog" draws (its area, name, text and the lines it
  // will draw, LineHeight the height of one), and once it has drawn; the same for "print".
  void BeforeDialog(const TRect& Clip, std::string_view Name, std::string_view Text,
                    const std::vector<std::string>& Lines);
  void BeforePrint(int X, int Y, std::string_view Text);
  void AfterDrawing();
  // A hook's fault (no font): the translation is set aside for the page, and the original shows.
  void Drop() { Pending.reset(); }

  // The picture with the translation over it, as the reader sees it now (vektool render --lang).
  TBitmap Composed(const TBitmap& Picture);

  TWaitVerdict Ask(const TWaitMoment& Moment) override;
  std::optional<uint64_t> WakeAt(const TWaitMoment& Moment) override;
  bool Shown() const override;
  void DrawOn(TBitmap& Overlay) const override;

 private:
  struct TPatch {
    TRect Rect;
    TBitmap Expected;  // the picture there as the original left it
    TBitmap Translated;
    TBitmap Both;
  };
  // A patch under way between a hook and AfterDrawing: what the reader saw there before, in each view.
  struct TPending {
    TPatch Patch;
    bool Dialog = false;
    TRect Clip;
    TFont Font;
    std::string Name, Text, NameTranslation, TextTranslation;
    std::vector<std::string> Lines;
    int X = 0, Y = 0;
  };

  const std::string* Find(std::string_view Context, const std::string& Id) const;
  // Drops the patches the picture no longer matches; true when any went.
  bool Revalidate(const TBitmap& Picture);
  // The picture's pixels in Rect with the patches of View over them.
  TBitmap ShownRegion(const TBitmap& Picture, const TRect& Rect, TTranslationView View) const;
  void DrawDialog(TPending& Pending, TBitmap& Target, TTranslationView View) const;
  void DrawPrint(TPending& Pending, TBitmap& Target, TTranslationView View) const;
  void Changed();

  const TWindowSystem& Window;
  TImage& Image;
  TWaitPolicies& Policies;
  TComforts& Comforts;
  std::vector<std::pair<std::string, std::filesystem::path>> Catalogues;  // by language, sorted
  TTranslationTable Table;
  std::string LanguageName;
  TTranslationView Chosen = TTranslationView::Translated;
  bool HeldShown = false;  // the other-language key was held when the overlay was last drawn
  std::deque<TPatch> Patches;
  std::optional<TPending> Pending;
  bool Dirty = false;
};

// Wraps a drawing command for the translation (null: none): Before runs before the command draws, Done
// once it has drawn. A fault of the translation's own (no font) sets it aside for this text; the command
// goes on as it always did.
class TTranslationHook {
 public:
  template <typename TBefore>
  TTranslationHook(TTranslation* Translation, TBefore&& Before) : Translation(Translation) {
    if (Translation == nullptr) return;
    try {
      Before(*Translation);
    } catch (const std::exception&) {
      Translation->Drop();
    }
  }
  void Done() {
    if (Translation == nullptr) return;
    try {
      Translation->AfterDrawing();
    } catch (const std::exception&) {
      Translation->Drop();
    }
  }

 private:
  TTranslation* Translation;
};
