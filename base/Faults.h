// Faults of the run-time: what ends a script run and what ends the process.
#pragma once

#include <stdexcept>
#include <string>

// A fault of the run-time inside a statement (division by zero, an unreadable bitmap...). It is not
// caught by the engine: it ends the statement and the run, and the window system shows its text.
class TRunTimeFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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
