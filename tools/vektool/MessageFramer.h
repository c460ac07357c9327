// The framing of the language server's and the debug adapter's messages on a byte stream: header lines
// ("Content-Length: N"), an empty line, then N bytes of JSON.
#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

// The most a header block or a message may hold: a message beyond it is skipped unread (its bytes are
// counted, never kept), so that what a stream makes the reader keep stays within these bounds.
inline constexpr size_t MaxHeaderBytes = 4096;
inline constexpr size_t MaxMessageBytes = size_t{64} << 20;

// A message nested deeper than this is refused before it is built, so that nothing recurses without bound.
inline constexpr int MaxMessageDepth = 64;

// Reads one message's body as JSON into Message; false, with why in Why, when it is not JSON or is nested
// deeper than MaxMessageDepth.
bool ParseMessage(std::string_view Body, nlohmann::json& Message, std::string& Why);

// Writes Body with its header to the file descriptor Out, whole; false once Out is gone.
bool WriteMessage(int Out, const std::string& Body);

// Splits a stream into message bodies. OnMessage gets each whole body; OnError a sentence for each
// malformed header block or message too large (the reader then goes on with the next header block).
class TMessageFramer {
 public:
  using TOnMessage = std::function<void(std::string_view Body)>;
  using TOnError = std::function<void(const std::string& Why)>;

  void Feed(std::string_view Bytes, const TOnMessage& OnMessage, const TOnError& OnError);
  // True while a message has begun and not ended (at the stream's end: it was cut short).
  bool Partial() const { return !Pending.empty() || Wanted > 0 || Skipping > 0; }

 private:
  // Reads the header block at the start of Pending, which ends at End; false with Why when it is malformed.
  bool ReadHeader(size_t End, size_t& Length, std::string& Why) const;

  std::string Pending;  // the header block read so far, or the body read so far
  size_t Wanted = 0;    // the body's length while a body is read (0: a header block is read)
  bool InBody = false;
  size_t Skipping = 0;     // bytes of a message too large still to pass over
  bool Resyncing = false;  // after a malformed header block: bytes passed over up to the next empty line
};
