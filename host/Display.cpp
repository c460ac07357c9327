// Display and bitmap commands: sizing the image area, the text style, backgrounds, bitmaps and text; the
// debug commands and the halt.
#include "base/Faults.h"
#include "engine/Syntax.h"
#include "graphics/BitmapFile.h"
#include "host/Commands.h"
#include "host/Diagnostics.h"
#include "host/Host.h"
#include "host/MainUnit.h"
#include "host/reader/Translation.h"
#include "text/FileNames.h"

int32_t DebugValue(THost& Host, const TExcuteCommandParam& Param) {
  SayDebugValue(Host.ScriptEngine, Host.Diagnostics, Param);
  return 0;
}

int32_t DebugString(THost& Host, const TExcuteCommandParam& Param) {
  SayDebugString(Host.ScriptEngine, Host.Diagnostics, Param);
  return 0;
}

void HaltProgram(THost& Host) { Host.Halt(); }

void InitDisplay(THost& Host) {
  TCanvas& Canvas = Host.Image().Canvas();
  Canvas.Font.Color = {255, 255, 255};
  Canvas.Font.Size = 12;
  Canvas.Font.Bold = true;
  Canvas.BrushStyle = TBrushStyle::Clear;
}

void OpenDisplay(THost& Host, const TExcuteCommandParam& Param) {
  TImage& Area = Host.Image();
  Area.SetWidth(Param.Values[1]);
  Area.SetHeight(Param.Values[2]);
  // Pictures are always 32-bit here; asking for it creates one (at the new size) if none exists yet.
  Area.Picture();
  Host.DialogClip = {0, 0, Param.Values[1], Param.Values[2]};
}

void LoadBackGround(THost& Host, const TExcuteCommandParam& Param) {
  // Loaded in full before anything changes, so a bad file leaves Background and the picture as they were.
  TBitmap Loaded = LoadBitmapFile(BitmapFileName(Param.Texts[1]));
  Host.Background() = std::move(Loaded);
  Host.Image().Canvas().Draw(0, 0, Host.Background());
  Host.Printed.clear();
}

void DrawBitmap(THost& Host, const TExcuteCommandParam& Param) {
  const TBitmap Loaded = LoadBitmapFile(BitmapFileName(Param.Texts[3]));
  Host.Image().Canvas().Draw(Param.Values[1], Param.Values[2], Loaded);
}

void RefreshBackGround(THost& Host) {
  Host.Image().Canvas().Draw(0, 0, Host.Background());
  Host.Printed.clear();
}

// The text is kept for the reader's aids too, in drawing order, as much as a save holds.
void Print(THost& Host, const TExcuteCommandParam& Param) {
  TCanvas& Canvas = Host.Image().Canvas();
  TTranslationHook Translating(Host.Translation.get(), [&](TTranslation& Translation) {
    Translation.BeforePrint(Param.Values[1], Param.Values[2], Param.Texts[3]);
  });
  Canvas.TextOut(Param.Values[1], Param.Values[2], Param.Texts[3]);
  Translating.Done();
  const std::string_view Text = Trim(Param.Texts[3]);
  std::string& Printed = Host.Printed;
  if (Text.empty() || Printed.size() + 1 + Text.size() > SaveDialogLimit) return;
  if (!Printed.empty()) Printed += '\n';
  Printed += Text;
}
