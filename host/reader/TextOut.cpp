// The page's text to the clipboard and to the text log.
#include "host/reader/TextOut.h"

#include "base/Words.h"

namespace {

// Text (UTF-8, as the decoder makes it) as a JSON string.
void AppendJsonString(std::string& Out, std::string_view Text) {
  Out += '"';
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

std::string ClipboardText(std::string_view Cp949Name, std::string_view Cp949Text,
                          std::string_view Cp949Printed) {
  std::string Out;
  for (const std::string& Part : {ShownText(Cp949Printed), ShownText(Cp949Name), ShownText(Cp949Text)}) {
    if (Part.empty()) continue;
    if (!Out.empty()) Out += '\n';
    Out += Part;
  }
  return Out;
}

std::string TextLogLine(const TShownPage& Page) {
  std::string Line = "{\"page\": " + std::to_string(Page.Number) + ", \"name\": ";
  AppendJsonString(Line, ShownText(Page.Name));
  Line += ", \"text\": ";
  AppendJsonString(Line, ShownText(Page.Text));
  Line += ", \"printed\": ";
  AppendJsonString(Line, ShownText(Page.Printed));
  Line += '}';
  return Line;
}

bool HasText(const TShownPage& Page) {
  return Page.Kind == TWaitKind::Dialog || !ShownText(Page.Printed).empty();
}

TTextOut::TTextOut(TWindowSystem& Window, TNotify Notify)
    : Window(Window), Notify(std::move(Notify)), Self(std::make_shared<TTextOut*>(this)) {}

TTextOut::~TTextOut() {
  Log.reset();
  *Self = nullptr;
}

void TTextOut::LogTo(std::unique_ptr<TTextLog> Opened) {
  Log = std::move(Opened);
  Log->Start([&Target = Window, Weak = std::weak_ptr<TTextOut*>(Self)](const std::string& Message) {
    Target.Post([Weak, Message] {
      if (const auto Shared = Weak.lock(); Shared && *Shared != nullptr && (*Shared)->Notify)
        (*Shared)->Notify(Message);
    });
  });
}

void TTextOut::PageShown(const TShownPage& Page) {
  if (!HasText(Page)) return;
  Last = Page;
  if (!CtrlHeld) AtCtrl = Page;
  if (Log != nullptr) Log->Write(TextLogLine(Page) + "\n");
}

void TTextOut::CtrlDown() {
  if (CtrlHeld) return;
  CtrlHeld = true;
  AtCtrl = Last;
}

void TTextOut::CopyShown() {
  const TShownPage& Page = CtrlHeld ? AtCtrl : Last;
  if (Page.Number == 0) {
    if (Notify) Notify(Tr("No dialog page to copy yet."));
    return;
  }
  Copy(Page.Name, Page.Text, Page.Printed);
}

void TTextOut::Copy(std::string_view Cp949Name, std::string_view Cp949Text, std::string_view Cp949Printed) {
  const std::string Text = ClipboardText(Cp949Name, Cp949Text, Cp949Printed);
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
