// Making what a file holds last through a crash, one way for each build: the system's fsync on the desktop
// (desktop/Storage.cpp); nothing in the page (web/WebSaves.cpp), whose browser storage is written after each
// save, and where a sync would wait for that storage, which a call from the page while the player sleeps
// must never do.
#pragma once

// Syncs the open file or folder Handle to its storage: 0 when done, -1 with errno set when not.
int SyncToStorage(int Handle);
