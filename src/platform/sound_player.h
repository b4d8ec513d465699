#pragma once

#include <QUrl>

// The one seam between the game and Qt Multimedia. The player lives in a small module of its
// own (libshm_sound.so), loaded on first use, so that a run that plays no sound never loads Qt
// Multimedia and its sound-server libraries.
namespace shm {

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;

  // Plays `file` without waiting for it to end; when it cannot be played (now or once its
  // decoding fails), plays `fallback` instead.
  virtual void Play(const QUrl& file, const QUrl& fallback) = 0;
  // Loads `file` ahead of time so that a later Play of it starts at once.
  virtual void Prepare(const QUrl& file) = 0;
  // Ends any playing at once.
  virtual void Stop() = 0;

  // What the last Play chose, and whether that is loaded and playable.
  virtual QUrl Source() const = 0;
  virtual bool UsesFallback() const = 0;
  virtual bool Ready() const = 0;
};

// The module's one entry point: a new player owned by the caller.
using NewSoundPlayer = SoundPlayer* (*)();
inline constexpr char kNewSoundPlayerSymbol[] = "shm_new_sound_player";

}  // namespace shm
