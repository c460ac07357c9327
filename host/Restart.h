// The one request that begins a run again.
#pragma once

#include <cstdint>

// Leaves whatever runs (a wait, a fade, the script) so that the player begins the run again: at the save
// about to be loaded, or (a reload) from the script's start on to its start page. Caught by the player's
// run alone. Not a std::exception, so no handler for faults takes it.
struct TRestartRequest {
  enum class TFrom : uint8_t {
    Save,    // the run goes on from the save the reader's comforts hold
    Reload,  // the game starts afresh with the script as it is now
  };
  TFrom From = TFrom::Save;
};
