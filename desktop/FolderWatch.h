// Watching a folder for saved files: a thread of its own sleeps on inotify and tells of a change once the
// files have been quiet for a moment.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <thread>

class TFolderWatch {
 public:
  // Watches Folder and the folders below it (at most MaxFolders in all, hidden ones left out) for a file
  // whose name Wanted accepts being written and closed, or arriving by a rename, as editors that save
  // through a new file do. Once such a change has come and then none for QuietMilliseconds, OnChange runs
  // on the watch's own thread: a burst of writes is one change. Wanted also runs there. A folder that
  // cannot be watched is a TRunTimeFault.
  TFolderWatch(const std::string& Folder, std::function<bool(std::string_view Name)> Wanted,
               std::function<void()> OnChange, int QuietMilliseconds = 200);
  // Stops the thread; OnChange is not under way once this returns.
  ~TFolderWatch();
  TFolderWatch(const TFolderWatch&) = delete;
  TFolderWatch& operator=(const TFolderWatch&) = delete;

  static constexpr int MaxFolders = 256;

 private:
  void Watch();
  // Reads the events waiting; true when one was about a wanted file.
  bool ReadEvents();

  std::function<bool(std::string_view Name)> Wanted;
  std::function<void()> OnChange;
  int QuietMilliseconds;
  int Notify = -1;  // the inotify descriptor
  int Stop = -1;    // an eventfd: written to end the thread
  std::thread Thread;
};
