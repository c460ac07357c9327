// Files made to last on the desktop: the system's fsync.
#include "platform/Storage.h"

#include <unistd.h>

int SyncToStorage(int Handle) { return ::fsync(Handle); }
