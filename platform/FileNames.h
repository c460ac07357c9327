// The file names that scripts give: CP949 text, written for a file system that ignores case and uses "\".
#pragma once

#include <string>
#include <string_view>

// The path of the bitmap file named by a script argument: the text with ".Bmp" appended (see FindFile).
std::string BitmapFileName(std::string_view Cp949Name);

// The path to open for a CP949 name relative to the working directory (or absolute). The name is taken
// as UTF-8 when it converts cleanly, else as its raw bytes. When that exact path does not exist, "\"
// separates components too and each component is matched in its folder ignoring ASCII letter case (an
// exact match wins, else the first in sorted order). When nothing matches, the converted name itself.
std::string FindFile(std::string_view Cp949Name);
