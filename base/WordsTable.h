// The catalogues of the player's words as the build writes them from po/*.po (generated WordsTable.cpp).
#pragma once

#include <cstddef>
#include <span>

// One message: its English id and the text in the catalogue's language (both UTF-8).
struct TWord {
  const char* Id;
  const char* Text;
};

// One language's messages, sorted by the bytes of their ids.
struct TCatalogue {
  const char* Language;  // the catalogue's file name: "ko" for po/ko.po
  const TWord* Words;
  size_t Count;
};

// Every catalogue the build found.
std::span<const TCatalogue> Catalogues();
