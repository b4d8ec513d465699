#pragma once

#include "files/com_dlg.h"

namespace shm {

class Preferences;

// The open and save dialogs of module ComDlg: the platform's own file dialogs where it has them
// (the desktop's, or the XDG portal's), else Qt's. They start in the folder of the last file
// chosen (kept in the preferences), else in the documents folder, and propose no file name.
// The save dialog adds the default extension to a name typed without any; the race-file flows
// check the extension and ask before a file is replaced.
class QtFileDialogs final : public FileDialogs {
 public:
  enum class Kind {
    Platform,  // the platform's dialogs where there are any
    QtOwn,     // always Qt's own, the same on every desktop (tests drive its widgets)
  };

  explicit QtFileDialogs(Preferences& preferences, Kind kind = Kind::Platform)
      : preferences_(preferences), kind_(kind) {}

  QString ShowOpen(QObject* owner, const QList<FileFilter>& filter, const QString& title,
                   const QString& defaultExtension) override;
  QString ShowSave(QObject* owner, const QList<FileFilter>& filter, const QString& title,
                   const QString& defaultExtension) override;

 private:
  QString Show(bool open, QObject* owner, const QList<FileFilter>& filter, const QString& title);

  Preferences& preferences_;
  Kind kind_;
};

// `chosen` with `defaultExtension` ("*.rsv", ".rsv" or "rsv") added when its file name has no
// extension at all; a name with any extension, even another one, stays as it is.
QString WithDefaultExtension(const QString& chosen, const QString& defaultExtension);

// The filter pairs as Qt's name filters: "description (patterns)". The Windows pattern "*.*"
// stands for every file, also one without a dot in its name, so it becomes "*".
QStringList NameFilters(const QList<FileFilter>& filter);

}  // namespace shm
