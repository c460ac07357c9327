// Display and bitmap commands: sizing the image area, the text style, backgrounds, bitmaps and text; the
// debug commands and the halt.
#include "base/Faults.h"
#include "engine/Syntax.h"
#include "graphics/BitmapFile.h"
#include "host/Commands.h"
#include "host/Diagnostics.h"
#include "host/Player.h"
#include "host/reader/Translation.h"
#include "text/FileNames.h"

int32_t DebugValue(TPlayer& Player, const TExcuteCommandParam& Param) {
  SayDebugValue(Player.ScriptEngine, Player.Diagnostics, Param);
  return 0;
}

int32_t DebugString(TPlayer& Player, const TExcuteCommandParam& Param) {
  SayDebugString(Player.ScriptEngine, Player.Diagnostics, Param);
  return 0;
}

void HaltProgram(TPlayer& Player) {
  Player.Pages.SayIfStartPagePassed();
  Player.Close();  // asks FormCloseQuery, which ends the process
}

void InitDisplay(TPlayer& Player) {
  TCanvas& Canvas = Player.Image().Canvas();
  Canvas.Font.Color = {255, 255, 255};
  Canvas.Font.Size = 12;
  Canvas.Font.Bold = true;
  Canvas.BrushStyle = TBrushStyle::Clear;
}

void OpenDisplay(TPlayer& Player, const TExcuteCommandParam& Param) {
  TImage& Area = Player.Image();
  Area.SetWidth(Param.Values[1]);
  Area.SetHeight(Param.Values[2]);
  // Pictures are always 32-bit here; asking for it creates one (at the new size) if none exists yet.
  Area.Picture();
  Player.DialogClip = {0, 0, Param.Values[1], Param.Values[2]};
}

void LoadBackGround(TPlayer& Player, const TExcuteCommandParam& Param) {
  // Loaded in full before anything changes, so a bad file leaves Background and the picture as they were.
  TBitmap Loaded = LoadBitmapFile(BitmapFileName(Param.Texts[1]));
  Player.Background() = std::move(Loaded);
  Player.Image().Canvas().Draw(0, 0, Player.Background());
  Player.Printed.clear();
}

void DrawBitmap(TPlayer& Player, const TExcuteCommandParam& Param) {
  const TBitmap Loaded = LoadBitmapFile(BitmapFileName(Param.Texts[3]));
  Player.Image().Canvas().Draw(Param.Values[1], Param.Values[2], Loaded);
}

void RefreshBackGround(TPlayer& Player) {
  Player.Image().Canvas().Draw(0, 0, Player.Background());
  Player.Printed.clear();
}

// The text is kept for the reader's aids too, in drawing order, as much as a save holds.
void Print(TPlayer& Player, const TExcuteCommandParam& Param) {
  TCanvas& Canvas = Player.Image().Canvas();
  TTranslationHook Translating(Player.Translation.get(), [&](TTranslation& Translation) {
    Translation.BeforePrint(Param.Values[1], Param.Values[2], Param.Texts[3]);
  });
  Canvas.TextOut(Param.Values[1], Param.Values[2], Param.Texts[3]);
  Translating.Done();
  const std::string_view Text = Trim(Param.Texts[3]);
  std::string& Printed = Player.Printed;
  if (Text.empty() || Printed.size() + 1 + Text.size() > SaveDialogLimit) return;
  if (!Printed.empty()) Printed += '\n';
  Printed += Text;
}
