// Display and bitmap commands (placeholder until the window and picture arrive).
#include "host/Commands.h"
#include "host/VEKMain.h"
#include "platform/RunTime.h"

void HaltProgram() {
  ScriptEngine->Halted = true;
  throw TProcessExit(0);
}
void InitDisplay() {}
void OpenDisplay(const TExcuteCommandParam&) {}
void LoadBackGround(const TExcuteCommandParam&) {}
void DrawBitmap(const TExcuteCommandParam&) {}
void RefreshBackGround() {}
void Print(const TExcuteCommandParam&) {}
