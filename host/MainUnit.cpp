// The window unit: TBasic's image area, timer and handlers, and RunScriptFile.
#include "host/MainUnit.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>

#include "base/Faults.h"
#include "host/Comforts.h"
#include "host/Computing.h"
#include "host/Pages.h"
#include "host/Screenshot.h"
#include "host/ScriptFile.h"
#include "host/VEKMain.h"
#include "platform/VirtualKeys.h"

TBasic* Basic = nullptr;

void TImage::SetWidth(int Width) {
  AreaWidth = Width < 0 ? 0 : Width;
  Window.SetClientSize(AreaWidth, AreaHeight);
}

void TImage::SetHeight(int Height) {
  AreaHeight = Height < 0 ? 0 : Height;
  Window.SetClientSize(AreaWidth, AreaHeight);
}

TBitmap& TImage::Picture() {
  if (!PictureBitmap) {
    auto Picture = std::make_unique<TBitmap>(AreaWidth, AreaHeight);
    auto Canvas = std::make_unique<TCanvas>(*Picture);
    Canvas->OnChange = [this] { Window.Invalidate(); };
    PictureBitmap = std::move(Picture);
    PictureCanvas = std::move(Canvas);
    Window.SetPicture(PictureBitmap.get());
  }
  return *PictureBitmap;
}

TBitmap TImage::Shown() const {
  if (PictureBitmap) return *PictureBitmap;
  TBitmap Area(AreaWidth, AreaHeight);
  for (int Row = 0; Row < Area.Height(); ++Row)
    std::memset(Area.ScanLine(Row), ButtonFaceGrey, static_cast<size_t>(Area.Stride()));
  return Area;
}

TFont TImage::Font() const { return PictureCanvas ? PictureCanvas->Font : TFont{}; }

TBrushStyle TImage::BrushStyle() const {
  return PictureCanvas ? PictureCanvas->BrushStyle : TBrushStyle::Solid;
}

void TImage::Restore(int Width, int Height, const TBitmap* Saved, const TFont& Font, TBrushStyle BrushStyle) {
  AreaWidth = Width < 0 ? 0 : Width;
  AreaHeight = Height < 0 ? 0 : Height;
  Window.SetClientSize(AreaWidth, AreaHeight);
  if (Saved == nullptr) {
    Window.SetPicture(nullptr);
    PictureCanvas.reset();
    PictureBitmap.reset();
    return;
  }
  // The picture object stays the one the window shows; only its size and pixels change.
  TBitmap Copy = *Saved;
  Picture() = std::move(Copy);
  PictureCanvas->Font = Font;
  PictureCanvas->BrushStyle = BrushStyle;
  Window.Invalidate();
}

void TImage::Reset() {
  Window.SetPicture(nullptr);
  PictureCanvas.reset();
  PictureBitmap.reset();
  AreaWidth = 640;
  AreaHeight = 480;
  Window.SetClientSize(AreaWidth, AreaHeight);
}

TCanvas& TImage::Canvas() {
  Picture();
  return *PictureCanvas;
}

void TTimer::SetEnabled(bool Enabled) {
  Running = Enabled;
  if (Enabled)
    Window.StartTimer(Interval);
  else
    Window.StopTimer();
}

TBasic::TBasic(TWindowSystem& Window)
    : Window(Window), MainImage(Window), Timer(Window), Comforts(std::make_unique<TComforts>(*this)) {
  Basic = this;
  Window.SetEvents(this);
  Window.SetCaption("VEK");
  Window.SetClientSize(MainImage.Width(), MainImage.Height());
  Timer.Interval = 1;
  Timer.SetEnabled(true);
}

TBasic::~TBasic() {
  Window.SetEvents(nullptr);
  Window.SetPicture(nullptr);
  if (Basic == this) Basic = nullptr;
}

void TBasic::FormKeyDown(uint16_t Key, TShiftState Shift) {
  // The player's screens take every key while they are open, Escape included.
  if (Comforts->KeyDown(Key, Shift)) return;
  if (Key == VirtualKey::Escape) {
    Close();
    return;
  }
  // The player's own keys: a script never sees them, so they work in the middle of a wait.
  if (Key == VirtualKey::F11 || (Key == VirtualKey::Enter && Shift.Alt)) {
    Window.ToggleFullScreen();
    return;
  }
  if (Key == VirtualKey::F12) {
    TakeScreenshot();
    return;
  }
  if (Key == VirtualKey::F8) {
    ReloadScript(Running);
    return;
  }
  LastInput = Key;
}

void TBasic::FormMouseDown(TMouseButton Button) {
  if (Comforts->MouseDown(Button)) return;
  if (Button == TMouseButton::Left) LastInput = 1;
  if (Button == TMouseButton::Right) LastInput = 2;
}

void TBasic::MouseWheel(int Steps) { Comforts->MouseWheel(Steps); }

void TBasic::MouseMoved(int X, int Y) { Comforts->MouseMoved(X, Y); }

void TBasic::TimerTimer() {
  Timer.SetEnabled(false);
  struct TScope {
    bool& Running;
    ~TScope() { Running = false; }
  } Scope{Running};
  Running = true;
  BeginPages();
  try {
    Comforts->Play(FindScript());
    SayIfStartPagePassed();
    if (const std::string Notice = TakeReloadNotice(true); !Notice.empty()) Comforts->Notify(Notice);
  } catch (const TReloadRequest&) {
    RestartScript();
  }
}

void TBasic::RestartScript() {
  FinalizeVEKMain();
  InitializeVEKMain();
  DialogClip = {};
  MainImage.Reset();
  Timer.SetEnabled(true);
}

void TBasic::FormCloseQuery(bool& CanClose) {
  CanClose = true;
  if (ScriptEngine != nullptr) ScriptEngine->Halted = true;
  // Unwinds whatever runs (a wait, a fade, the script) up to the program's outermost level, which
  // finalises the units and exits with this code.
  throw TProcessExit(0);
}

void TBasic::Close() {
  bool CanClose = false;
  FormCloseQuery(CanClose);
  if (CanClose) Window.Close();
}

void TBasic::TakeScreenshot() {
  try {
    const std::filesystem::path Folder = std::filesystem::current_path();
    const std::time_t Now = std::time(nullptr);
    const std::filesystem::path Saved = SaveScreenshot(MainImage.Shown(), Folder, Now);
    std::printf("vek: screenshot saved as %s\n", Saved.c_str());
    std::fflush(stdout);
  } catch (const std::exception& Fault) {
    Window.ShowError(Fault.what());
  }
}

void RunScriptFile(const std::string& FileName) {
  ScriptEngine->LoadScript(FileName);
  ScriptEngine->ResetScript();
  RunToEnd();
}

void RunToEnd() {
  // A script may compute for ever between two waits; the player still closes meanwhile.
  TComputeWatch Watch;
  try {
    while (!ScriptEngine->Halted) {
      ScriptEngine->StepLine();
      Watch.Step();
    }
  } catch (const std::exception& Fault) {
    throw TRunTimeFault(FileLineOf(*ScriptEngine) + ": " + Fault.what());
  }
}

TBasic& Form() {
  if (Basic == nullptr) throw TRunTimeFault("There is no window");
  return *Basic;
}

TImage& Image() {
  if (Basic == nullptr) throw TRunTimeFault("There is no window to draw in");
  return Basic->MainImage;
}

TBitmap& Background() {
  if (!ScriptEngine->Background) ScriptEngine->Background = std::make_unique<TBitmap>();
  return *ScriptEngine->Background;
}

const TBitmap& BackgroundOrEmpty() {
  static const TBitmap NoBackground;
  return ScriptEngine != nullptr && ScriptEngine->Background ? *ScriptEngine->Background : NoBackground;
}

void ProcessMessages() { Form().Window.ProcessMessages(); }

void WaitMessage() { Form().Window.WaitMessage(); }

void WaitForInput(TWaitKind Kind) {
  TBasic& Window = Form();
  if (PassWait()) return;
  Window.LastInput = 0;
  const TPageWait Page(*Window.Comforts, Kind);
  if (const std::string Notice = TakeReloadNotice(false); !Notice.empty()) Window.Comforts->Notify(Notice);
  bool Told = false;
  for (;;) {
    Window.Window.ProcessMessages();
    const TWaitMoment Moment{false, Kind, CurrentPage(), Window.Window.Ticks()};
    if (!Told) {
      // The first turn has presented the picture: the page is on the screen now.
      Told = true;
      TShownPage Shown{Moment.Page, Kind, {}, {}};
      if (Kind == TWaitKind::Dialog) {
        Shown.Name = DialogName;
        Shown.Text = DialogText;
      }
      Window.PageEvents.Tell(Shown);
    }
    if (Window.LastInput != 0) break;
    const TWaitVerdict Verdict = Window.WaitPolicies.Ask(Moment);
    if (Verdict == TWaitVerdict::EndNow) break;
    if (Verdict == TWaitVerdict::NoSay && Window.Comforts->WaitOver(Moment)) break;
    Window.Comforts->Sleep(Window.WaitPolicies.WakeAt(Moment));
  }
  Window.LastInput = 0;
  EndWait();
}
