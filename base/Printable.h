// Outside text made safe to print on a terminal: names and texts that come from files, saves, scripts or the
// command line, never written raw where an escape could retitle the terminal or a NUL cut the line.
#pragma once

#include <string>
#include <string_view>

// Text as it can be printed: valid UTF-8 stays as it is (Korean and every other script), but control
// characters become escapes: the C0 controls and DEL as "\x1b", the C1 controls and the marks that turn
// the direction of the text as "\u0085", "\u202e"; a byte that begins no valid UTF-8 character as "\xff".
std::string Printable(std::string_view Text);
