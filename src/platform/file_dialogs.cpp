#include "platform/file_dialogs.h"

#include "platform/preferences.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <QWidget>

namespace shm {

QString QtFileDialogs::Show(bool open, QObject* owner, const QList<FileFilter>& filter,
                           const QString& title) {
  // The dialog belongs to its owner window, unless that window is disabled (say, while the
  // help window opened from it is up): a child of a disabled window would be disabled too, and
  // a modal dialog nobody can use would hang the game.
  QWidget* parent = qobject_cast<QWidget*>(owner);
  if (parent != nullptr && !parent->isEnabled()) parent = nullptr;

  QFileDialog dialog(parent, title, preferences_.DialogStartFolder());
  dialog.setOption(QFileDialog::DontUseNativeDialog, kind_ == Kind::QtOwn);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // Neither dialog insists on an existing file: opening a missing one is the flow's message.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(NameFilters(filter));
  if (dialog.exec() != QDialog::Accepted) return {};
  const QString chosen = dialog.selectedFiles().value(0);
  preferences_.SetLastFolderOf(chosen);
  return chosen;
}

QString WithDefaultExtension(const QString& chosen, const QString& defaultExtension) {
  QString extension = defaultExtension;
  if (extension.startsWith(QLatin1Char('*'))) extension.remove(0, 1);
  if (extension.startsWith(QLatin1Char('.'))) extension.remove(0, 1);
  const QString name = QFileInfo(chosen).fileName();
  if (chosen.isEmpty() || extension.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('.')))
    return chosen;
  return chosen + QLatin1Char('.') + extension;
}

QStringList NameFilters(const QList<FileFilter>& filter) {
  QStringList filters;
  for (const FileFilter& pair : filter) {
    QString pattern = pair.pattern;
    if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
    filters << pair.description + QStringLiteral(" (") + pattern + QLatin1Char(')');
  }
  return filters;
}

QString QtFileDialogs::ShowOpen(QObject* owner, const QList<FileFilter>& filter,
                                const QString& title, const QString&) {
  return Show(true, owner, filter, title);
}

QString QtFileDialogs::ShowSave(QObject* owner, const QList<FileFilter>& filter,
                                const QString& title, const QString& defaultExtension) {
  // Added here rather than by the dialog, which the platform's dialogs do not all do.
  return WithDefaultExtension(Show(false, owner, filter, title), defaultExtension);
}

}  // namespace shm
