// A saved page: what it holds, and its file format (a version number, a small header the slot screen reads
// alone, the rest with its pictures compressed, checksums).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/Bitmap.h"
#include "base/Rect.h"
#include "engine/Snapshot.h"
#include "graphics/Canvas.h"
#include "host/Serializer.h"

// The format written now, and the oldest one still read; a reader refuses any other.
inline constexpr uint32_t SaveFormatVersion = 3;
inline constexpr uint32_t OldestSaveFormat = 1;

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
    (1 + SaveHistoryLimit) * (8 + SaveShortTextLimit + 2 * SaveDialogLimit) + 8 + SaveDialogLimit;

// Which wait the page stood at: what is left of its command once the wait ends.
enum class TWaitKind : uint8_t {
  Key = 1,     // "press any key": nothing
  Dialog = 2,  // "display dialog": the name and the text are emptied
};

// One page as the history shows it, CP949 text: a dialog page, or a page that printed text and waited for
// a key (Name and Text empty then).
struct THistoryPage {
  std::string Name;
  std::string Text;
  std::string Printed;  // what "print" drew on the page before its wait, a line each (format 3 on)
  bool operator==(const THistoryPage&) const = default;
};

// What the slot screen shows of a save, at the front of its file.
struct TSaveHeader {
  // Which script the save belongs to: its bytes' hash and length.
  uint64_t ScriptHash = 0;
  uint64_t ScriptSize = 0;
  int64_t SavedAt = 0;  // seconds since 1970, UTC
  TWaitKind Wait = TWaitKind::Key;
  std::string Summary;  // the first words of the page's dialog, CP949
  TBitmap Thumbnail;
};

struct TSaveGame : TSaveHeader {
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
  // The page's number counted from the script's start (format 3 on); 0 in older saves, which do not know.
  int64_t Page = 0;
  // What "print" drew on the page before its wait (CP949, a line each; format 3 on).
  std::string Printed;
};

// The save file in format Version (the current one unless a test asks for an older one); a TSaveRefused,
// saying which, when a text field is longer than a save holds (see the limits above).
std::string FormatSaveGame(const TSaveGame& Save, uint32_t Version = SaveFormatVersion);
// Reads a save written by FormatSaveGame, in any format from OldestSaveFormat on. Anything else (cut short,
// changed bytes, another format, values out of range, a field longer than the player writes) is a
// TSaveRefused. The pictures inflate to at most PictureLimit bytes together, and none to more than its
// compressed bytes can hold: the work and the memory are bounded by the length of Bytes.
TSaveGame ParseSaveGame(std::string_view Bytes, uintmax_t PictureLimit = UINTMAX_MAX);

// The most of a file's first bytes that ParseSaveHeader needs, in any format.
inline constexpr size_t SaveHeaderLimit = 64 * 1024;
// The header of a save from the first bytes of its file (at most SaveHeaderLimit of them; fewer when the
// file is shorter), checked as far as those bytes go: the slot screen reads nothing else. A TSaveRefused
// as ParseSaveGame gives for what it sees.
TSaveHeader ParseSaveHeader(std::string_view Prefix);
// Which script a save was made for (its header's first fields), read without unpacking anything: the page
// asks this where it cannot wait for the browser to unpack a picture. A TSaveRefused as ParseSaveHeader.
void ReadSaveScript(std::string_view Prefix, uint64_t& ScriptHash, uint64_t& ScriptSize);
// The file's frame alone: magic, format, lengths and checksums, no picture inflated. A TSaveRefused when
// ParseSaveGame would refuse the frame.
void CheckSaveFrame(std::string_view Bytes);
// A save may only name the game's own script (ScriptName, as the player found it) as the engine's script
// and in its call stack, whose returns would load any script named there: a TSaveRefused otherwise.
void CheckSaveScripts(const TSaveGame& Save, std::string_view ScriptName);
