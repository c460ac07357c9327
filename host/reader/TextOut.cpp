// The page's text to the clipboard and to the text log.
#include "host/reader/TextOut.h"

#include <cerrno>
#include <cstring>

#include "base/Faults.h"
#include "base/Words.h"

namespace {

// Text (UTF-8, as the decoder makes it) as a JSON string.
void AppendJsonString(std::string& Out, std::string_view Text) {
  Out += '"';
  // Bytes of 0x80 and above fall to the default case and pass unchanged, which keeps UTF-8
  // characters whole.
  for (const char C : Text) {
    const auto Byte = static_cast<unsigned char>(C);
    switch (C) {
      case '"':
        Out += "\\\"";
        break;
      case '\\':
        Out += "\\\\";
        break;
      case '\n':
        Out += "\\n";
        break;
      case '\r':
        Out += "\\r";
        break;
      case '\t':
        Out += "\\t";
        break;
      default:
        if (Byte < 0x20) {
          static constexpr char Hex[] = "0123456789abcdef";
          Out += "\\u00";
          Out += Hex[Byte >> 4];
          Out += Hex[Byte & 15];
        } else {
          Out += C;
        }
    }
  }
  Out += '"';
}

}  // namespace

std::string ClipboardText(std::string_view Cp949Name, std::string_view Cp949Text) {
  const std::string Name = ShownText(Cp949Name);
  const std::string Text = ShownText(Cp949Text);
  // The line feed goes in only between two texts that are both there.
  return Name.empty() ? Text : Text.empty() ? Name : Name + "\n" + Text;
}

std::string TextLogLine(const TShownPage& Page) {
  std::string Line = "{\"page\": " + std::to_string(Page.Number) + ", \"name\": ";
  AppendJsonString(Line, ShownText(Page.Name));
  Line += ", \"text\": ";
  AppendJsonString(Line, ShownText(Page.Text));
  Line += '}';
  return Line;
}

TTextOut::~TTextOut() {
  if (Log != nullptr) std::fclose(Log);
}

std::FILE* TTextOut::OpenLog(const std::string& File) {
  // Opened in append mode, so the lines of earlier runs stay.
  std::FILE* Opened = std::fopen(File.c_str(), "ab");
  if (Opened == nullptr)
    throw TRunTimeFault(Filled(Tr("cannot open the text log \"{1}\": {2}"), {File, std::strerror(errno)}));
  return Opened;
}

// Takes over Opened and closes the log before it; clearing LogFailed lets a new log be written
// after an old one failed.
void TTextOut::LogTo(std::FILE* Opened, const std::string& File) {
  if (Log != nullptr) std::fclose(Log);
  Log = Opened;
  LogName = File;
  LogFailed = false;
}

void TTextOut::PageShown(const TShownPage& Page) {
  // Other waits leave Last alone, so a copy made on one still gets the dialog page before it.
  if (Page.Kind != TWaitKind::Dialog) return;
  Last = Page;
  // While Ctrl is held AtCtrl stays frozen, and pages passed by skip change only Last.
  if (!CtrlHeld) AtCtrl = Page;
  if (Log == nullptr || LogFailed) return;
  const std::string Line = TextLogLine(Page) + "\n";
  // Each line whole at once, so that a tool reading the file as it grows never sees half a page.
  if (std::fwrite(Line.data(), 1, Line.size(), Log) != Line.size() || std::fflush(Log) != 0) {
    // Ends logging to this file, so the reader is told once and not at every page.
    LogFailed = true;
    if (Notify)
      Notify(Filled(Tr("The text log \"{1}\" cannot be written: {2}"), {LogName, std::strerror(errno)}));
  }
}

void TTextOut::CtrlDown() {
  // A key repeat must not take AtCtrl on to a page skip has reached since.
  if (CtrlHeld) return;
  CtrlHeld = true;
  AtCtrl = Last;
}

void TTextOut::CopyShown() {
  const TShownPage& Page = CtrlHeld ? AtCtrl : Last;
  // Pages count from 1, so 0 means that no dialog page has been stored.
  if (Page.Number == 0) {
    if (Notify) Notify(Tr("No dialog page to copy yet."));
    return;
  }
  Copy(Page.Name, Page.Text);
}

void TTextOut::Copy(std::string_view Cp949Name, std::string_view Cp949Text) {
  const std::string Text = ClipboardText(Cp949Name, Cp949Text);
  // Returns before the clipboard is touched, which keeps what it held.
  if (Text.empty()) {
    if (Notify) Notify(Tr("The page has no text to copy."));
    return;
  }
  if (!Window.SetClipboardText(Text)) {
    if (Notify) Notify(Tr("The page could not be put on the clipboard."));
    return;
  }
  if (Notify) Notify(Tr("The page's text is on the clipboard (Ctrl+C)."));
}
