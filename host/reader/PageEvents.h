// The page-shown notification: every listener hears of each page once its picture is on the screen and
// its wait for input begins. Listeners never change what the script observes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/SaveGame.h"  // TWaitKind

// A page's texts as the translation gives them (UTF-8; empty where it has none).
struct TTranslatedPage {
  std::string Language;
  std::string Name;
  std::string Text;
  std::string Printed;  // a line each, as the page printed them
  bool Empty() const { return Name.empty() && Text.empty() && Printed.empty(); }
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

using TPageListener = std::function<void(const TShownPage& Page)>;

class TPageEvents {
 public:
  // Adds a listener; the number returned takes it away again.
  int Listen(TPageListener Listener);
  void Forget(int Id);
  // Tells every listener, in the order they were added.
  void Tell(const TShownPage& Page) const;

 private:
  struct TEntry {
    int Id = 0;
    TPageListener Listener;
  };
  std::vector<TEntry> Listeners;
  int NextId = 1;
};
