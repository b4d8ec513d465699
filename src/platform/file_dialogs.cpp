#include "platform/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>
#include <QWidget>

namespace shm {

namespace {

QString Show(QFileDialog::AcceptMode mode, QObject* owner, const QList<FileFilter>& filter,
             const QString& title) {
  // The dialog belongs to its owner window, unless that window is disabled (say, while the
  // help window opened from it is up): a child of a disabled window would be disabled too, and
  // a modal dialog nobody can use would hang the game.
  QWidget* parent = qobject_cast<QWidget*>(owner);
  if (parent != nullptr && !parent->isEnabled()) parent = nullptr;

  QFileDialog dialog(parent, title, QDir::currentPath());
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setAcceptMode(mode);
  // Neither dialog insists on an existing file: opening a missing one is the flow's message.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(NameFilters(filter));
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

}  // namespace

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
  return Show(QFileDialog::AcceptOpen, owner, filter, title);
}

QString QtFileDialogs::ShowSave(QObject* owner, const QList<FileFilter>& filter,
                                const QString& title, const QString&) {
  return Show(QFileDialog::AcceptSave, owner, filter, title);
}

}  // namespace shm
