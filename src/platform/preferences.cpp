/*
 * Keeps the preferences as a map from "group/name" keys to texts, read once from an INI file and
 * written back whole. The constructor reads the file; a thrown read failure marks it left alone
 * and keeps the cause for ReportLoadProblem. SetValue stores values as text and marks the map
 * dirty only on a real change; Sync and the destructor write when dirty, but never over a
 * left-alone file. The typed getters parse the stored text and give the fallback for anything
 * unparseable or out of range. The last-folder methods keep the file dialogs' folder in the same
 * map.
 */
#include "platform/preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QStandardPaths>
#include <cmath>
#include <exception>

#include "files/file_failure.h"
#include "files/ini_text.h"
#include "files/terminal.h"
#include "platform/platform_texts.h"

namespace shm {

namespace {

const QString kLastFolderKey = prefkeys::LastFolder();

// A value as the settings class writes it.
QString StoredText(const QVariant& value) {
  // Bools become "true" or "false", and floating values their shortest exact form (1.5 becomes
  // "1.5"), so that Bool and Real read back the same value; other types use QVariant's text.
  switch (value.typeId()) {
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
      return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
      return value.toString();
  }
}

}  // namespace

void SetApplicationIdentity() {
  QCoreApplication::setOrganizationName(QStringLiteral("Quorvane"));
  QCoreApplication::setOrganizationDomain(QStringLiteral("quorvane.org"));
  QCoreApplication::setApplicationName(QStringLiteral("Shmyakalki"));
  // The desktop file name is set only when the application is a GUI one.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quorvane.Shmyakalki"));
}

QString ConfigFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

Preferences::Preferences() : Preferences(ConfigFolder() + QLatin1Char('/') + FileName()) {}

Preferences::Preferences(const QString& filePath) : path_(filePath) {
  try {
    // An empty result leaves the map empty with no problem recorded; only a thrown failure marks
    // the file left alone.
    if (const std::optional<QByteArray> bytes = ReadSmallFile(path_, kMaxFileBytes))
      values_ = ini::Parse(*bytes);
  } catch (const std::exception& failure) {
    leftAlone_ = true;
    loadProblem_ = FailureDescription(failure);
  }
}

Preferences::~Preferences() {
  // Writes without telling anyone; a failure here goes unreported.
  if (dirty_ && !leftAlone_) WriteFile();
}

QString Preferences::FileName() { return QStringLiteral("preferences.ini"); }

QString Preferences::FilePath() const { return path_; }

void Preferences::SetMessages(MessageBoxes* boxes) { boxes_ = boxes; }

void Preferences::ReportLoadProblem() {
  // Told at most once, and not before SetMessages has given boxes, so an early call leaves it for
  // a later one.
  if (loadProblem_.isEmpty() || loadProblemTold_ || boxes_ == nullptr) return;
  loadProblemTold_ = true;
  std::string message(Tr(platform_texts::kPreferencesNotRead1));
  message += shm::FilePath(path_).shown;
  message += Tr(platform_texts::kPreferencesNotRead2);
  boxes_->Message(JoinMessage(message, loadProblem_), Icon::Exclamation, Buttons::Ok,
                  std::string(Tr(platform_texts::kReadTitle)));
}

bool Preferences::Contains(const QString& key) const { return values_.count(key) != 0; }

QVariant Preferences::Value(const QString& key, const QVariant& fallback) const {
  const auto it = values_.find(key);
  return it == values_.end() ? fallback : QVariant(it->second);
}

void Preferences::SetValue(const QString& key, const QVariant& value) {
  const QString text = StoredText(value);
  // An existing key holding the same text returns early, so an unchanged value never marks the map
  // dirty or rewrites the file.
  const auto [it, added] = values_.try_emplace(key, text);
  if (!added) {
    if (it->second == text) return;
    it->second = text;
  }
  dirty_ = true;
}

void Preferences::Remove(const QString& key) {
  if (values_.erase(key) != 0) dirty_ = true;
}

int Preferences::Int(const QString& key, int fallback, int min, int max) const {
  if (!Contains(key)) return fallback;
  bool ok = false;
  const int v = values_.at(key).trimmed().toInt(&ok);
  // A stored " 3 " trims to 3 and is returned when 3 lies in [min, max]; "abc", or 3 with max 2,
  // gives the fallback.
  return ok && v >= min && v <= max ? v : fallback;
}

double Preferences::Real(const QString& key, double fallback, double min, double max) const {
  if (!Contains(key)) return fallback;
  bool ok = false;
  const double v = values_.at(key).trimmed().toDouble(&ok);
  return ok && std::isfinite(v) && v >= min && v <= max ? v : fallback;
}

bool Preferences::Bool(const QString& key, bool fallback) const {
  if (!Contains(key)) return fallback;
  // Compared in lower case: "TRUE" and "1" read true, "0" and "false" false, and anything else,
  // "yes" included, gives the fallback.
  const QString v = values_.at(key).trimmed().toLower();
  if (v == QLatin1String("true") || v == QLatin1String("1")) return true;
  if (v == QLatin1String("false") || v == QLatin1String("0")) return false;
  return fallback;
}

QString Preferences::Text(const QString& key, const QString& fallback) const {
  const auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

// The whole file, replaced as the race files are: the description of a failure, or the empty
// text.
QString Preferences::WriteFile() {
  // A folder that cannot be made fails the write below with its cause.
  QDir().mkpath(QFileInfo(path_).absolutePath());
  QString failure = ReplaceFile(path_, ini::Format(values_));
  // On failure dirty_ stays set, so the next Sync tries again.
  if (failure.isEmpty()) dirty_ = false;
  return failure;
}

bool Preferences::Sync() {
  if (!dirty_) return true;
  // A left-alone file is never written; its problem is reported through ReportLoadProblem instead.
  if (leftAlone_) return false;  // told once at the start
  const QString failure = WriteFile();
  if (failure.isEmpty()) return true;
  // Only the first failed write of the run gets a message; later failures just return false.
  if (!writeFailureTold_ && boxes_ != nullptr) {
    writeFailureTold_ = true;
    boxes_->Message(WriteFailureMessage(path_, failure), Icon::Exclamation, Buttons::Ok,
                    std::string(WriteFailureTitle()));
  }
  return false;
}

QString Preferences::LastFolder() const { return Text(kLastFolderKey); }

void Preferences::SetLastFolderOf(const QString& chosenFile) {
  if (chosenFile.isEmpty()) return;
  const QString folder = QFileInfo(chosenFile).absolutePath();
  // Choosing another file in the same folder neither marks the map dirty nor writes.
  if (folder == LastFolder()) return;
  SetValue(kLastFolderKey, folder);
  Sync();
}

QString Preferences::DialogStartFolder() const {
  const QString last = LastFolder();
  // A remembered folder that no longer exists is passed over.
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  const QString documents =
      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

}  // namespace shm
