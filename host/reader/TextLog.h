// The text log's file (`--text-log FILE`), written from a thread of its own: a pipe read slowly or not at
// all, a terminal on hold, a reader gone or a full disk never holds the window, and never ends the player.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class TTextLog {
 public:
  // What went wrong, in the player's words; called at most once for each kind of trouble (the log cannot be
  // written, the log falls behind), from the window's thread or the log's own.
  using TTrouble = std::function<void(const std::string& Message)>;

  // Opens File to append to (created if need be) without waiting: a FIFO that nobody reads yet is opened by
  // the log's thread once a reader comes. A file that cannot be opened is a TRunTimeFault with the reason.
  // At most QueueLimit bytes wait to be written.
  explicit TTextLog(std::string File, size_t QueueLimit = 1 << 20);
  // Gives what waits at most a moment (EndGrace) to be written, then ends the thread.
  ~TTextLog();
  TTextLog(const TTextLog&) = delete;
  TTextLog& operator=(const TTextLog&) = delete;

  static constexpr std::chrono::milliseconds EndGrace{300};

  // Starts the log's thread; Trouble hears of what goes wrong from now on.
  void Start(TTrouble Trouble);
  // Queues Line (with its line feed) and returns at once. A line that finds the queue full is left out;
  // once the log cannot be written, every line is.
  void Write(std::string Line);

  const std::string& File() const { return Name; }

 private:
  void Run();
  // Writes Line whole, waiting for the file as long as the log runs; false when the log is broken.
  bool WriteOut(const std::string& Line);
  // Waits until Handle takes bytes (or, with none, until a moment has passed); false once the end's grace is
  // over.
  bool AwaitRoom();
  void Broke(int Error);

  std::string Name;
  size_t QueueLimit;
  int Handle = -1;         // -1 while a FIFO awaits its reader
  int Wake[2] = {-1, -1};  // a byte in it wakes the thread to end
  std::thread Thread;
  TTrouble Trouble;

  std::mutex Lock;
  std::condition_variable Queued;
  std::deque<std::string> Lines;  // guarded by Lock, as are the three below
  size_t QueuedBytes = 0;
  bool Broken = false;
  bool ToldBehind = false;
  std::atomic<bool> Ending = false;
  std::chrono::steady_clock::time_point EndBy;  // set before Ending
};
