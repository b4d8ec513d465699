#pragma once

#include <QString>
#include <QVariant>
#include <memory>

class QSettings;

namespace shm {

// The program's name and maker as the platform sees them. They fix the per-user folders
// (configuration: $XDG_CONFIG_HOME/Quorvane/Shmyakalki), the window class and the desktop
// entry; main and the tests call this before anything asks for a folder.
void SetApplicationIdentity();

// The per-user configuration folder: race.cfg and the preferences file live there.
QString ConfigFolder();

// The keys of the preferences file, each spelled here and nowhere else.
namespace prefkeys {
inline QString LastFolder() { return QStringLiteral("dialogs/lastFolder"); }
inline QString BoardZoom() { return QStringLiteral("board/zoom"); }
inline QString BoardFitWindow() { return QStringLiteral("board/fitWindow"); }
inline QString ColourBlindPalette() { return QStringLiteral("board/colourBlindPalette"); }
inline QString DangerMarks() { return QStringLiteral("board/dangerMarks"); }
// Who plays slot `index` (0 to 7) of the options window.
inline QString WhoPlays(int index) { return QStringLiteral("players/computer%1").arg(index + 1); }
}  // namespace prefkeys

// Preferences that race.cfg does not hold (the last folder of the file dialogs, the board's
// zoom, the computer players ...), in their own file beside it so that race.cfg keeps its
// bytes. Keys are "group/name" texts; values read from the file can be anything, so the typed
// getters check them and fall back to the given default.
class Preferences {
 public:
  // The preferences file in the per-user configuration folder.
  Preferences();
  // A preferences file at `filePath` (tests).
  explicit Preferences(const QString& filePath);
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // The file's name inside ConfigFolder().
  static QString FileName();
  QString FilePath() const;

  // Generic access.
  bool Contains(const QString& key) const;
  QVariant Value(const QString& key, const QVariant& fallback = {}) const;
  void SetValue(const QString& key, const QVariant& value);
  void Remove(const QString& key);

  // Typed access: a stored value that is not of the kind asked for, or lies outside
  // [min, max], reads as `fallback`.
  int Int(const QString& key, int fallback, int min, int max) const;
  double Real(const QString& key, double fallback, double min, double max) const;
  bool Bool(const QString& key, bool fallback) const;
  QString Text(const QString& key, const QString& fallback = {}) const;

  // Writes pending changes; false when the file cannot be written (say, a read-only folder).
  bool Sync();

  // The folder of the last file chosen in an open or save dialog; empty when none was chosen
  // yet.
  QString LastFolder() const;
  // Remembers the folder that holds `chosenFile`.
  void SetLastFolderOf(const QString& chosenFile);
  // Where a file dialog starts: the last folder used while it still exists, else the user's
  // documents folder, else the home folder.
  QString DialogStartFolder() const;

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace shm
