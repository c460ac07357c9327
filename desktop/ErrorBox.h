// The player's error box, a process of its own: started, watched and ended by the player's window. The
// box itself is the player started again with ErrorBoxArgument (SdlWindow.h), and ends with the player.
#pragma once

#include <sys/types.h>

#include <string>

// A started box: its process, and the player's end of the pipe on the box's standard input. The box
// watches that pipe, so that it ends with the player however the player ends.
struct TErrorBoxProcess {
  pid_t Pid = -1;
  int Pipe = -1;
};

// Starts the box with Text (cut to what the box shows) in a process group of its own (the box may start
// processes of its own, which go with it). Pid -1 when it cannot be started.
TErrorBoxProcess StartErrorBox(const std::string& Text);
// Whether the box's process has ended; it is reaped then (Pid becomes -1), and its pipe closed.
bool ErrorBoxEnded(TErrorBoxProcess& Box);
// Takes the box down with everything it started, and reaps it (Pid becomes -1; a box ended already is left
// alone).
void EndErrorBox(TErrorBoxProcess& Box);
