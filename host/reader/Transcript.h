// The transcript: the pages a reader has read so far, in reading order, as a plain, accessible HTML file
// (names, dialog and what each page printed), for study and for screen readers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/reader/PageEvents.h"
#include "host/reader/WaitPolicy.h"

class TPlayer;

// One page of a transcript, UTF-8.
struct TTranscriptPage {
  int64_t Number = 0;
  std::string Printed;  // a line each
  std::string Name;
  std::string Text;
};

// The most pages a transcript holds: a script can loop over its read pages for ever.
inline constexpr size_t TranscriptPageLimit = 20000;

// Plays the game in Player's working folder from its start on Player's window (one that needs no reader,
// such as the memory window), turning every page read before at once: each page with text goes into the
// transcript, fades jump to their end, and the run stops at the first page not read yet, at the script's
// end or at TranscriptPageLimit pages. The window's own end (a compute limit) ends it too. Nothing the
// reader keeps is changed.
std::vector<TTranscriptPage> ReadPagesSoFar(TPlayer& Player);

// The HTML file: Title as its heading, then the pages as an ordered list; the game's words marked Korean,
// the player's own in the words' language.
std::string TranscriptHtml(const std::string& Title, const std::vector<TTranscriptPage>& Pages);
