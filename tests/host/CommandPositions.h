// The positions of the host commands the tests call, found in the host's table by name.
#pragma once

#include <cstdint>

#include "host/VEKMain.h"

// Looks up each command's position by its name in the host's table, so the tests hold no numbers
// of their own and a table in another order needs no change here. The names have to be spelled as
// the table spells them. TCommandTest::Call takes these values as its Command. Being inline, each
// constant is one object shared by the test files that include it.
inline const int32_t cmdDebugValue = HostCommandPosition("debug value");
inline const int32_t cmdDebugString = HostCommandPosition("debug string");
inline const int32_t cmdTestFunction = HostCommandPosition("test function");
inline const int32_t cmdInitDisplay = HostCommandPosition("init display");
inline const int32_t cmdShadeBitmap = HostCommandPosition("shade bitmap");
inline const int32_t cmdSetDialogClip = HostCommandPosition("set dialog clip");
inline const int32_t cmdPressAnyKey = HostCommandPosition("press any key");
inline const int32_t cmdAddName = HostCommandPosition("add name");
inline const int32_t cmdAddDialog = HostCommandPosition("add dialog");
inline const int32_t cmdDisplayDialog = HostCommandPosition("display dialog");
inline const int32_t cmdClearDialog = HostCommandPosition("clear dialog");
inline const int32_t cmdIntensityIn = HostCommandPosition("intensity in");
inline const int32_t cmdIntensityOut = HostCommandPosition("intensity out");
