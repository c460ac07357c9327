// Text out for dictionaries and translation tools: the page shown copied to the clipboard (Ctrl+C, or a
// page chosen on the history screen), and `--text-log FILE`, each page with text appended as it appears.
// A page with text is a dialog page, or a "press any key" page that printed something (a title).
//
// Ctrl is also skip's key, which a chord with Ctrl never starts (see HeldKeyMilliseconds); a C pressed
// after skip has passed pages copies the page that was shown when Ctrl went down, whatever skip passed
// since; a "press any key" page without text copies the page before it (what the reader saw last).
//
// The log is JSON lines, UTF-8, one a page with text: {"page": N, "name": "...", "text": "...", "printed":
// "..."}, where N counts every wait from 1 as --page does (pages without text are not logged, so their
// numbers are missing), name and text are "" on a "press any key" page, and printed holds what the page
// printed, a line each ("" for none); the blanks at a text's ends are dropped.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/reader/PageEvents.h"
#include "host/reader/TextLog.h"
#include "platform/Window.h"

// The page as the clipboard gets it, UTF-8: what it printed, then the name on a line of its own, then the
// text (each left out when empty); with a translation, the same in it after a blank line.
std::string ClipboardText(std::string_view Cp949Name, std::string_view Cp949Text,
                          std::string_view Cp949Printed = {}, const TTranslatedPage& Translation = {});
// The page's line in the text log, without the line feed.
std::string TextLogLine(const TShownPage& Page);

class TTextOut {
 public:
  using TNotify = std::function<void(const std::string& Message)>;

  // Copies from the pages Pages shows.
  TTextOut(TWindowSystem& Window, const TPageEvents& Pages, TNotify Notify);
  ~TTextOut();
  TTextOut(const TTextOut&) = delete;
  TTextOut& operator=(const TTextOut&) = delete;

  // Appends every dialog page shown from now on to Log (taken over), without ever waiting for it: Notify
  // says, once, that it cannot be written or falls behind.
  void LogTo(std::unique_ptr<TTextLog> Log);
  void LogTo(const std::string& File) { LogTo(std::make_unique<TTextLog>(File)); }

  void PageShown(const TShownPage& Page);
  // Ctrl went down (a repeat of a held Ctrl is not a new press).
  void CtrlDown();
  // Another key went down, or the wait moved on with Ctrl let go: the next Ctrl is a new press.
  void CtrlUp() { CtrlHeld = false; }
  // Ctrl+C: copies the page shown when Ctrl went down. Notify says what happened.
  void CopyShown();
  // Copies the page given (CP949), as the history screen chooses it.
  void Copy(std::string_view Cp949Name, std::string_view Cp949Text, std::string_view Cp949Printed = {},
            const TTranslatedPage& Translation = {});

 private:
  TWindowSystem& Window;
  TNotify Notify;
  std::unique_ptr<TTextLog> Log;
  // The log's troubles reach Notify through the window's thread, and only while this lives.
  std::shared_ptr<TTextOut*> Self;
  const TPageEvents& Pages;
  // The page with text shown when Ctrl went down (the last one is Pages.ShownWithText()).
  TShownPage AtCtrl;
  bool CtrlHeld = false;
};
