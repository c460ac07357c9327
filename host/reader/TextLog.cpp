// The text log's file, written from its own thread without ever holding the window.
#include "host/reader/TextLog.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/Faults.h"
#include "base/Words.h"

namespace {

// Opened without waiting (a FIFO's writer would wait for a reader), and kept so: a full pipe or a terminal
// on hold says so instead of holding the thread, which then waits for room or for the end.
int OpenToAppend(const std::string& File) {
  return ::open(File.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
}

// How long a FIFO that nobody reads yet is left before the next try.
constexpr int ReaderLookMilliseconds = 100;

}  // namespace

TTextLog::TTextLog(std::string File, size_t QueueLimit) : Name(std::move(File)), QueueLimit(QueueLimit) {
  const auto Refused = [this](int Error) {
    if (Handle >= 0) ::close(Handle);
    return TRunTimeFault(Filled(Tr("cannot open the text log \"{1}\": {2}"), {Name, std::strerror(Error)}));
  };
  Handle = OpenToAppend(Name);
  const int Error = Handle < 0 ? errno : 0;
  struct stat Info {};
  if (Handle < 0 && !(Error == ENXIO && ::stat(Name.c_str(), &Info) == 0 && S_ISFIFO(Info.st_mode)))
    throw Refused(Error);
  if (::pipe2(Wake, O_CLOEXEC | O_NONBLOCK) != 0) throw Refused(errno);
}

TTextLog::~TTextLog() {
  if (Thread.joinable()) {
    {
      const std::lock_guard Guard(Lock);
      EndBy = std::chrono::steady_clock::now() + EndGrace;
      Ending = true;
    }
    Queued.notify_one();
    const char Byte = 0;
    (void)!::write(Wake[1], &Byte, 1);
    Thread.join();
  }
  if (Handle >= 0) ::close(Handle);
  ::close(Wake[0]);
  ::close(Wake[1]);
}

void TTextLog::Start(TTrouble Told) {
  Trouble = std::move(Told);
  Thread = std::thread([this] { Run(); });
}

void TTextLog::Write(std::string Line) {
  bool Behind = false;
  {
    const std::lock_guard Guard(Lock);
    if (Broken) return;
    // One line larger than the whole queue still goes when nothing else waits.
    if (!Lines.empty() && QueuedBytes + Line.size() > QueueLimit) {
      Behind = !ToldBehind;
      ToldBehind = true;
    } else {
      QueuedBytes += Line.size();
      Lines.push_back(std::move(Line));
    }
  }
  if (!Behind) {
    Queued.notify_one();
  } else if (Trouble) {
    Trouble(Filled(Tr("The text log \"{1}\" is read too slowly: pages are left out of it until its reader "
                      "catches up."),
                   {Name}));
  }
}

void TTextLog::Run() {
  for (;;) {
    std::string Line;
    {
      std::unique_lock Guard(Lock);
      Queued.wait(Guard, [this] { return !Lines.empty() || Ending; });
      if (Lines.empty()) return;
      Line = Lines.front();
    }
    if (!WriteOut(Line)) return;
    const std::lock_guard Guard(Lock);
    QueuedBytes -= Lines.front().size();
    Lines.pop_front();
  }
}

bool TTextLog::WriteOut(const std::string& Line) {
  size_t Done = 0;
  while (Done < Line.size()) {
    if (Handle < 0) {
      Handle = OpenToAppend(Name);
      if (Handle < 0 && errno != ENXIO) {
        Broke(errno);
        return false;
      }
      if (Handle < 0) {
        if (!AwaitRoom()) return false;
        continue;
      }
    }
    const ssize_t Count = ::write(Handle, Line.data() + Done, Line.size() - Done);
    if (Count > 0) {
      Done += static_cast<size_t>(Count);
    } else if (Count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      if (!AwaitRoom()) return false;
    } else {
      Broke(Count < 0 ? errno : EIO);
      return false;
    }
  }
  return true;
}

bool TTextLog::AwaitRoom() {
  int Timeout = Handle < 0 ? ReaderLookMilliseconds : -1;
  if (Ending) {
    const auto Left =
        std::chrono::duration_cast<std::chrono::milliseconds>(EndBy - std::chrono::steady_clock::now())
            .count();
    if (Left <= 0) return false;
    if (Timeout < 0 || Left < Timeout) Timeout = static_cast<int>(Left);
  }
  // A handle of -1 is passed over by poll: a FIFO awaiting its reader waits for the time or the end; once
  // the end has come, only room or the end's grace ends the wait.
  pollfd Waits[2] = {{Handle, POLLOUT, 0}, {Ending ? -1 : Wake[0], POLLIN, 0}};
  if (::poll(Waits, 2, Timeout) < 0 && errno != EINTR) {
    Broke(errno);
    return false;
  }
  return true;
}

void TTextLog::Broke(int Error) {
  {
    const std::lock_guard Guard(Lock);
    Broken = true;
    Lines.clear();
    QueuedBytes = 0;
  }
  if (Trouble)
    Trouble(Filled(Tr("The text log \"{1}\" cannot be written: {2}"), {Name, std::strerror(Error)}));
}
