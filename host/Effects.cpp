// Fades and shading (placeholder until the picture arrives).
#include "host/Commands.h"

void ShadeBitmap(const TExcuteCommandParam&) {}
void IntensityIn() {}
void IntensityOut() {}
