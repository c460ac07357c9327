// What each page of a game reads and draws first, in reading order, from a run without a window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One page (what comes before the first wait for input, then what each wait leads to): what it needs that
// no page before it needed.
struct TPageNeeds {
  std::vector<std::string> Files;  // relative to the game's folder, "/"-separated, as the player found them
  std::string Regular, Bold;       // characters first drawn on it (UTF-8), in the regular and bold face
};

struct TReadingPages {
  std::vector<TPageNeeds> Pages;  // at least one
  bool Ended = false;             // the run reached the script's end (or "halt program")
};

// Runs ScriptName from the current folder as the player does, every wait for input ended by a left click,
// for at most MaxSteps steps (TStepBudget) and 10000 pages; why a run did not end is said on standard
// error with Prefix.
TReadingPages ReadPages(const std::string& ScriptName, int64_t MaxSteps, const char* Prefix);

// The pages as the JSON array the page reads: [{"Files": [...], "Text": [{"Text": "...", "Bold": b}]}],
// safe inside a <script> element (JsonString).
std::string PagesJson(const std::vector<TPageNeeds>& Pages);
