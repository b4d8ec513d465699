#include "victory_sound.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QtGlobal>

#include "platform/platform_texts.h"
#include "platform/sound_player.h"

namespace shm {

VictorySound::VictorySound(QObject* parent) : QObject(parent), library_(ModulePath()) {}

VictorySound::~VictorySound() {
  if (loader_ != nullptr) {
    loader_->wait();
    delete loader_;
  }
  if (player_ != nullptr) player_->Stop();
}

QString VictorySound::Locate(const std::string& file) {
  const QString name = QString::fromStdString(file);
  // A bare name only: the sound never comes from the working directory or elsewhere.
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name == QLatin1String("..") || name == QLatin1String("."))
    return {};
  for (const QString& folder :
       QStandardPaths::standardLocations(QStandardPaths::AppDataLocation)) {
    const QFileInfo info(folder + QLatin1Char('/') + name);
    if (info.isFile() && info.isReadable()) return info.absoluteFilePath();
  }
  return {};
}

QString VictorySound::ModulePath() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/" SHM_SOUND_MODULE);
}

QUrl VictorySound::SourceFor(const std::string& file) {
  const QString found = Locate(file);
  return found.isEmpty() ? QUrl() : QUrl::fromLocalFile(found);
}

void VictorySound::Preload(const std::string& file) {
  if (player_ != nullptr || loader_ != nullptr || failed_) return;
  // Loading Qt Multimedia and the sound server's libraries is the slow part; it runs on a
  // thread of its own. The player is made on this thread once that is done.
  loader_ = QThread::create([this] { library_.load(); });
  connect(loader_, &QThread::finished, this, [this, file] {
    // A Play in the meantime has made the player and chosen what it plays.
    if (player_ != nullptr) return;
    if (SoundPlayer* player = Player()) {
      const QUrl source = SourceFor(file);
      player->Prepare(source.isEmpty()
                          ? QUrl(QString::fromUtf8(platform_texts::kBundledVictorySound))
                          : source);
    }
  });
  loader_->start();
}

SoundPlayer* VictorySound::Player() {
  if (loader_ != nullptr) {
    loader_->wait();
    delete loader_;
    loader_ = nullptr;
  }
  if (player_ != nullptr || failed_) return player_.get();
  auto make = reinterpret_cast<NewSoundPlayer>(library_.resolve(kNewSoundPlayerSymbol));
  if (make == nullptr) {
    failed_ = true;
    qWarning("shmyakalki: no sound: %s", qUtf8Printable(library_.errorString()));
    return nullptr;
  }
  player_.reset(make());
  return player_.get();
}

void VictorySound::Play(const std::string& file) {
  if (SoundPlayer* player = Player())
    player->Play(SourceFor(file), QUrl(QString::fromUtf8(platform_texts::kBundledVictorySound)));
}

void VictorySound::Stop() {
  if (player_ != nullptr) player_->Stop();
}

QUrl VictorySound::Source() const { return player_ ? player_->Source() : QUrl(); }
bool VictorySound::UsesBundled() const { return player_ && player_->UsesFallback(); }
bool VictorySound::Ready() const { return player_ && player_->Ready(); }

}  // namespace shm
