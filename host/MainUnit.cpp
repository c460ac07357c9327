// The player's window part: TBasic's image area, timer and handlers.
#include "host/MainUnit.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>

#include "base/Faults.h"
#include "base/Printable.h"
#include "base/Words.h"
#include "host/Screenshot.h"
#include "platform/VirtualKeys.h"

// Holds the image area that is drawn in and turns the window's keys and clicks into input. TImage
// makes its bitmap and canvas together on first use and lends the bitmap to the window, so the
// window must let go of it before it is freed. TBasic offers each key and click to Owner first and
// keeps in LastInput what Owner does not take. The game starts from Idle through a timer that
// switches itself off, and closing travels as a thrown TProcessExit.
void TImage::SetWidth(int Width) {
  AreaWidth = Width < 0 ? 0 : Width;
  Window.SetClientSize(AreaWidth, AreaHeight);
}

// A bitmap that Picture() has already made keeps its own size here.
void TImage::SetHeight(int Height) {
  AreaHeight = Height < 0 ? 0 : Height;
  Window.SetClientSize(AreaWidth, AreaHeight);
}

TBitmap& TImage::Picture() {
  if (!PictureBitmap) {
    // Both are made in locals and stored together, so a failed allocation leaves neither. Moving
    // the pointers does not move the bitmap the canvas draws on.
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
  // Asking for the picture creates none: without one the result is a grey area of the current
  // size.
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
    // The order matters: the window lets go of the bitmap, then the canvas drawing on it goes,
    // then the bitmap.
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
  // Assigning the bitmap bypasses the canvas and its OnChange, so the repaint is asked for here.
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
  // Called for its effect: it makes the canvas along with the bitmap, so the pointer below is set.
  Picture();
  return *PictureCanvas;
}

TBasic::TBasic(TWindowSystem& Window, TFormOwner& Owner) : Window(Window), Owner(Owner), MainImage(Window) {
  Window.SetEvents(this);
  Window.SetCaption("VEK");
  Window.SetClientSize(MainImage.Width(), MainImage.Height());
  // Arms the timer, so that the first Idle call starts the game.
  Timer.SetEnabled(true);
}

TBasic::~TBasic() {
  Window.SetEvents(nullptr);
  Window.SetPicture(nullptr);
}

void TBasic::FormKeyDown(uint16_t Key, TShiftState Shift) {
  // The player's screens and actions first: they work in the middle of a wait, and no script sees them.
  if (Owner.Take(TInput::Key(Key, Shift))) return;
  LastInput = Key;
}

void TBasic::FormMouseDown(TMouseButton Button) {
  if (Owner.Take(TInput::Click(Button))) return;
  // Buttons share LastInput with the key codes, left as 1 and right as 2; another button leaves it
  // unchanged.
  if (Button == TMouseButton::Left) LastInput = 1;
  if (Button == TMouseButton::Right) LastInput = 2;
}

bool TBasic::Idle() {
  if (!Timer.Enabled()) return false;
  TimerTimer();
  return true;
}

void TBasic::TimerTimer() {
  // Switched off before the game runs, so that an Idle call from within it does not start it
  // again.
  Timer.SetEnabled(false);
  Owner.RunGame();
}

void TBasic::FormCloseQuery(bool& CanClose) {
  CanClose = true;
  // Must come before the throw, which leaves the function.
  Owner.Closing();
  // Unwinds whatever runs (a wait, a fade, the script) up to the program's outermost level, which
  // finalises the units and exits with this code.
  throw TProcessExit(0);
}

void TBasic::Close() {
  bool CanClose = false;
  FormCloseQuery(CanClose);
  if (CanClose) Window.Close();
}

// A failed save is shown in the window and its fault ends here, so the game goes on.
void TBasic::TakeScreenshot() {
  try {
    const std::filesystem::path Folder =
        ScreenshotFolder.empty() ? std::filesystem::current_path() : ScreenshotFolder;
    const std::time_t Now = std::time(nullptr);
    const std::filesystem::path Saved = SaveScreenshot(MainImage.Shown(), Folder, Now);
    std::fputs(Filled(Tr("vek: screenshot saved as {1}\n"), {Printable(Saved.string())}).c_str(), stdout);
    std::fflush(stdout);
  } catch (const std::exception& Fault) {
    Window.ShowFault(Fault);
  }
}
