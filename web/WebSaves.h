// The page's saves in the browser's storage, and its export and import of them (web/WebSaves.cpp).
#pragma once

// Writes the saves folder to the browser's storage, without waiting: after the player's saves and an import.
void StoreSaves();
