// What the host commands work on: the host unit's engine and dialog state, and what they ask of the player
// they run in (its image area, its waits, its fades' frames, its end).
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "base/Bitmap.h"
#include "base/Rect.h"
#include "engine/VEKUnit.h"
#include "host/SaveGame.h"  // TWaitKind

class TImage;        // host/MainUnit.h
class TTranslation;  // host/reader/Translation.h

// The player is the one host; the commands know nothing else of it.
class THost {
 public:
  // Diagnostics: where the engine's complaints and the debug commands go (nullptr: nowhere).
  explicit THost(std::FILE* Diagnostics);
  virtual ~THost();
  THost(const THost&) = delete;
  THost& operator=(const THost&) = delete;

  std::FILE* const Diagnostics;
  // The engine, made by InitializeVEKMain and disposed of by FinalizeVEKMain (host/VEKMain.h); its command
  // callback runs the host's commands on this host.
  TVEK* ScriptEngine = nullptr;
  // The dialog state the dialog commands share.
  TRect DialogClip;
  std::string DialogName;
  std::string DialogText;
  // What "print" drew since the last wait (CP949, a line each, at most SaveDialogLimit bytes), while the
  // picture shows it: a new background takes it away. Part of the page the next wait shows.
  std::string Printed;
  // A translation the reader may be shown over the game's texts, which "print" and "display dialog" hand
  // their texts to; null: none.
  std::unique_ptr<TTranslation> Translation;

  // The engine's background as loads and refreshes draw it: created empty on first use.
  TBitmap& Background();
  // The engine's background as the dialog's restore and the fades read it: an empty bitmap before any (or
  // without an engine), and nothing is created.
  const TBitmap& BackgroundOrEmpty() const;

  // The image area the drawing commands draw in.
  virtual TImage& Image() = 0;
  // The wait of "press any key" and "display dialog" (Kind tells which): until a key or the left or right
  // button, or until the player's policies end it; the script cannot tell.
  virtual void WaitForInput(TWaitKind Kind = TWaitKind::Key) = 0;
  // Asked before each frame of a fade: true when the fade is to show its last frame at once (before the
  // start page, while skipping).
  virtual bool FadeJumps() = 0;
  // After each frame of a fade: the window's pending messages handled, a changed picture repainted.
  virtual void ProcessMessages() = 0;
  // "halt program": the run ends and the window closes, which ends the process (never returns normally).
  virtual void Halt() = 0;

 private:
  const TBitmap NoBackground;
};
