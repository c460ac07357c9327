// Dialog box commands (placeholder until the picture arrives).
#include "host/Commands.h"

void SetDialogClip(const TExcuteCommandParam&) {}
void PressAnyKey() {}
void AddName(const TExcuteCommandParam&) {}
void AddDialog(const TExcuteCommandParam&) {}
void DisplayDialog() {}
void ClearDialog() {}
