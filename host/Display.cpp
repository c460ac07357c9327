// Display and bitmap commands: sizing the image area, the text style, backgrounds, bitmaps and text.
#include "base/Faults.h"
#include "host/Commands.h"
#include "host/MainUnit.h"
#include "host/Pages.h"
#include "host/VEKMain.h"
#include "platform/BitmapFile.h"
#include "platform/FileNames.h"

void HaltProgram() {
  SayIfStartPagePassed();
  if (Basic != nullptr) {
    Basic->Close();  // asks FormCloseQuery, which ends the process
    return;
  }
  // Without a window nothing can close; end the same way a closing window does.
  if (ScriptEngine != nullptr) ScriptEngine->Halted = true;
  throw TProcessExit(0);
}

void InitDisplay() {
  TCanvas& Canvas = Image().Canvas();
  Canvas.Font.Color = {255, 255, 255};
  Canvas.Font.Size = 12;
  Canvas.Font.Bold = true;
  Canvas.BrushStyle = TBrushStyle::Clear;
}

void OpenDisplay(const TExcuteCommandParam& Param) {
  TImage& Area = Image();
  Area.SetWidth(Param.Values[1]);
  Area.SetHeight(Param.Values[2]);
  // Pictures are always 32-bit here; asking for it creates one (at the new size) if none exists yet.
  Area.Picture();
  DialogClip = {0, 0, Param.Values[1], Param.Values[2]};
}

void LoadBackGround(const TExcuteCommandParam& Param) {
  // Loaded in full before anything changes, so a bad file leaves Background and the picture as they were.
  TBitmap Loaded = LoadBitmapFile(BitmapFileName(Param.Texts[1]));
  Background() = std::move(Loaded);
  Image().Canvas().Draw(0, 0, Background());
}

void DrawBitmap(const TExcuteCommandParam& Param) {
  const TBitmap Loaded = LoadBitmapFile(BitmapFileName(Param.Texts[3]));
  Image().Canvas().Draw(Param.Values[1], Param.Values[2], Loaded);
}

void RefreshBackGround() { Image().Canvas().Draw(0, 0, Background()); }

void Print(const TExcuteCommandParam& Param) {
  Image().Canvas().TextOut(Param.Values[1], Param.Values[2], Param.Texts[3]);
}
