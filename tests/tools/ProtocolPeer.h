// The far end of vektool's protocols for the tests: a server or adapter run as a child process, messages
// framed to it and awaited from it, and a loose match of what came against what a table expects.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/vektool/MessageFramer.h"

// Whether Actual has what Expected asks: an object's members (others may be there too), an array's
// elements one for one, or, for {"$contains": [...]}, each listed element somewhere in the array.
inline bool Matches(const nlohmann::json& Expected, const nlohmann::json& Actual) {
  if (Expected.is_object() && Expected.contains("$contains")) {
    if (!Actual.is_array()) return false;
    for (const nlohmann::json& Wanted : Expected["$contains"]) {
      bool Found = false;
      for (const nlohmann::json& Each : Actual) Found = Found || Matches(Wanted, Each);
      if (!Found) return false;
    }
    return true;
  }
  if (Expected.is_object()) {
    if (!Actual.is_object()) return false;
    for (const auto& [Key, Value] : Expected.items())
      if (!Actual.contains(Key) || !Matches(Value, Actual[Key])) return false;
    return true;
  }
  if (Expected.is_array()) {
    if (!Actual.is_array() || Actual.size() != Expected.size()) return false;
    for (size_t I = 0; I < Expected.size(); ++I)
      if (!Matches(Expected[I], Actual[I])) return false;
    return true;
  }
  return Expected == Actual;
}

// vektool lsp or debug as a child process on two pipes, in Folder, with Option (nullptr: none).
class TProtocolPeer {
 public:
  TProtocolPeer(const std::filesystem::path& Folder, const char* Subcommand, const char* Option) {
    int In[2];
    int Out[2];
    if (::pipe(In) != 0 || ::pipe(Out) != 0) throw std::runtime_error("pipe");
    Pid = ::fork();
    if (Pid == 0) {
      ::dup2(In[0], STDIN_FILENO);
      ::dup2(Out[1], STDOUT_FILENO);
      ::close(In[1]);
      ::close(Out[0]);
      if (::chdir(Folder.c_str()) != 0) ::_exit(126);
      ::execl(VEK_VEKTOOL, VEK_VEKTOOL, Subcommand, Option, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(In[0]);
    ::close(Out[1]);
    ToServer = In[1];
    FromServer = Out[0];
  }
  ~TProtocolPeer() {
    if (ToServer >= 0) ::close(ToServer);
    ::close(FromServer);
    if (Pid > 0 && !Reaped) {
      ::kill(Pid, SIGKILL);
      ::waitpid(Pid, nullptr, 0);
    }
  }

  void SendRaw(const std::string& Bytes) const {
    for (size_t Done = 0; Done < Bytes.size();) {
      const ssize_t Count = ::write(ToServer, Bytes.data() + Done, Bytes.size() - Done);
      ASSERT_GT(Count, 0);
      Done += static_cast<size_t>(Count);
    }
  }
  void Send(const nlohmann::json& Message) const {
    const std::string Body = Message.dump();
    SendRaw("Content-Length: " + std::to_string(Body.size()) + "\r\n\r\n" + Body);
  }

  // The first message received that has Expected's value of the first of Keys that Expected holds (an
  // answer's "id", a notification's "method"; a response's "request_seq", an event's "event"), waiting for it
  // up to a deadline; messages passed over are dropped. Null when none came.
  nlohmann::json Await(const nlohmann::json& Expected,
                       std::initializer_list<const char*> Keys = {"id", "method"}) {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < Deadline) {
      while (!Bodies.empty()) {
        nlohmann::json Message = nlohmann::json::parse(Bodies.front());
        Bodies.erase(Bodies.begin());
        for (const char* Key : Keys) {
          if (!Expected.contains(Key)) continue;
          if (Message.contains(Key) && Message[Key] == Expected[Key]) return Message;
          break;
        }
      }
      pollfd Ready{FromServer, POLLIN, 0};
      if (::poll(&Ready, 1, 100) <= 0) continue;
      char Buffer[65536];
      const ssize_t Count = ::read(FromServer, Buffer, sizeof Buffer);
      if (Count <= 0) break;
      Framer.Feed(
          std::string_view(Buffer, static_cast<size_t>(Count)),
          [this](std::string_view Body) { Bodies.emplace_back(Body); },
          [](const std::string& Why) { ADD_FAILURE() << "the server sent a malformed message: " << Why; });
    }
    return nullptr;
  }

  // The exit status once the server has ended by itself (within a deadline), or -1.
  int Wait() {
    ::close(ToServer);
    ToServer = -1;
    for (int Tries = 0; Tries < 200; ++Tries) {
      int Status = 0;
      if (::waitpid(Pid, &Status, WNOHANG) == Pid) {
        Reaped = true;
        return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
      }
      ::poll(nullptr, 0, 50);
    }
    return -1;
  }

 private:
  pid_t Pid = -1;
  bool Reaped = false;
  int ToServer = -1;
  int FromServer = -1;
  TMessageFramer Framer;
  std::vector<std::string> Bodies;
};
