// The host unit: tables, callbacks, dialog state and the engine's creation and disposal.
#include "host/VEKMain.h"

#include "host/Commands.h"

const std::vector<std::string> HostCommandNames = {
    "debug value",
    "debug string",
    "halt program",
    "test function",
    "",
    "",
    "",
    "",
    "",
    "",
    "init display",
    "open display",
    "close display",
    "",
    "",
    "load back ground",
    "draw bitmap",
    "shade bitmap",
    "refresh back ground",
    "",
    "print",
    "set dialog clip",
    "press any key",
    "",
    "",
    "add name",
    "add dialog",
    "display dialog",
    "clear dialog",
    "",
    "intensity in",
    "intensity out",
};

const std::vector<std::string> HostConditionNames = {
    "equal to", "greater than", "less than", "greater equal", "less equal",
};

TVEK* ScriptEngine = nullptr;
TRect DialogClip;
std::string DialogName;
std::string DialogText;

int32_t HostCommand(TExcuteCommandParam& Param) {
  int32_t Result = 0;
  switch (Param.Command) {
    case cmdHaltProgram:
      HaltProgram();
      break;
    case cmdTestFunction:
      // The square keeps its low 32 bits, taken as signed.
      Result = static_cast<int32_t>(static_cast<uint32_t>(Param.Values[1]) *
                                    static_cast<uint32_t>(Param.Values[1]));
      break;
    case cmdInitDisplay:
      InitDisplay();
      break;
    case cmdOpenDisplay:
      OpenDisplay(Param);
      break;
    case cmdLoadBackGround:
      LoadBackGround(Param);
      break;
    case cmdDrawBitmap:
      DrawBitmap(Param);
      break;
    case cmdShadeBitmap:
      ShadeBitmap(Param);
      break;
    case cmdRefreshBackGround:
      RefreshBackGround();
      break;
    case cmdPrint:
      Print(Param);
      break;
    case cmdSetDialogClip:
      SetDialogClip(Param);
      break;
    case cmdPressAnyKey:
      PressAnyKey();
      break;
    case cmdAddName:
      AddName(Param);
      break;
    case cmdAddDialog:
      AddDialog(Param);
      break;
    case cmdDisplayDialog:
      DisplayDialog();
      break;
    case cmdClearDialog:
      ClearDialog();
      break;
    case cmdIntensityIn:
      IntensityIn();
      break;
    case cmdIntensityOut:
      IntensityOut();
      break;
    default:
      break;  // "debug value", "debug string", "close display" and the empty slots do nothing
  }
  return Result;
}

bool HostCondition(TExcuteCommandParam& Param) {
  const int32_t A = Param.Values[1];
  const int32_t B = Param.Values[2];
  switch (Param.Command) {
    case 0:
      return A == B;
    case 1:
      return A > B;
    case 2:
      return A < B;
    case 3:
      return A >= B;
    case 4:
      return A <= B;
    default:
      return false;
  }
}

void InitializeVEKMain() {
  ScriptEngine = TVEK::Create(HostCommand, HostCondition, HostCommandNames, HostConditionNames, false);
}

void FinalizeVEKMain() {
  if (ScriptEngine != nullptr) {
    ScriptEngine->Dispose();
    ScriptEngine = nullptr;
  }
  DialogName.clear();
  DialogText.clear();
}
