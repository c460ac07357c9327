// The page's text to the clipboard and to the text log.
#include "host/reader/TextOut.h"

#include "base/Words.h"

namespace {

// Text (UTF-8, as the decoder makes it) as a JSON string.
void AppendJsonString(std::string& Out, std::string_view Text) {
  Out += '"';
  for (const char C : Text) {
    // A plain char may be signed, and the bytes of a Korean letter would then be negative and be
    // taken for control characters. Unsigned, they stay above 0x20 and go through unchanged.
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

std::string ClipboardText(std::string_view Cp949Name, std::string_view Cp949Text,
                          std::string_view Cp949Printed, const TTranslatedPage& Translation) {
  std::string Out;
  // The line feed goes only between parts that hold something, so a page without a name starts
  // straight with its text.
  for (const std::string& Part : {ShownText(Cp949Printed), ShownText(Cp949Name), ShownText(Cp949Text)}) {
    if (Part.empty()) continue;
    if (!Out.empty()) Out += '\n';
    Out += Part;
  }
  // The translation after a blank line, in the same order; a part it lacks stays as the original has it.
  if (Translation.Empty() || Out.empty()) return Out;
  // Out has no line feed at its end here. This one and the one put before each part below make the
  // blank line: "name", then "\n", then "\nNAME".
  Out += "\n";
  const std::string Parts[] = {Translation.Printed.empty() ? ShownText(Cp949Printed) : Translation.Printed,
                               Translation.Name.empty() ? ShownText(Cp949Name) : Translation.Name,
                               Translation.Text.empty() ? ShownText(Cp949Text) : Translation.Text};
  for (const std::string& Part : Parts)
    if (!Part.empty()) Out += "\n" + Part;
  return Out;
}

std::string TextLogLine(const TShownPage& Page) {
  std::string Line = "{\"page\": " + std::to_string(Page.Number) + ", \"name\": ";
  // Line feeds inside a text are escaped, so a page of several lines still takes a single line of
  // the log.
  AppendJsonString(Line, ShownText(Page.Name));
  Line += ", \"text\": ";
  AppendJsonString(Line, ShownText(Page.Text));
  Line += ", \"printed\": ";
  AppendJsonString(Line, ShownText(Page.Printed));
  // A translation shown beside the original, with its language; the original's is Korean.
  if (const TTranslatedPage& Translation = Page.Translation; !Translation.Empty()) {
    Line += ", \"lang\": \"ko\", \"translation\": ";
    AppendJsonString(Line, Translation.Text);
    Line += ", \"translation_name\": ";
    AppendJsonString(Line, Translation.Name);
    Line += ", \"translation_printed\": ";
    AppendJsonString(Line, Translation.Printed);
    Line += ", \"translation_lang\": ";
    AppendJsonString(Line, Translation.Language);
  }
  Line += '}';
  return Line;
}

TTextOut::TTextOut(TWindowSystem& Window, const TPageEvents& Pages, TNotify Notify)
    : Window(Window), Notify(std::move(Notify)), Self(std::make_shared<TTextOut*>(this)), Pages(Pages) {}

TTextOut::~TTextOut() {
  // Ends the log's thread first, so that it posts no more messages. Those already posted find Self
  // empty or gone and do nothing.
  Log.reset();
  *Self = nullptr;
}

void TTextOut::LogTo(std::unique_ptr<TTextLog> Opened) {
  Log = std::move(Opened);
  // The log may call this from its own thread, so it only posts the message. Whether this object
  // still lives is looked up when the window runs it. Opened must not be null.
  Log->Start([&Target = Window, Weak = std::weak_ptr<TTextOut*>(Self)](const std::string& Message) {
    Target.Post([Weak, Message] {
      if (const auto Shared = Weak.lock(); Shared && *Shared != nullptr && (*Shared)->Notify)
        (*Shared)->Notify(Message);
    });
  });
}

void TTextOut::PageShown(const TShownPage& Page) {
  // A page without text is not logged, and the page kept for Ctrl+C stays.
  if (!HasText(Page)) return;
  if (!CtrlHeld) AtCtrl = Page;
  if (Log != nullptr) Log->Write(TextLogLine(Page) + "\n");
}

void TTextOut::CtrlDown() {
  if (CtrlHeld) return;
  CtrlHeld = true;
  // A copy, since Pages goes on to later pages while Ctrl is held.
  AtCtrl = Pages.ShownWithText();
}

void TTextOut::CopyShown() {
  const TShownPage& Page = CtrlHeld ? AtCtrl : Pages.ShownWithText();
  // Pages count from 1, so 0 means that none with text has been shown.
  if (Page.Number == 0) {
    if (Notify) Notify(Tr("No dialog page to copy yet."));
    return;
  }
  Copy(Page.Name, Page.Text, Page.Printed, Page.Translation);
}

void TTextOut::Copy(std::string_view Cp949Name, std::string_view Cp949Text, std::string_view Cp949Printed,
                    const TTranslatedPage& Translation) {
  const std::string Text = ClipboardText(Cp949Name, Cp949Text, Cp949Printed, Translation);
  // Returns before the clipboard is touched, so what it held stays there.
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
