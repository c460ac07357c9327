// Watching a folder for saved files, on inotify: the thread blocks in poll until the kernel reports a
// change, so a folder nobody writes to costs no wake-up at all.
#include "desktop/FolderWatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "base/Faults.h"

namespace {

// The constructor registers the inotify watches and starts one thread. That thread, in Watch,
// polls the inotify descriptor together with an eventfd, has ReadEvents drain and filter what
// came, and calls OnChange once the quiet time has run out. The destructor writes to the eventfd
// to wake the thread.
constexpr uint32_t Changes = IN_CLOSE_WRITE | IN_MOVED_TO;

}  // namespace

TFolderWatch::TFolderWatch(const std::string& Folder, std::function<bool(std::string_view Name)> Wanted,
                           std::function<void()> OnChange, int QuietMilliseconds)
    : Wanted(std::move(Wanted)), OnChange(std::move(OnChange)), QuietMilliseconds(QuietMilliseconds) {
  // Non-blocking, since ReadEvents reads until the queue is empty and would otherwise hang there,
  // deaf to Stop.
  Notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (Notify < 0) throw TRunTimeFault(std::string("Cannot watch for changes: ") + std::strerror(errno));
  Stop = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (Stop < 0 || inotify_add_watch(Notify, Folder.c_str(), Changes | IN_ONLYDIR) < 0) {
    // Copied first, as close may change errno.
    const std::string Reason = std::strerror(errno);
    close(Notify);
    if (Stop >= 0) close(Stop);
    throw TRunTimeFault("Cannot watch the folder \"" + Folder + "\" for changes: " + Reason);
  }
  // The folders below, as far as they can be read: bitmaps may live in them.
  int Folders = 1;
  std::error_code Failure;
  namespace fs = std::filesystem;
  for (fs::recursive_directory_iterator It(Folder, fs::directory_options::skip_permission_denied, Failure),
       End;
       !Failure && It != End && Folders < MaxFolders; It.increment(Failure)) {
    // is_directory follows links, so a linked folder needs the second test to be left out.
    if (!It->is_directory(Failure) || It->is_symlink(Failure)) continue;
    if (It->path().filename().string().starts_with(".")) {
      // Skipping the entry alone would still let the walk go down into it.
      It.disable_recursion_pending();
      continue;
    }
    if (inotify_add_watch(Notify, It->path().c_str(), Changes | IN_ONLYDIR) >= 0) ++Folders;
  }
  // Started last: the thread finds both descriptors ready, and a throw above leaves no thread to
  // join.
  Thread = std::thread([this] { Watch(); });
}

TFolderWatch::~TFolderWatch() {
  const uint64_t One = 1;
  while (write(Stop, &One, sizeof One) < 0 && errno == EINTR) {
  }
  // The thread may still be using both descriptors until it is joined, so they are closed after.
  Thread.join();
  close(Notify);
  close(Stop);
}

bool TFolderWatch::ReadEvents() {
  bool Seen = false;
  alignas(inotify_event) char Buffer[16384];
  for (;;) {
    const ssize_t Read = read(Notify, Buffer, sizeof Buffer);
    if (Read <= 0) return Seen;
    for (ssize_t At = 0; At + static_cast<ssize_t>(sizeof(inotify_event)) <= Read;) {
      const auto* Event = reinterpret_cast<const inotify_event*>(Buffer + At);
      // A lost event may have been a wanted one.
      if ((Event->mask & IN_Q_OVERFLOW) != 0) Seen = true;
      if (Event->len > 0 && (Event->mask & IN_ISDIR) == 0 && Wanted(std::string_view(Event->name)))
        Seen = true;
      // Records vary in length: len counts the name with its padding of null bytes.
      At += static_cast<ssize_t>(sizeof(inotify_event) + Event->len);
    }
  }
}

void TFolderWatch::Watch() {
  using TClock = std::chrono::steady_clock;
  bool Pending = false;
  TClock::time_point Due;
  for (;;) {
    int Timeout = -1;
    if (Pending) {
      // Rounded up, so that 0.4 ms left waits 1 ms and OnChange does not run early.
      const auto Left = std::chrono::ceil<std::chrono::milliseconds>(Due - TClock::now()).count();
      Timeout = static_cast<int>(std::max<int64_t>(Left, 0));
    }
    pollfd Descriptors[2] = {{Notify, POLLIN, 0}, {Stop, POLLIN, 0}};
    const int Ready = poll(Descriptors, 2, Timeout);
    if (Ready < 0 && errno != EINTR) return;
    // Looked at before the events, so a change still pending is dropped when the watch ends.
    if ((Descriptors[1].revents & POLLIN) != 0) return;
    if ((Descriptors[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
    if ((Descriptors[0].revents & POLLIN) != 0 && ReadEvents()) {
      Pending = true;
      // Each wanted change moves the deadline: with 200 ms, changes at 0 and 150 ms give one call
      // at about 350.
      Due = TClock::now() + std::chrono::milliseconds(QuietMilliseconds);
    } else if (Pending && Ready == 0) {
      Pending = false;
      OnChange();
    }
  }
}
