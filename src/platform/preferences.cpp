#include "platform/preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSettings>
#include <QStandardPaths>
#include <cmath>

namespace shm {

namespace {

const QString kLastFolderKey = prefkeys::LastFolder();

}  // namespace

void SetApplicationIdentity() {
  QCoreApplication::setOrganizationName(QStringLiteral("Quorvane"));
  QCoreApplication::setOrganizationDomain(QStringLiteral("quorvane.org"));
  QCoreApplication::setApplicationName(QStringLiteral("Shmyakalki"));
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quorvane.Shmyakalki"));
}

QString ConfigFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

Preferences::Preferences() : Preferences(ConfigFolder() + QLatin1Char('/') + FileName()) {}

Preferences::Preferences(const QString& filePath)
    : settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

Preferences::~Preferences() = default;

QString Preferences::FileName() { return QStringLiteral("preferences.ini"); }

QString Preferences::FilePath() const { return settings_->fileName(); }

bool Preferences::Contains(const QString& key) const { return settings_->contains(key); }

QVariant Preferences::Value(const QString& key, const QVariant& fallback) const {
  return settings_->value(key, fallback);
}

void Preferences::SetValue(const QString& key, const QVariant& value) {
  settings_->setValue(key, value);
}

void Preferences::Remove(const QString& key) { settings_->remove(key); }

int Preferences::Int(const QString& key, int fallback, int min, int max) const {
  if (!settings_->contains(key)) return fallback;
  bool ok = false;
  const int v = settings_->value(key).toString().trimmed().toInt(&ok);
  return ok && v >= min && v <= max ? v : fallback;
}

double Preferences::Real(const QString& key, double fallback, double min, double max) const {
  if (!settings_->contains(key)) return fallback;
  bool ok = false;
  const double v = settings_->value(key).toString().trimmed().toDouble(&ok);
  return ok && std::isfinite(v) && v >= min && v <= max ? v : fallback;
}

bool Preferences::Bool(const QString& key, bool fallback) const {
  if (!settings_->contains(key)) return fallback;
  const QString v = settings_->value(key).toString().trimmed().toLower();
  if (v == QLatin1String("true") || v == QLatin1String("1")) return true;
  if (v == QLatin1String("false") || v == QLatin1String("0")) return false;
  return fallback;
}

QString Preferences::Text(const QString& key, const QString& fallback) const {
  const QVariant v = settings_->value(key);
  return v.canConvert<QString>() && settings_->contains(key) ? v.toString() : fallback;
}

bool Preferences::Sync() {
  settings_->sync();
  return settings_->status() == QSettings::NoError;
}

QString Preferences::LastFolder() const { return Text(kLastFolderKey); }

void Preferences::SetLastFolderOf(const QString& chosenFile) {
  if (chosenFile.isEmpty()) return;
  const QString folder = QFileInfo(chosenFile).absolutePath();
  if (folder == LastFolder()) return;
  SetValue(kLastFolderKey, folder);
  Sync();
}

QString Preferences::DialogStartFolder() const {
  const QString last = LastFolder();
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  const QString documents =
      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

}  // namespace shm
