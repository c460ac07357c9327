// A saved page: what it holds, and its file format (a version number, the bytes, a checksum).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/Bitmap.h"
#include "base/Rect.h"
#include "engine/Snapshot.h"
#include "platform/Canvas.h"

// The format written now; a reader refuses any other.
inline constexpr uint32_t SaveFormatVersion = 1;

// What a save holds at most, field by field: what the player writes, and a reader refuses more.
inline constexpr int SaveThumbnailWidth = 96;
inline constexpr int SaveThumbnailHeight = 72;
inline constexpr size_t SaveSummaryLimit = 64;        // the first words of the page
inline constexpr size_t SaveFileNameLimit = 4096;     // the script's name, in the engine and its call stack
inline constexpr size_t SaveShortTextLimit = 255;     // the speaker's name, variable names: one line's text
inline constexpr size_t SaveDialogLimit = 64 * 1024;  // the dialog text and each page of the history
inline constexpr size_t SaveHistoryLimit = 100;       // pages of the history
// The most the texts and the thumbnail of a save can take, besides the picture and the background.
inline constexpr size_t SaveTextAllowance =
    4096 + SaveSummaryLimit + 4 * SaveThumbnailWidth * SaveThumbnailHeight +
    (1 + MaxStack) * (4 + SaveFileNameLimit) + (1 + MaxVariables) * (8 + SaveShortTextLimit) +
    (1 + SaveHistoryLimit) * (8 + SaveShortTextLimit + SaveDialogLimit);

// A save that cannot be used; the text says why, for the reader of the story.
class TSaveRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Which wait the page stood at: what is left of its command once the wait ends.
enum class TWaitKind : uint8_t {
  Key = 1,     // "press any key": nothing
  Dialog = 2,  // "display dialog": the name and the text are emptied
};

// One dialog page as the history shows it, CP949 text.
struct THistoryPage {
  std::string Name;
  std::string Text;
  bool operator==(const THistoryPage&) const = default;
};

struct TSaveGame {
  // Which script the save belongs to: its bytes' hash and length.
  uint64_t ScriptHash = 0;
  uint64_t ScriptSize = 0;
  int64_t SavedAt = 0;  // seconds since 1970, UTC
  TWaitKind Wait = TWaitKind::Key;
  std::string Summary;  // the first words of the page's dialog, CP949
  TBitmap Thumbnail;

  TEngineSnapshot Engine;

  // The host: the image area's size, the picture (if one exists yet), the background, the dialog state
  // and the drawing surface's text style.
  int32_t ImageWidth = 640;
  int32_t ImageHeight = 480;
  bool HasPicture = false;
  TBitmap Picture;
  TBitmap Background;
  TRect DialogClip;
  std::string DialogName;
  std::string DialogText;
  TFont Font;
  TBrushStyle BrushStyle = TBrushStyle::Solid;

  std::vector<THistoryPage> History;  // oldest first
};

// A 64-bit FNV-1a hash: names a script's bytes and checks a save's. Hashing a text in pieces, each piece
// taking the hash so far as From, gives the hash of the whole.
inline constexpr uint64_t HashStart = 0xcbf29ce484222325ULL;
uint64_t HashBytes(std::string_view Bytes, uint64_t From = HashStart);

// A TSaveRefused, saying which, when a text field is longer than a save holds (see the limits above).
std::string FormatSaveGame(const TSaveGame& Save);
// Reads a save written by FormatSaveGame. Anything else (cut short, changed bytes, another format, values
// out of range, a field longer than the player writes) is a TSaveRefused; the work is bounded by the
// length of Bytes.
TSaveGame ParseSaveGame(std::string_view Bytes);
// A save may only name the game's own script (ScriptName, as the player found it) as the engine's script
// and in its call stack, whose returns would load any script named there: a TSaveRefused otherwise.
void CheckSaveScripts(const TSaveGame& Save, std::string_view ScriptName);
