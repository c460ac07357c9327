// Dialog box commands: the dialog area, the speaker's name, the wrapped text, the waits and the restore.
#include <string>
#include <vector>

#include "base/Faults.h"
#include "host/Commands.h"
#include "host/Dialog.h"
#include "host/Host.h"
#include "host/MainUnit.h"
#include "host/reader/Translation.h"

namespace {

using namespace DialogLook;

}  // namespace

void SetDialogClip(THost& Host, const TExcuteCommandParam& Param) {
  Host.DialogClip = {Param.Values[1], Param.Values[2], Param.Values[3], Param.Values[4]};
}

void PressAnyKey(THost& Host) { Host.WaitForInput(); }

void AddName(THost& Host, const TExcuteCommandParam& Param) { Host.DialogName = Param.Texts[1]; }

void AddDialog(THost& Host, const TExcuteCommandParam& Param) {
  Host.DialogText += ' ';
  Host.DialogText += Param.Texts[1];
}

void DisplayDialog(THost& Host) {
  std::string& DialogName = Host.DialogName;
  std::string& DialogText = Host.DialogText;
  TImage& Area = Host.Image();
  TCanvas& Canvas = Area.Canvas();
  const TRect Clip = Host.DialogClip;
  const std::vector<std::string> Lines =
      WrapDialogText(DialogText, int64_t{Clip.Right} - Clip.Left,
                     [&Canvas](std::string_view Line) { return Canvas.TextWidth(Line); });
  TTranslationHook Translating(Host.Translation.get(), [&](TTranslation& Translation) {
    Translation.BeforeDialog(Clip, DialogName, DialogText, Lines);
  });
  if (!DialogName.empty()) {
    Canvas.Font.Color = NameColor;
    Canvas.TextOut(TRect::Pin(int64_t{Clip.Left} - NameIndent), Clip.Top, DialogName);
  }
  Canvas.Font.Color = LineColor;
  const int64_t PictureHeight = Area.Picture().Height();
  for (size_t K = 1; K <= Lines.size(); ++K) {
    const int64_t Y = Clip.Top + LineSpacing * static_cast<int64_t>(K);
    // Lines below the picture would draw nothing; rendering them all could take long for a huge text.
    if (Y >= PictureHeight) break;
    Canvas.TextOut(Clip.Left, TRect::Pin(Y), Lines[K - 1]);
  }
  Translating.Done();
  Host.WaitForInput(TWaitKind::Dialog);
  DialogName.clear();
  DialogText.clear();
}

void ClearDialog(THost& Host) {
  const TBitmap& Source = Host.BackgroundOrEmpty();
  const TRect& DialogClip = Host.DialogClip;
  TImage& Area = Host.Image();
  TCanvas& Canvas = Area.Canvas();
  // Cut to the picture first: nothing outside it is copied anyway, and the cut keeps every coordinate the
  // copy works with small. The copy itself keeps to the part that Background holds.
  const TRect Restore = TRect::Pinned(int64_t{DialogClip.Left} - NameIndent, DialogClip.Top, DialogClip.Right,
                                      DialogClip.Bottom)
                            .Intersected(Area.Picture().Rect());
  Canvas.CopyRect(Restore, Source, Restore);
}
