#include "victory_sound.h"

#include <QDir>
#include <QFileInfo>

#include "platform/platform_texts.h"

namespace shm {

VictorySound::VictorySound(QObject* parent) : QObject(parent) {
  connect(&effect_, &QSoundEffect::statusChanged, this, &VictorySound::OnStatusChanged);
}

void VictorySound::Play(const std::string& file) {
  const QFileInfo info(QDir::current(), QString::fromStdString(file));
  if (!info.isFile() || !info.isReadable()) {
    PlayBundled();
    return;
  }
  bundled_ = false;
  effect_.setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
  // The same file that failed before reports no new status: fall back at once.
  if (effect_.status() == QSoundEffect::Error) {
    PlayBundled();
    return;
  }
  effect_.play();
}

void VictorySound::PlayBundled() {
  bundled_ = true;
  effect_.setSource(QUrl(QString::fromUtf8(platform_texts::kBundledVictorySound)));
  effect_.play();
}

void VictorySound::OnStatusChanged() {
  if (effect_.status() == QSoundEffect::Error && !bundled_) PlayBundled();
}

}  // namespace shm
