#pragma once

#include <deque>
#include <string>
#include <vector>

#include <QList>
#include <QString>

#include "engine/window_ops.h"
#include "files/com_dlg.h"

namespace shm::test {

// Message boxes answered from a script; every box and every pointer change is written down.
class ScriptedBoxes final : public MessageBoxes {
 public:
  using MessageBoxes::Message;

  struct Box {
    std::string text;
    Icon icon;
    Buttons buttons;
  };
  std::vector<Box> boxes;
  std::vector<bool> busy;       // every SetBusy, in order
  std::deque<Answer> answers;   // answers of Yes/No boxes; No when empty

  Answer Message(const std::string& text, Icon icon, Buttons buttons,
                 const std::string& title) override;
  void SetBusy(bool on) override { busy.push_back(on); }

  std::vector<std::string> Texts() const;
};

// File dialogs that return a scripted path and write down how they were asked.
class ScriptedDialogs final : public FileDialogs {
 public:
  struct Call {
    bool open;
    QObject* owner;
    QList<FileFilter> filter;
    QString title;
    QString defaultExtension;
  };
  std::vector<Call> calls;
  QString path;  // what the next dialog returns; empty is a cancel

  QString ShowOpen(QObject* owner, const QList<FileFilter>& filter, const QString& title,
                   const QString& defaultExtension) override;
  QString ShowSave(QObject* owner, const QList<FileFilter>& filter, const QString& title,
                   const QString& defaultExtension) override;
};

}  // namespace shm::test
