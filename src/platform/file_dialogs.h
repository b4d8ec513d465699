#pragma once

#include "files/com_dlg.h"

namespace shm {

class Preferences;

// The open and save dialogs of module ComDlg as Qt's own (non-native) file dialogs. They start
// in the folder of the last file chosen (kept in the preferences), else in the documents
// folder; they propose no file name and add no extension: the race-file flows check the
// extension and ask before a file is replaced.
class QtFileDialogs final : public FileDialogs {
 public:
  explicit QtFileDialogs(Preferences& preferences) : preferences_(preferences) {}

  QString ShowOpen(QObject* owner, const QList<FileFilter>& filter, const QString& title,
                   const QString& defaultExtension) override;
  QString ShowSave(QObject* owner, const QList<FileFilter>& filter, const QString& title,
                   const QString& defaultExtension) override;

 private:
  QString Show(bool open, QObject* owner, const QList<FileFilter>& filter, const QString& title);

  Preferences& preferences_;
};

// The filter pairs as Qt's name filters: "description (patterns)". The Windows pattern "*.*"
// stands for every file, also one without a dot in its name, so it becomes "*".
QStringList NameFilters(const QList<FileFilter>& filter);

}  // namespace shm
