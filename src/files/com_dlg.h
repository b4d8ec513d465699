#pragma once

#include <QList>
#include <QString>

class QObject;

// Module ComDlg: the platform's open and save file dialogs, behind an interface so that the
// file flows run without widgets. The platform layer implements it.
namespace shm {

struct FileFilter {
  QString description;  // "Файл с играми (*.rsv)"
  QString pattern;      // "*.rsv"
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;

  // Show the dialog over `owner` (a window; may be null) with the filter pairs in order, the
  // first one chosen, no file name proposed. The result is the chosen full path, or the empty
  // text when the user cancelled or the dialog failed. Neither dialog insists that the file
  // exists nor asks before a file is replaced: the flows do both. The save dialog adds
  // `defaultExtension` to a name typed without an extension.
  virtual QString ShowOpen(QObject* owner, const QList<FileFilter>& filter, const QString& title,
                           const QString& defaultExtension) = 0;
  virtual QString ShowSave(QObject* owner, const QList<FileFilter>& filter, const QString& title,
                           const QString& defaultExtension) = 0;
};

}  // namespace shm
