// `vektool render --sheet`: every page of a game, small, on one picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A page is a wait for input. Each is shown in a box of the thumbnail's size (the picture kept in shape),
// SheetColumns to a row in reading order, with its number and first words in the caption below.
inline constexpr int SheetThumbnailWidth = 160;
inline constexpr int SheetThumbnailHeight = 120;
inline constexpr int SheetColumns = 6;
inline constexpr int SheetGap = 8;
inline constexpr int SheetHeaderHeight = 24;
inline constexpr int SheetCaptionLines = 2;
inline constexpr int SheetCaptionLineHeight = 14;
inline constexpr int SheetCaptionHeight = 4 + SheetCaptionLines * SheetCaptionLineHeight;
inline constexpr size_t SheetWordBytes = 200;
// The sheet's bounds: at most this many pages are drawn (a sheet of 1016 x 8032 pixels); the run goes on
// counting pages up to SheetRunLimit waits.
inline constexpr int SheetPageLimit = 300;
inline constexpr int64_t SheetRunLimit = 10000;

// The size of the sheet for a number of pages.
struct TSheetLayout {
  int Shown = 0;  // pages drawn
  int Columns = 0;
  int CellWidth = 0;
  int CellHeight = 0;
  int Width = 0;
  int Height = 0;
};
TSheetLayout LayOutSheet(int64_t Pages);

// Runs the script ScriptName of the working directory as `vektool render` does, for at most MaxSteps
// statements, and writes its contact sheet to OutFile (an absolute path), headed by Title (UTF-8). Says on
// standard error how many pages and how large; the exit status: 0 when the sheet was written, 1 when not,
// ExitStepLimit when it was but the run was stopped after MaxSteps statements.
int RenderSheet(const std::string& ScriptName, const std::string& Title, const std::string& OutFile,
                int64_t MaxSteps);
