// The sound module: the victory sound played by QSoundEffect. Loaded on first use by
// VictorySound, so nothing here runs in a game that plays no sound.

#include <QObject>
#include <QSoundEffect>

#include "platform/sound_player.h"

namespace shm {

namespace {

class EffectPlayer final : public QObject, public SoundPlayer {
 public:
  EffectPlayer() {
    connect(&effect_, &QSoundEffect::statusChanged, this, [this] {
      // A file that turns out to be no playable sound gives way to the fallback.
      if (effect_.status() == QSoundEffect::Error && !usesFallback_ && !fallback_.isEmpty())
        PlayFallback();
    });
  }
  ~EffectPlayer() override { effect_.stop(); }

  void Play(const QUrl& file, const QUrl& fallback) override {
    fallback_ = fallback;
    if (file.isEmpty()) {
      PlayFallback();
      return;
    }
    usesFallback_ = false;
    effect_.setSource(file);
    // The same file that failed before reports no new status: fall back at once.
    if (effect_.status() == QSoundEffect::Error) {
      PlayFallback();
      return;
    }
    effect_.play();
  }

  void Prepare(const QUrl& file) override {
    if (effect_.source() != file) effect_.setSource(file);
  }

  void Stop() override { effect_.stop(); }

  QUrl Source() const override { return effect_.source(); }
  bool UsesFallback() const override { return usesFallback_; }
  bool Ready() const override { return effect_.status() == QSoundEffect::Ready; }

 private:
  void PlayFallback() {
    usesFallback_ = true;
    effect_.setSource(fallback_);
    effect_.play();
  }

  QSoundEffect effect_;
  QUrl fallback_;
  bool usesFallback_ = false;
};

}  // namespace

}  // namespace shm

extern "C" Q_DECL_EXPORT shm::SoundPlayer* shm_new_sound_player() {
  return new shm::EffectPlayer();
}
