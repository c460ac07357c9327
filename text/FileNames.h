// The file names that scripts give: CP949 text, written for a file system that ignores case and uses "\".
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The path of the bitmap file named by a script argument: the text with ".Bmp" appended (see FindFile).
std::string BitmapFileName(std::string_view Cp949Name);

// Whether two names are the same but for ASCII letter case, as the lookups below compare them.
bool SameIgnoringCase(std::string_view A, std::string_view B);

// The path to open for a CP949 name relative to the working directory (or absolute): LocateFile's Path.
std::string FindFile(std::string_view Cp949Name);

// How a file was matched to a script's name, from the closest to the farthest. A name's form is that of
// its farthest component.
enum class TNameForm {
  Exact,       // the name's UTF-8 spelling or its CP949 bytes, as they stand
  LetterCase,  // ignoring ASCII letter case
  Decomposed,  // its Hangul decomposed into letters (NFD), as folders copied through a Mac keep them
  Cp437,       // its CP949 bytes read as CP437 and written as UTF-8 (a zip unpacked without its code page)
  Latin1,      // its CP949 bytes read as Latin-1 or Windows-1252 and written as UTF-8
};

struct TFoundFile {
  std::string Path;
  bool Found = false;  // false: Path is the name converted, for error texts
  TNameForm Form = TNameForm::Exact;
  // Other entries that matched a component of the name as closely as the one taken (in sorted order, the
  // first few only); the one taken is the first in sorted order.
  std::vector<std::string> Others;
};

// The file for a CP949 name. The name is taken as UTF-8 when it converts cleanly, else as its raw bytes.
// When that exact path does not exist, "\" separates components too and each component is matched in its
// folder ignoring ASCII letter case; only when that finds nothing, and only inside the working directory
// (a relative name that never climbs out of it with ".."), are the folders' entries also read back as
// decomposed Hangul and as CP949 bytes that were decoded as CP437 or Latin-1. In each folder the closest
// form wins, then the first entry in sorted order. A lookup reads each folder on the way at most once for
// each of the name's two spellings.
TFoundFile LocateFile(std::string_view Cp949Name);
