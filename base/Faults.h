// Faults of the run-time: what ends a script run and what ends the process.
#pragma once

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "base/Diagnostic.h"
#include "base/Printable.h"

// A fault of the run-time inside a statement (division by zero, an unreadable bitmap...). It is not
// caught by the engine: it ends the statement and the run, and the window system shows its text.
class TRunTimeFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A run-time fault at a line of a script file: its text (what the error box shows) is "FILE:LINE: MESSAGE",
// and standard error gets it as DiagnosticLine(File, Line, "error", Message).
class TPlacedFault : public TRunTimeFault {
 public:
  TPlacedFault(std::string File, int32_t Line, std::string Message)
      : TRunTimeFault(FileLine(File, Line) + ": " + Message),
        File(std::move(File)),
        Line(Line),
        Message(std::move(Message)) {}
  std::string File;
  int32_t Line;
  std::string Message;
};

// The line standard error gets for Fault, Printable: DiagnosticLine(File, Line, "error", Message) for a
// placed fault, "PREFIX: TEXT" for any other.
inline std::string SaidFault(const std::exception& Fault, std::string_view Prefix) {
  if (const auto* Placed = dynamic_cast<const TPlacedFault*>(&Fault))
    return DiagnosticLine(Placed->File, Placed->Line, "error", Placed->Message);
  return Printable(std::string(Prefix) + ": " + Fault.what());
}

// Integer division or remainder by zero.
class TDivByZero : public TRunTimeFault {
 public:
  TDivByZero() : TRunTimeFault("Division by zero") {}
};

// Integer division or remainder of -2147483648 by -1.
class TIntOverflow : public TRunTimeFault {
 public:
  TIntOverflow() : TRunTimeFault("Integer overflow") {}
};

// Ends the process at once with an exit code. Thrown where the window closes (also from inside a waiting
// or animating command) and caught only at the outermost level, which finalises the units and exits.
// Deliberately not a std::exception, so that no handler for faults swallows it.
class TProcessExit {
 public:
  explicit TProcessExit(int Code) : Code(Code) {}
  int Code;
};
