/*
 * Fakes for the options window's tests. ScriptedBoxes records each message box and answers Yes/No
 * boxes from a queue. ScriptedDialogs records each open or save request and returns one preset
 * path.
 */
#include "option_fakes.h"

namespace shm::test {

Answer ScriptedBoxes::Message(const std::string& text, Icon icon, Buttons buttons,
                              const std::string&) {
  boxes.push_back({text, icon, buttons});
  // An OK-only box returns Ok without using a scripted answer. Only boxes with a choice take the
  // front of the queue, or No when the queue is empty.
  if (buttons == Buttons::Ok) return Answer::Ok;
  Answer answer = Answer::No;
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  }
  return answer;
}

std::vector<std::string> ScriptedBoxes::Texts() const {
  std::vector<std::string> texts;
  for (const Box& box : boxes) texts.push_back(box.text);
  return texts;
}

QString ScriptedDialogs::ShowOpen(QObject* owner, const QList<FileFilter>& filter,
                                  const QString& title, const QString& defaultExtension) {
  calls.push_back({true, owner, filter, title, defaultExtension});
  return path;
}

QString ScriptedDialogs::ShowSave(QObject* owner, const QList<FileFilter>& filter,
                                  const QString& title, const QString& defaultExtension) {
  calls.push_back({false, owner, filter, title, defaultExtension});
  return path;
}

}  // namespace shm::test
