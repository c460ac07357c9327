// `vektool render --sheet`: every page of a game on one picture, small, in reading order, each with its
// number and first words: for authors reviewing a story and for archivists cataloguing games.
#include "tools/vektool/Sheet.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Faults.h"
#include "base/Printable.h"
#include "graphics/BitmapFile.h"
#include "graphics/Canvas.h"
#include "host/Dialog.h"
#include "host/ScriptFile.h"
#include "host/VEKMain.h"
#include "text/Cp949.h"
#include "tools/vektool/Headless.h"
#include "tools/vektool/Tool.h"

namespace {

// Thrown from the wait hook once enough pages have been seen, to end the run there.
struct TEnough {};

// One page as the sheet shows it.
struct TPage {
  TBitmap Thumbnail;
  std::string Words;  // CP949
};

std::string_view TrimText(std::string_view Text) {
  while (!Text.empty() && static_cast<uint8_t>(Text.front()) <= ' ') Text.remove_prefix(1);
  while (!Text.empty() && static_cast<uint8_t>(Text.back()) <= ' ') Text.remove_suffix(1);
  return Text;
}

// The first words of the page waiting now: the speaker and the dialog when a dialog waits, else the texts
// printed since the last wait; at most SheetWordBytes of them, cut on a character's edge.
std::string PageWords(const TPlayer& Player, const std::string& Printed) {
  std::string Words(TrimText(Player.Host().DialogText));
  if (!Words.empty() && !TrimText(Player.Host().DialogName).empty())
    Words = std::string(TrimText(Player.Host().DialogName)) + ": " + Words;
  if (Words.empty()) Words = TrimText(Printed);
  if (Words.size() > SheetWordBytes) Words.resize(CutLength(Words, SheetWordBytes));
  for (char& Ch : Words)
    if (static_cast<uint8_t>(Ch) < ' ') Ch = ' ';
  return Words;
}

// Picture made to fit a ThumbnailWidth x ThumbnailHeight box, keeping its shape.
TBitmap Shrunk(const TBitmap& Picture) {
  if (Picture.Empty()) return TBitmap(1, 1);
  const double Scale = std::min(static_cast<double>(SheetThumbnailWidth) / Picture.Width(),
                                static_cast<double>(SheetThumbnailHeight) / Picture.Height());
  const int Width = std::clamp(static_cast<int>(Picture.Width() * Scale + 0.5), 1, SheetThumbnailWidth);
  const int Height = std::clamp(static_cast<int>(Picture.Height() * Scale + 0.5), 1, SheetThumbnailHeight);
  return Resampled(Picture, Width, Height);
}

void Fill(TBitmap& Target, int X, int Y, int Width, int Height, uint8_t Grey) {
  TCanvas(Target).Fill(TRect::Pinned(X, Y, int64_t{X} + Width, int64_t{Y} + Height), {Grey, Grey, Grey});
}

// Text broken into at most Count lines of Width pixels; the last one ends with "..." when text is left.
std::vector<std::string> CaptionLines(TCanvas& Canvas, std::string_view Text, int Width, size_t Count) {
  std::vector<std::string> Lines =
      WrapDialogText(Text, Width, [&Canvas](std::string_view Part) { return Canvas.TextWidth(Part); });
  if (Lines.size() <= Count) return Lines;
  Lines.resize(Count);
  std::string& Last = Lines.back();
  while (!Last.empty() && Canvas.TextWidth(Last + "...") > Width)
    Last.resize(CutLength(Last, Last.size() - 1));
  Last += "...";
  return Lines;
}

}  // namespace

TSheetLayout LayOutSheet(int64_t Pages) {
  TSheetLayout Layout;
  Layout.Shown = static_cast<int>(std::min<int64_t>(std::max<int64_t>(Pages, 0), SheetPageLimit));
  Layout.Columns = std::clamp(Layout.Shown, 1, SheetColumns);
  const int Rows = std::max(1, (Layout.Shown + SheetColumns - 1) / SheetColumns);
  Layout.CellWidth = SheetThumbnailWidth + SheetGap;
  Layout.CellHeight = SheetThumbnailHeight + SheetCaptionHeight + SheetGap;
  Layout.Width = SheetGap + Layout.Columns * Layout.CellWidth;
  Layout.Height = SheetHeaderHeight + SheetGap + Rows * Layout.CellHeight;
  return Layout;
}

int RenderSheet(const std::string& ScriptName, const std::string& Title, const std::string& OutFile,
                int64_t MaxSteps) {
  std::vector<TPage> Pages;
  int64_t Waits = 0;
  bool Cut = false;  // the run was ended at the page limit
  bool OutOfSteps = false;
  // The words of the page under way: what "print" drew since the last wait, for pages without dialog.
  std::string Printed;
  int Status = 0;
  {
    THeadlessWindow Headless(stderr);
    TPlayer& Player = Headless.Player;
    // The player's command callback, noting the printed texts on the way.
    Player.Host().ScriptEngine->OnCommand = [&Player, &Printed](TExcuteCommandParam& Param) {
      static const int32_t PrintCommand = HostCommandPosition("print");
      if (Param.Command == PrintCommand) {
        if (!Printed.empty()) Printed += ' ';
        Printed += Param.Texts[3];
      }
      return HostCommand(Player.Host(), Param);
    };
    Headless.Window.OnWait = [&](TMemoryWindow& Window) {
      ++Waits;
      if (Waits <= SheetPageLimit)
        Pages.push_back({Shrunk(Player.Form.MainImage.Shown()), PageWords(Player, Printed)});
      Printed.clear();
      if (Waits >= SheetRunLimit) throw TEnough{};
      Window.PostMouse(TMouseButton::Left);
    };
    try {
      TVEK& Engine = *Player.Host().ScriptEngine;
      Engine.LoadScript(ScriptName);
      Engine.ResetScript();
      int64_t Steps = 0;
      try {
        while (!Engine.Halted && Steps < MaxSteps) {
          Engine.StepLine();
          ++Steps;
        }
      } catch (const std::exception& Fault) {
        throw FaultAtStatement(Engine, Fault);
      }
      if (!Engine.Halted) {
        std::fprintf(stderr, "vektool render: %s\n", StepLimitMessage(MaxSteps).c_str());
        OutOfSteps = true;
      }
    } catch (const TEnough&) {
      Cut = true;
    } catch (const TProcessExit&) {
      // "halt program": the pages up to there are the game's.
    } catch (const std::exception& Fault) {
      std::fprintf(stderr, "%s\n", SaidFault(Fault, "vektool render: the run ended with a fault").c_str());
    }
  }

  const TSheetLayout Layout = LayOutSheet(Waits);
  try {
    TBitmap Sheet(Layout.Width, Layout.Height);
    Fill(Sheet, 0, 0, Sheet.Width(), Sheet.Height(), 232);
    TCanvas Canvas(Sheet);
    Canvas.BrushStyle = TBrushStyle::Clear;
    Canvas.Font = {TColor{}, 10, true};
    std::string Heading;
    if (!Utf8ToCp949(Title, Heading)) Heading = "game";
    Heading += " - " + std::to_string(Waits) + (Cut ? "+" : "") + (Waits == 1 ? " page" : " pages");
    if (Waits > Layout.Shown) Heading += ", the first " + std::to_string(Layout.Shown) + " shown";
    Canvas.TextOut(SheetGap, (SheetHeaderHeight - Canvas.TextHeight()) / 2 + SheetGap / 2,
                   CaptionLines(Canvas, Heading, Sheet.Width() - 2 * SheetGap, 1).front());
    for (size_t I = 0; I < Pages.size(); ++I) {
      const int Column = static_cast<int>(I) % SheetColumns;
      const int Row = static_cast<int>(I) / SheetColumns;
      const int X = SheetGap + Column * Layout.CellWidth;
      const int Y = SheetHeaderHeight + SheetGap + Row * Layout.CellHeight;
      Fill(Sheet, X, Y, SheetThumbnailWidth, SheetThumbnailHeight, 64);
      const TBitmap& Small = Pages[I].Thumbnail;
      Canvas.Draw(X + (SheetThumbnailWidth - Small.Width()) / 2,
                  Y + (SheetThumbnailHeight - Small.Height()) / 2, Small);
      Canvas.Font = {TColor{}, 8, true};
      const std::string Number = std::to_string(I + 1);
      Canvas.TextOut(X, Y + SheetThumbnailHeight + 2, Number);
      const int Indent = Canvas.TextWidth(Number + "  ");
      Canvas.Font = {TColor{}, 8, false};
      const std::vector<std::string> Lines =
          CaptionLines(Canvas, Pages[I].Words, SheetThumbnailWidth - Indent, SheetCaptionLines);
      for (size_t K = 0; K < Lines.size(); ++K)
        Canvas.TextOut(X + Indent,
                       Y + SheetThumbnailHeight + 2 + static_cast<int>(K) * SheetCaptionLineHeight, Lines[K]);
    }
    SavePng(Sheet, OutFile);
  } catch (const std::exception& Fault) {
    std::fprintf(stderr, "vektool render: %s\n", Printable(Fault.what()).c_str());
    Status = 1;
  }
  if (Status == 0)
    std::fprintf(
        stderr, "vektool render: %s: %lld%s page%s on a sheet of %d x %d pixels%s\n",
        Printable(OutFile).c_str(), static_cast<long long>(Waits), Cut ? "+" : "", Waits == 1 ? "" : "s",
        Layout.Width, Layout.Height,
        Waits > Layout.Shown ? (", the first " + std::to_string(Layout.Shown) + " shown").c_str() : "");
  return Status == 0 && OutOfSteps ? ExitStepLimit : Status;
}
