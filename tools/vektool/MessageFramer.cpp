// The base protocol's framing: header blocks and bodies, within fixed bounds.
#include "tools/vektool/MessageFramer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace {

// Turns a byte stream into message bodies and back. Feed is a state machine kept in the framer's
// members: it passes over an oversized body, collects a wanted one, or gathers a header block
// until this terminator, when ReadHeader decides which comes next. Its callbacks run inside Feed,
// in stream order. ParseMessage and WriteMessage stand apart and share no state with it.
constexpr std::string_view EndOfHeader = "\r\n\r\n";

// Whether two header names are the same, ignoring letter case (ASCII).
bool SameName(std::string_view A, std::string_view B) {
  return std::equal(A.begin(), A.end(), B.begin(), B.end(), [](char X, char Y) {
    const auto Lower = [](char Ch) {
      return Ch >= 'A' && Ch <= 'Z' ? static_cast<char>(Ch - 'A' + 'a') : Ch;
    };
    return Lower(X) == Lower(Y);
  });
}

// Not derived from std::exception, so it cannot be mistaken for the parser's own errors.
struct TTooDeep {};

}  // namespace

bool WriteMessage(int Out, const std::string& Body) {
  // The length counts bytes, not characters: the body {} is sent as "Content-Length: 2", an empty
  // line and those two bytes.
  const std::string Framed = "Content-Length: " + std::to_string(Body.size()) + "\r\n\r\n" + Body;
  for (size_t Done = 0; Done < Framed.size();) {
    // A pipe may take only part of the data, so each round goes on from what was written.
    const ssize_t Count = ::write(Out, Framed.data() + Done, Framed.size() - Done);
    if (Count < 0 && errno == EINTR) continue;
    if (Count <= 0) return false;
    Done += static_cast<size_t>(Count);
  }
  return true;
}

bool ParseMessage(std::string_view Body, nlohmann::json& Message, std::string& Why) {
  try {
    // The callback runs while the parser is still reading, so throwing from it stops the work at
    // the first value too deep. Message is assigned only after a whole parse and keeps its old
    // value on failure.
    Message = nlohmann::json::parse(Body, [](int Depth, nlohmann::json::parse_event_t, nlohmann::json&) {
      if (Depth > MaxMessageDepth) throw TTooDeep{};
      return true;
    });
    return true;
  } catch (const nlohmann::json::parse_error& Error) {
    Why = std::string("the message is not JSON (") + Error.what() + ")";
  } catch (const TTooDeep&) {
    Why = "the message is nested more than " + std::to_string(MaxMessageDepth) + " levels deep";
  }
  return false;
}

bool TMessageFramer::ReadHeader(size_t End, size_t& Length, std::string& Why) const {
  const std::string_view Block = std::string_view(Pending).substr(0, End);
  bool HasLength = false;
  // The <= lets an empty block through once, as one empty line, which is then refused for having
  // no colon.
  for (size_t At = 0; At <= Block.size();) {
    size_t LineEnd = Block.find("\r\n", At);
    if (LineEnd == std::string_view::npos) LineEnd = Block.size();
    const std::string_view Line = Block.substr(At, LineEnd - At);
    At = LineEnd + 2;
    const size_t Colon = Line.find(':');
    if (Colon == std::string_view::npos) {
      Why = "a header line without \":\"";
      return false;
    }
    // Other headers need a colon but are otherwise ignored. If the length is given twice, the last
    // one counts.
    if (!SameName(Line.substr(0, Colon), "Content-Length")) continue;
    std::string_view Value = Line.substr(Colon + 1);
    while (!Value.empty() && Value.front() == ' ') Value.remove_prefix(1);
    while (!Value.empty() && Value.back() == ' ') Value.remove_suffix(1);
    uint64_t Number = 0;
    const auto Parsed = std::from_chars(Value.data(), Value.data() + Value.size(), Number);
    // The number must fill the whole value: "12x" stops early, "-1" does not parse, and one too
    // big for 64 bits sets the error code.
    if (Value.empty() || Parsed.ec != std::errc() || Parsed.ptr != Value.data() + Value.size()) {
      Why = "Content-Length is not a number of bytes";
      return false;
    }
    Length = Number > SIZE_MAX ? SIZE_MAX : static_cast<size_t>(Number);
    HasLength = true;
  }
  if (!HasLength) {
    Why = "a message without Content-Length";
    return false;
  }
  return true;
}

// Bytes may be cut anywhere: one call can complete several messages or none, and the next call
// resumes where this one stopped.
void TMessageFramer::Feed(std::string_view Bytes, const TOnMessage& OnMessage, const TOnError& OnError) {
  while (!Bytes.empty()) {
    if (Skipping > 0) {
      const size_t Count = std::min(Skipping, Bytes.size());
      Skipping -= Count;
      Bytes.remove_prefix(Count);
      continue;
    }
    if (InBody) {
      // Pending is shorter than Wanted here, so each round takes at least one byte and never one
      // of the next header.
      const size_t Count = std::min(Wanted - Pending.size(), Bytes.size());
      Pending.append(Bytes.substr(0, Count));
      Bytes.remove_prefix(Count);
      if (Pending.size() == Wanted) {
        // The body is moved out and the state reset before the callback, so the framer is already
        // between messages when it runs. The view passed on lasts only for that call.
        const std::string Body = std::move(Pending);
        Pending.clear();
        InBody = false;
        Wanted = 0;
        OnMessage(Body);
      }
      continue;
    }
    // A header block: taken a byte at a time up to its empty line, so that nothing of the body is read early.
    Pending += Bytes.front();
    Bytes.remove_prefix(1);
    if (Pending.ends_with(EndOfHeader)) {
      const size_t End = Pending.size() - EndOfHeader.size();
      if (Resyncing) {
        Resyncing = false;
        Pending.clear();
        continue;
      }
      size_t Length = 0;
      std::string Why;
      const bool Good = ReadHeader(End, Length, Why);
      Pending.clear();
      if (!Good) {
        OnError(Why);
      } else if (Length > MaxMessageBytes) {
        OnError("a message of " + std::to_string(Length) + " bytes, more than the " +
                std::to_string(MaxMessageBytes) + " a message may have: it is skipped");
        Skipping = Length;
      } else if (Length == 0) {
        // Delivered at once, since the body branch runs only when another byte arrives.
        OnMessage({});
      } else {
        InBody = true;
        Wanted = Length;  // kept as it comes, never reserved ahead of the bytes
      }
    } else if (Pending.size() > MaxHeaderBytes) {
      // Reported once per overlong block, however many times the limit is reached again while
      // resyncing.
      if (!Resyncing) OnError("a header block longer than " + std::to_string(MaxHeaderBytes) + " bytes");
      Resyncing = true;
      // The last three bytes stay because the terminator may straddle the cut: with "\r\n\r" kept,
      // a following "\n" still completes it.
      Pending.erase(0, Pending.size() - (EndOfHeader.size() - 1));
    }
  }
}
