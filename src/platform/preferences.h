#pragma once

#include <QString>
#include <QVariant>
#include <map>

#include "engine/window_ops.h"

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
// The language the players chose in the menus ("ru", "en"); none: the system's.
inline QString Language() { return QStringLiteral("ui/language"); }
// The turn time limit of the network races this machine creates, in seconds (0: none).
inline QString NetTurnLimit() { return QStringLiteral("network/turnLimit"); }
}  // namespace prefkeys

// Preferences that race.cfg does not hold (the last folder of the file dialogs, the board's
// zoom, the computer players ...), in their own file beside it so that race.cfg keeps its
// bytes. Keys are "group/name" texts; values read from the file can be anything, so the typed
// getters check them and fall back to the given default.
//
// The file is read once, when the preferences are made, and replaced whole on Sync(). Only an
// ordinary file (or a link to one) of at most kMaxFileBytes is read, opened without waiting;
// anything else under that name (a pipe, a device, a folder, a file too large or unreadable)
// is left as it is for the whole run: the game goes on with the defaults and keeps its choices
// in memory. The players hear of such a file, and of the first write of the run that fails,
// through the message boxes given.
class Preferences {
 public:
  // More than the game ever writes: a few flags and numbers and one folder path.
  static constexpr qint64 kMaxFileBytes = 64 * 1024;

  // The preferences file in the per-user configuration folder.
  Preferences();
  // A preferences file at `filePath` (tests).
  explicit Preferences(const QString& filePath);
  // Writes what is still pending, without a message.
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // The file's name inside ConfigFolder().
  static QString FileName();
  QString FilePath() const;

  // Where failures are told; null: nowhere.
  void SetMessages(MessageBoxes* boxes);
  // Why the file was not read (empty when it was read or when there was none).
  QString LoadProblem() const { return loadProblem_; }
  // Tells the players once why the file was not read, if it was not.
  void ReportLoadProblem();

  // Generic access.
  bool Contains(const QString& key) const;
  QVariant Value(const QString& key, const QVariant& fallback = {}) const;
  // A text, number or flag, stored as the settings class stores it ("true", "2", "1.5").
  void SetValue(const QString& key, const QVariant& value);
  void Remove(const QString& key);

  // Typed access: a stored value that is not of the kind asked for, or lies outside
  // [min, max], reads as `fallback`.
  int Int(const QString& key, int fallback, int min, int max) const;
  double Real(const QString& key, double fallback, double min, double max) const;
  bool Bool(const QString& key, bool fallback) const;
  QString Text(const QString& key, const QString& fallback = {}) const;

  // Writes pending changes; false when they could not be written (a full disk, a read-only
  // folder, or a file that was left alone at the start). The first write of the run that
  // fails is told with its cause; the values stay for the rest of the run either way.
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
  QString WriteFile();

  QString path_;
  std::map<QString, QString> values_;
  bool dirty_ = false;
  bool leftAlone_ = false;  // the file found at the start is never replaced
  QString loadProblem_;
  bool loadProblemTold_ = false;
  bool writeFailureTold_ = false;
  MessageBoxes* boxes_ = nullptr;
};

}  // namespace shm
