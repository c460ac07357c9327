// What the player asks of Xlib itself, under SDL's X11 driver.
#pragma once

// Installs, once and before SDL's video starts (SDL's own handler then hands errors on to it), an X error
// handler that lets pass the BadWindow of an SDL wake-up sent to a window destroyed meanwhile; any other X
// error goes to Xlib's default handler as before. Nothing without Xlib.
void LetLateWakeUpsPass();
