// The window unit: TBasic's image area, timer and handlers, and RunScriptFile.
#include "host/MainUnit.h"

#include "host/VEKMain.h"
#include "platform/RunTime.h"

TBasic* Basic = nullptr;

void TImage::SetWidth(int Width) {
  FWidth = Width < 0 ? 0 : Width;
  Window.SetClientSize(FWidth, FHeight);
}

void TImage::SetHeight(int Height) {
  FHeight = Height < 0 ? 0 : Height;
  Window.SetClientSize(FWidth, FHeight);
}

TBitmap& TImage::Picture() {
  if (!FPicture) {
    auto Picture = std::make_unique<TBitmap>(FWidth, FHeight);
    auto Canvas = std::make_unique<TCanvas>(*Picture);
    Canvas->OnChange = [this] { Window.Invalidate(); };
    FPicture = std::move(Picture);
    FCanvas = std::move(Canvas);
    Window.SetPicture(FPicture.get());
  }
  return *FPicture;
}

TCanvas& TImage::Canvas() {
  Picture();
  return *FCanvas;
}

void TTimer::SetEnabled(bool Enabled) {
  FEnabled = Enabled;
  if (Enabled)
    Window.StartTimer(Interval);
  else
    Window.StopTimer();
}

TBasic::TBasic(TWindowSystem& Window) : Window(Window), MainImage(Window), Timer(Window) {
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

void TBasic::FormKeyDown(uint16_t Key) {
  if (Key == 27) {
    Close();
    return;
  }
  LastInput = Key;
}

void TBasic::FormMouseDown(TMouseButton Button) {
  if (Button == TMouseButton::Left) LastInput = 1;
  if (Button == TMouseButton::Right) LastInput = 2;
}

void TBasic::TimerTimer() {
  Timer.SetEnabled(false);
  RunScriptFile("Main.Vek");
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

void RunScriptFile(const std::string& FileName) {
  ScriptEngine->LoadScript(FileName);
  ScriptEngine->ResetScript();
  while (!ScriptEngine->Halted) ScriptEngine->StepLine();
}

namespace {

TBasic& Form() {
  if (Basic == nullptr) throw TRunTimeFault("There is no window");
  return *Basic;
}

}  // namespace

void ProcessMessages() { Form().Window.ProcessMessages(); }

void WaitMessage() { Form().Window.WaitMessage(); }

void WaitForInput() {
  TBasic& Window = Form();
  Window.LastInput = 0;
  while (Window.LastInput == 0) {
    Window.Window.ProcessMessages();
    if (Window.LastInput == 0) Window.Window.WaitMessage();
  }
  Window.LastInput = 0;
}

THeadlessWindow::THeadlessWindow() : Form(Window) {
  Form.Timer.SetEnabled(false);
  Window.OnWait = [](TMemoryWindow& Memory) { Memory.PostMouse(TMouseButton::Left); };
}
