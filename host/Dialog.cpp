// Dialog box commands: the dialog area, the speaker's name, the wrapped text, the waits and the restore.
#include "host/Dialog.h"

#include <algorithm>
#include <limits>

#include "host/Commands.h"
#include "host/MainUnit.h"
#include "host/VEKMain.h"
#include "platform/RunTime.h"

namespace {

constexpr TColor NameColor{255, 230, 50};
constexpr TColor LineColor{255, 230, 255};
// The name stands this far left of the text; "clear dialog" restores that margin too.
constexpr int NameIndent = 20;
constexpr int LineSpacing = 20;

TImage& Image() {
  if (Basic == nullptr) throw TRunTimeFault("There is no window to draw in");
  return Basic->MainImage;
}

// Positions derived from the script's rectangle may leave the 32-bit range; anything that far out lies
// outside every picture, so pinning it to the range's edge draws and copies exactly the same pixels.
int32_t Pin(int64_t Value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(Value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

std::vector<std::string> WrapDialogText(std::string_view Text, int64_t Width, const TTextMeasure& Measure) {
  std::vector<std::string> Lines;
  size_t Next = 0;  // the character under test starts here; the bytes before it fit
  while (Next < Text.size()) {
    const size_t Size = static_cast<unsigned char>(Text[Next]) >= 128 ? 2 : 1;
    const size_t End = std::min(Next + Size, Text.size());  // a lead byte at the very end stands alone
    if (Measure(Text.substr(0, End)) > Width) {
      const size_t Cut = Next > 0 ? Next : End;
      Lines.emplace_back(Text.substr(0, Cut));
      Text = Text.substr(Cut, DialogRestLimit);
      Next = 0;
    } else {
      Next = End;
    }
  }
  if (!Text.empty()) Lines.emplace_back(Text);
  return Lines;
}

void SetDialogClip(const TExcuteCommandParam& Param) {
  DialogClip = {Param.Values[1], Param.Values[2], Param.Values[3], Param.Values[4]};
}

void PressAnyKey() { WaitForInput(); }

void AddName(const TExcuteCommandParam& Param) { DialogName = Param.Texts[1]; }

void AddDialog(const TExcuteCommandParam& Param) {
  DialogText += ' ';
  DialogText += Param.Texts[1];
}

void DisplayDialog() {
  TImage& Area = Image();
  TCanvas& Canvas = Area.Canvas();
  const TRect Clip = DialogClip;
  if (!DialogName.empty()) {
    Canvas.Font.Color = NameColor;
    Canvas.TextOut(Pin(int64_t{Clip.Left} - NameIndent), Clip.Top, DialogName);
  }
  const std::vector<std::string> Lines =
      WrapDialogText(DialogText, int64_t{Clip.Right} - Clip.Left,
                     [&Canvas](std::string_view Line) { return Canvas.TextWidth(Line); });
  Canvas.Font.Color = LineColor;
  const int64_t PictureHeight = Area.Picture().Height();
  for (size_t K = 1; K <= Lines.size(); ++K) {
    const int64_t Y = Clip.Top + LineSpacing * static_cast<int64_t>(K);
    // Lines below the picture would draw nothing; rendering them all could take long for a huge text.
    if (Y >= PictureHeight) break;
    Canvas.TextOut(Clip.Left, Pin(Y), Lines[K - 1]);
  }
  WaitForInput(TWaitKind::Dialog);
  DialogName.clear();
  DialogText.clear();
}

void ClearDialog() {
  static const TBitmap NoBackground;
  const TBitmap& Source =
      ScriptEngine != nullptr && ScriptEngine->Background ? *ScriptEngine->Background : NoBackground;
  TImage& Area = Image();
  TCanvas& Canvas = Area.Canvas();
  // Cut to the picture first: nothing outside it is copied anyway, and the cut keeps every coordinate the
  // copy works with small. The copy itself keeps to the part that Background holds.
  const int64_t Width = Area.Picture().Width();
  const int64_t Height = Area.Picture().Height();
  const auto Cut = [](int64_t Value, int64_t Limit) {
    return static_cast<int32_t>(std::clamp<int64_t>(Value, 0, Limit));
  };
  const TRect Restore{Cut(int64_t{DialogClip.Left} - NameIndent, Width), Cut(DialogClip.Top, Height),
                      Cut(DialogClip.Right, Width), Cut(DialogClip.Bottom, Height)};
  Canvas.CopyRect(Restore, Source, Restore);
}
