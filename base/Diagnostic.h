// One diagnostic bound to a line of a file, in the one form that editors' quickfix lists and CI read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// "FILE:LINE" of a place in a file; "FILE" alone for a Line of 0 or less (before any line is read).
std::string FileLine(std::string_view File, int32_t Line);

// "FILE:LINE: SEVERITY: MESSAGE" without a line feed ("FILE: SEVERITY: MESSAGE" for a Line of 0 or less),
// made Printable: FILE and MESSAGE come from outside. SEVERITY is "error" for what ends the run, "warning"
// or "note" for what does not.
std::string DiagnosticLine(std::string_view File, int32_t Line, std::string_view Severity,
                           std::string_view Message);
