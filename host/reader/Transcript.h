// The transcript: the pages a reader has read so far, in reading order, as a plain, accessible HTML file
// (names, dialog and what each page printed), for study and for screen readers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/reader/PageEvents.h"
#include "host/reader/WaitPolicy.h"

// One page of a transcript, UTF-8.
struct TTranscriptPage {
  int64_t Number = 0;
  std::string Printed;  // a line each
  std::string Name;
  std::string Text;
};

// The most pages a transcript holds: a script can loop over its read pages for ever.
inline constexpr size_t TranscriptPageLimit = 20000;

// The HTML file: Title as its heading, then the pages as an ordered list; the game's words marked Korean,
// the player's own in the words' language.
std::string TranscriptHtml(const std::string& Title, const std::vector<TTranscriptPage>& Pages);
