// The page's window system. The page queues keys, clicks and close requests; waiting hands control back to
// the browser (Asyncify) until one arrives, and each repaint waits for the browser's next frame.
#include "web/WebWindow.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "WebEvents.h"  // how the page packs events, made from page/events.js
#include "platform/WindowBase.h"

namespace {

constexpr uint32_t EscapeKey = 27;
// While a script computes, the browser gets control back at least this often (milliseconds).
constexpr double YieldInterval = 50;

}  // namespace

// clang-format off
EM_JS(int, VekNextEvent, (), { return Module.Page.nextEvent(); });
EM_ASYNC_JS(void, VekWaitEvent, (int Milliseconds), { await Module.Page.waitEvent(Milliseconds); });
EM_ASYNC_JS(void, VekNextFrame, (), { await Module.Page.nextFrame(); });
// Hands control to the browser for one turn of its event loop (a message, which no timer clamping or
// background-tab throttling delays), so that it handles input and stays responsive.
EM_ASYNC_JS(void, VekYield, (), {
  await new Promise((Resolve) => {
    const Channel = new MessageChannel();
    Channel.port1.onmessage = () => { Channel.port1.close(); Resolve(); };
    Channel.port2.postMessage(0);
  });
});
EM_JS(void, VekSetClientSize, (int Width, int Height), { Module.Page.setClientSize(Width, Height); });
EM_JS(void, VekToggleFullScreen, (), { Module.Page.toggleFullScreen(); });
EM_JS(void, VekPresent, (const uint8_t* Pixels, int Width, int Height), {
  Module.Page.present(HEAPU8.subarray(Pixels, Pixels + Width * Height * 4), Width, Height);
});
EM_JS(int, VekOpenMenu, (), { return Module.Page.openMenu && Module.Page.openMenu() ? 1 : 0; });
EM_JS(void, VekScreenLook, (int Large, int HighContrast), {
  if (Module.Page && Module.Page.screenLook) Module.Page.screenLook(Large !== 0, HighContrast !== 0);
});
EM_JS(void, VekSwitches, (int Auto, int SkipUnread), {
  if (Module.Page && Module.Page.switchesShown) Module.Page.switchesShown(Auto !== 0, SkipUnread !== 0);
});
EM_JS(void, VekShowError, (const char* Text), { Module.Page.showError(UTF8ToString(Text)); });
EM_JS(void, VekCloseError, (), { Module.Page.closeError(); });
// Whether the page can put text on the clipboard; it does so while the key or click that asked is handled.
EM_JS(int, VekCopyText, (const char* Text), { return Module.Page.copyText(UTF8ToString(Text)) ? 1 : 0; });
// clang-format on

namespace {

class TWebWindow : public TWindowBase {
 public:
  TWebWindow() { VekSetClientSize(ClientWidth, ClientHeight); }

  void SetCaption(const std::string&) override {}

  void SetClientSize(int Width, int Height) override {
    TWindowBase::SetClientSize(Width, Height);
    VekSetClientSize(ClientWidth, ClientHeight);
  }

  void ToggleFullScreen() override { VekToggleFullScreen(); }

  bool EndRequested() override {
    if (Closed) return false;
    // The page has one thread, which a computing script holds: the tab would freeze, and no key or
    // close request would ever arrive.
    if (emscripten_get_now() - LastYield >= YieldInterval) {
      VekYield();
      LastYield = emscripten_get_now();
    }
    // What the page queued is taken over in its order, not handled: keys and clicks wait for the next
    // wait as ever.
    for (int Event = VekNextEvent(); Event != 0; Event = VekNextEvent())
      Taken.push_back(static_cast<uint32_t>(Event));
    for (const uint32_t Event : Taken) {
      const uint32_t Kind = (Event >> EventKindShift) & EventKindMask;
      const uint32_t Code = Event & ((1u << EventCodeBits) - 1);
      if (Kind == evClose || (Kind == evKeyDown && Code == EscapeKey)) return true;
    }
    return false;
  }

  uint64_t Ticks() const override { return static_cast<uint64_t>(emscripten_get_now()); }

  bool OpenMenu() override { return VekOpenMenu() != 0; }
  bool InBrowser() const override { return true; }
  void ShowScreenLook(bool Large, bool HighContrast) override {
    VekScreenLook(Large ? 1 : 0, HighContrast ? 1 : 0);
  }
  void ShowSwitches(bool Auto, bool SkipUnread) override { VekSwitches(Auto ? 1 : 0, SkipUnread ? 1 : 0); }

  TShiftState Modifiers() const override { return Held; }

  bool PadHeld(TPadButton Button) const override {
    return (HeldPad & (1u << static_cast<unsigned>(Button))) != 0;
  }

  bool SetClipboardText(const std::string& Text) override { return VekCopyText(Text.c_str()) != 0; }

  void ShowError(const std::string& Text, const std::string&) override {
    // What the run drew up to the fault stays behind the box.
    if (!Closed && Dirty) {
      Dirty = false;
      Send();
    }
    VekShowError(Text.c_str());
  }

  void CloseError() override { VekCloseError(); }

 private:
  void HandleEvents() override {
    for (uint32_t Event = NextEvent(); !Closed && Event != 0; Event = Closed ? 0 : NextEvent())
      Dispatch(Event);
  }

  // Events taken over while the script computed are pending already: the waits return at once.
  bool EventsPending() const override { return !Taken.empty(); }

  // Hands control to the browser until an event arrives or the time is up (-1: no limit).
  void Sleep(int Milliseconds) override {
    VekWaitEvent(Milliseconds);
    LastYield = emscripten_get_now();
  }

  // The first picture goes to the page at once, with the window's colour where there is none yet.
  void Show() override {
    Dirty = false;
    Send();
  }

  // One picture a frame of the display: fades are paced by it, and the browser shows each.
  void Present() override {
    Send();
    VekNextFrame();
    LastYield = emscripten_get_now();
  }

  // The next event: first those taken over while the script computed, then the page's queue; 0 for none.
  uint32_t NextEvent() {
    if (Taken.empty()) return static_cast<uint32_t>(VekNextEvent());
    const uint32_t Event = Taken.front();
    Taken.pop_front();
    return Event;
  }

  void Dispatch(uint32_t Event) {
    const uint32_t Kind = (Event >> EventKindShift) & EventKindMask;
    const uint16_t Code = static_cast<uint16_t>(Event & ((1u << EventCodeBits) - 1));
    const TShiftState Shift{(Event & (1u << EventShift)) != 0, (Event & (1u << EventCtrl)) != 0,
                            (Event & (1u << EventAlt)) != 0};
    const bool Repeat = (Event & (1u << EventRepeat)) != 0;
    if (Kind == evKeyDown || Kind == evKeyUp) Held = Shift;
    switch (Kind) {
      case evKeyDown:
        if (Code != 0) DispatchKeyDown(Code, Shift, Repeat);
        break;
      case evKeyUp:
        DispatchKeyUp(Code);
        break;
      case evKeyTaken:
        KeyTaken();  // the page's own key (Ctrl+C, Alt+Enter): a chord with the key held, no key of the game's
        break;
      case evMouse:
        OtherInputDown();
        if (Events != nullptr && Code >= 1 && Code <= 3) Events->MouseDown(static_cast<TMouseButton>(Code));
        break;
      case evClose:
        if (Events != nullptr) Events->CloseRequested();
        break;
      case evPointer:
        if (Events != nullptr) {
          const uint32_t Mask = (1u << EventPointerBits) - 1;
          Events->MouseMoved(static_cast<int>(Event & Mask),
                             static_cast<int>((Event >> EventPointerBits) & Mask));
        }
        break;
      case evWheel:
        if (Events != nullptr && Code != 0) Events->MouseWheel(static_cast<int16_t>(Code));
        break;
      case evBlur:
        Held = {};
        HeldPad = 0;
        KeyboardLost();  // the releases of held keys never come to a page that lost the keyboard
        break;
      case evAction:
      case evActionOff:
        if (Events != nullptr) Events->ActionRequested(Code, Kind == evAction);
        break;
      case evPadDown:
      case evPadUp:
        if (Code == 0 || Code > static_cast<uint16_t>(TPadButton::Right)) break;
        if (Kind == evPadDown)
          HeldPad |= 1u << Code;
        else
          HeldPad &= ~(1u << Code);
        if (Events != nullptr) Events->PadButton(static_cast<TPadButton>(Code), Kind == evPadDown);
        break;
      default:
        break;
    }
  }

  // Hands the visible part of the picture to the page as RGBA; the page fills the rest of the client area
  // with the window's colour.
  void Send() {
    const TBitmap* Picture = ShownPicture;
    int Width = 0;
    int Height = 0;
    if (Picture != nullptr && !Picture->Empty()) {
      Width = std::min(Picture->Width(), ClientWidth);
      Height = std::min(Picture->Height(), ClientHeight);
    }
    Frame.resize(static_cast<size_t>(Width) * Height * 4);
    for (int Row = 0; Row < Height; ++Row) {
      const uint8_t* From = Picture->ScanLine(Row);
      uint8_t* To = Frame.data() + static_cast<size_t>(Row) * Width * 4;
      for (int X = 0; X < Width; ++X, From += 4, To += 4) {
        To[0] = From[2];
        To[1] = From[1];
        To[2] = From[0];
        To[3] = 255;
      }
    }
    if (ShownOverlay != nullptr && !ShownOverlay->Empty()) {
      AddOverlay(Width, Height);
      Width = ClientWidth;
      Height = ClientHeight;
    }
    VekPresent(Frame.data(), Width, Height);
  }

  // Widens the frame from the picture's Width x Height to the whole client area (the rest in the window's
  // colour) and blends the player's overlay over it, stretched to the client area by its nearest pixels.
  void AddOverlay(int Width, int Height) {
    const TBitmap* Overlay = ShownOverlay;
    std::vector<uint8_t> Whole(static_cast<size_t>(ClientWidth) * ClientHeight * 4, ButtonFaceGrey);
    for (int Row = 0; Row < Height; ++Row)
      std::memcpy(Whole.data() + static_cast<size_t>(Row) * ClientWidth * 4,
                  Frame.data() + static_cast<size_t>(Row) * Width * 4, static_cast<size_t>(Width) * 4);
    for (int Y = 0; Y < ClientHeight; ++Y) {
      const uint8_t* From =
          Overlay->ScanLine(static_cast<int>(static_cast<int64_t>(Y) * Overlay->Height() / ClientHeight));
      uint8_t* To = Whole.data() + static_cast<size_t>(Y) * ClientWidth * 4;
      for (int X = 0; X < ClientWidth; ++X, To += 4) {
        const uint8_t* Pixel = From + static_cast<int64_t>(X) * Overlay->Width() / ClientWidth * 4;
        const unsigned Alpha = Pixel[3];
        for (int Channel = 0; Channel < 3; ++Channel)
          To[Channel] =
              static_cast<uint8_t>((Pixel[2 - Channel] * Alpha + To[Channel] * (255 - Alpha) + 127) / 255);
        To[3] = 255;
      }
    }
    Frame.swap(Whole);
  }

  std::vector<uint8_t> Frame;
  TShiftState Held;
  uint32_t HeldPad = 0;  // a bit for each game controller button held, by its number
  double LastYield = 0;  // when the browser last had control
  std::deque<uint32_t> Taken;
};

}  // namespace

std::unique_ptr<TWindowSystem> CreateWebWindowSystem() { return std::make_unique<TWebWindow>(); }
