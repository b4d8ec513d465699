#pragma once

#include <QObject>
#include <QSoundEffect>
#include <QUrl>
#include <string>

#include "platform/services.h"

namespace shm {

// The victory sound: the named WAV file from the working directory, and our own fanfare when
// that file is missing or cannot be played. Plays asynchronously.
class VictorySound final : public QObject, public Sound {
  Q_OBJECT
 public:
  explicit VictorySound(QObject* parent = nullptr);

  void Play(const std::string& file) override;

  // What the last Play chose to play.
  QUrl Source() const { return effect_.source(); }
  bool UsesBundled() const { return bundled_; }
  bool Ready() const { return effect_.status() == QSoundEffect::Ready; }

 private:
  void PlayBundled();
  void OnStatusChanged();

  QSoundEffect effect_;
  bool bundled_ = false;
};

}  // namespace shm
