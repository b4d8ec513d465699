#pragma once

#include <QLibrary>
#include <QObject>
#include <QUrl>
#include <memory>
#include <string>

#include "platform/services.h"

class QThread;

namespace shm {

class SoundPlayer;

// The victory sound: the named WAV file from the per-user data folder or an installed data
// folder, and our own fanfare when it is in none of them or cannot be played. Plays
// asynchronously. The player itself (Qt Multimedia) is a module loaded on first use; Preload
// loads it in the background ahead of time so that the sound starts at once when it is due.
class VictorySound final : public QObject, public Sound {
  Q_OBJECT
 public:
  explicit VictorySound(QObject* parent = nullptr);
  ~VictorySound() override;

  void Play(const std::string& file) override;

  // Starts loading the player and `file` in the background; does nothing when that is under
  // way or done.
  void Preload(const std::string& file);

  // Ends any playing sound at once (the program is ending).
  void Stop();

  // The first of <per-user data folder>/name and <installed data folder>/name that is a
  // readable file; empty when there is none.
  static QString Locate(const std::string& file);
  // Where the player module is looked for: beside the program, at its installed place.
  static QString ModulePath();

  // Whether the player module has been loaded in this run.
  bool PlayerLoaded() const { return player_ != nullptr; }

  // What the last Play chose to play.
  QUrl Source() const;
  bool UsesBundled() const;
  bool Ready() const;

 private:
  SoundPlayer* Player();
  static QUrl SourceFor(const std::string& file);

  QLibrary library_;
  QThread* loader_ = nullptr;
  std::unique_ptr<SoundPlayer> player_;
  bool failed_ = false;
};

}  // namespace shm
