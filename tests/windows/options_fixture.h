#pragma once

#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QString>

#include "engine/race.h"
#include "engine/recording_window.h"
#include "option_fakes.h"
#include "windows/frm_options.h"

namespace shm::test {

// An options window over a recording race window, scripted message boxes and dialogs.
struct OptionsFixture {
  RaceState state;
  RecordingWindow window;
  Race race{state, window};
  ScriptedBoxes boxes;
  ScriptedDialogs dialogs;
  frmOptions options{state, race, window, boxes, dialogs};

  template <class T>
  T* Control(const char* name) {
    return options.findChild<T*>(QString::fromLatin1(name));
  }
};

// Closed windows delete themselves later; let them go now.
inline void DeleteClosedWindows() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Makes a folder the working directory for the life of the guard.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const QString& path) : previous_(QDir::currentPath()) {
    QDir::setCurrent(path);
  }
  ~WorkingDirectory() { QDir::setCurrent(previous_); }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  QString previous_;
};

inline QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace shm::test
