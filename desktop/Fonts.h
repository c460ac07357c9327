// The faces that draw text: a Korean-capable face found through fontconfig, opened with SDL_ttf.
#pragma once

#include <string>

struct _TTF_Font;

// The font file of the face used for text (bold: the family's bold face, when it has one; otherwise the
// regular file, which is then drawn with a synthetic bold). Faces are looked up once: "돋움" first, then
// any installed face that covers Korean. When there is none at all, a TRunTimeFault says so.
std::string FontFile(bool Bold);

// The opened font of Points points at 96 dots per inch; cached for the process by (Points, Bold).
// Points below 1 are taken as 1 and above 500 as 500.
_TTF_Font* OpenFont(int Points, bool Bold);

// Looks the faces up on a helper thread, so that the font look-up (tens of milliseconds of fontconfig)
// overlaps the rest of the start-up; FontFile and OpenFont wait for it when they come first. Nothing else
// runs on that thread.
void LookUpFontsAhead();

// Closes every cached font (the process's end does this too).
void CloseFonts();
