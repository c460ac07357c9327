// The page shown now, in one place, and the notification of it: every listener hears of each page once its
// picture is on the screen and its wait for input begins. Listeners never change what the script observes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/SaveGame.h"  // TWaitKind

// A page's texts as the translation gives them (UTF-8; empty where it has none).
struct TTranslatedPage {
  std::string Language;
  std::string Name;
  std::string Text;
  std::string Printed;  // a line each, as the page printed them
  bool Empty() const { return Name.empty() && Text.empty() && Printed.empty(); }
  // What it says, a line each: the printed lines, the name, the text (as the page shows them).
  std::string Lines() const;
};

// A page as the reader sees it when its wait begins.
struct TShownPage {
  // Counted from 1 at the script's start, also in a run resumed from a save (one from a save made before
  // saves noted their page counts afresh from it).
  int64_t Number = 0;
  TWaitKind Kind = TWaitKind::Key;  // "press any key" or "display dialog"
  // CP949, the bytes the dialog draws (the text begins with the blank "add dialog" puts before each
  // part); both empty for "press any key".
  std::string Name;
  std::string Text;
  // CP949, what "print" drew on the page before its wait, a line each, in drawing order (the title of a
  // title page, a caption, "- 끝 -"); empty when nothing was printed.
  std::string Printed;
  // The page's texts in the translation the reader is shown (none while the original alone shows).
  TTranslatedPage Translation;
};

// A page's name or text (CP949) as the reader passes it on, to the clipboard, the text log or the voice:
// without the blanks, tabs and line breaks at its ends, decoded to UTF-8.
std::string ShownText(std::string_view Cp949Text);

// A page that the clipboard and the log take: a dialog page, or one that printed text.
bool HasText(const TShownPage& Page);

using TPageListener = std::function<void(const TShownPage& Page)>;

// The one record of the page the reader is on, which the saves, the voice, the copy, the history's
// listeners and the page's live region all read, and no other keeps.
class TPageEvents {
 public:
  // Adds a listener; the number returned takes it away again.
  int Listen(TPageListener Listener);
  void Forget(int Id);
  // A wait for input has begun on Page: it is the page shown now (also for the input its first turn
  // handles, before its picture is presented).
  void Begin(TShownPage Page);
  // The wait's first turn has presented the page: the last page with text is it, when it has text, and
  // every listener hears of it, in the order they were added.
  void Tell();
  void Tell(TShownPage Page) {
    Begin(std::move(Page));
    Tell();
  }
  // The page shown now (Number 0: none: before the first, or while a load or a reload is under way, when
  // the page left is no longer the reader's).
  const TShownPage& Shown() const { return Current; }
  // The last page with text (HasText) whose picture was presented, which a copy takes on a page without
  // any; none as Shown.
  const TShownPage& ShownWithText() const { return WithText; }
  // A load or a reload is under way: no page is shown until the next wait begins.
  void Clear();

 private:
  TShownPage Current;
  TShownPage WithText;
  struct TEntry {
    int Id = 0;
    TPageListener Listener;
  };
  std::vector<TEntry> Listeners;
  int NextId = 1;
};
