#pragma once

// Start-up probe: a program that calls InstallFirstPaintProbe() right after making its
// QApplication ends as soon as its first window has been painted, and reports how many shared
// libraries it has loaded by then, with its CPU time and peak resident set. bench/start_up.sh runs the game built this way
// (shmyakalki_start_probe) against the bare floor (start_floor). InstallReadyProbe() ends
// instead once a named window can take a click: the game built as shmyakalki_ready_probe (its
// options window, after the splash) against ready_floor (one label in the same font).

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QSet>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace shm::bench {

// What the program says of its first window, printed with the figures ("" for nothing).
inline const char* g_firstWindow = "";

// What the program does right after it is ready (as it would go on to do), run once the
// figures are taken and so not counted in them; nullptr for nothing.
inline void (*g_afterReady)() = nullptr;

inline void FirstWindowPainted() {
  QSet<QByteArray> libraries;
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (maps.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : maps.readAll().split('\n')) {
      const qsizetype slash = line.indexOf('/');
      if (slash < 0) continue;
      const QByteArray path = line.mid(slash);
      if (path.contains(".so")) libraries.insert(path);
    }
  }
  // CPU time of all threads and the peak resident set, from the kernel, to the microsecond.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  std::fprintf(stderr, "probe %.6f %ld %lld %s\n", cpu, usage.ru_maxrss,
               static_cast<long long>(libraries.size()), g_firstWindow);
  std::fflush(stderr);
  if (g_afterReady != nullptr) g_afterReady();
  // At once: nothing queued behind the first paint may run and be counted.
  std::_Exit(0);
}

class FirstPaintProbe final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      // Right after this paint has been flushed, and ahead of anything the program itself
      // queued on it (the game builds its other windows on its first paint): a posted event of
      // high priority goes before the queued calls of normal priority.
      QCoreApplication::postEvent(this, new QEvent(kPainted), Qt::HighEventPriority);
    }
    return QObject::eventFilter(watched, event);
  }

  bool event(QEvent* event) override {
    if (event->type() == kPainted) FirstWindowPainted();
    return QObject::event(event);
  }

 private:
  static constexpr QEvent::Type kPainted = QEvent::Type(QEvent::User + 17);
  bool seen_ = false;
};

inline void InstallFirstPaintProbe() {
  QCoreApplication::instance()->installEventFilter(new FirstPaintProbe);
}

// Ends once the window named `window` can take a click: it has been painted, and everything
// the program had queued before that paint has run (a posted event of low priority goes after
// the queued calls and posted events of normal priority).
class ReadyProbe final : public QObject {
 public:
  explicit ReadyProbe(const char* window) : window_(QString::fromLatin1(window)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_ && watched->isWidgetType() &&
        watched->objectName() == window_) {
      seen_ = true;
      QCoreApplication::postEvent(this, new QEvent(kReady), Qt::LowEventPriority);
    }
    return QObject::eventFilter(watched, event);
  }

  bool event(QEvent* event) override {
    if (event->type() == kReady) FirstWindowPainted();
    return QObject::event(event);
  }

 private:
  static constexpr QEvent::Type kReady = QEvent::Type(QEvent::User + 18);
  QString window_;
  bool seen_ = false;
};

inline void InstallReadyProbe(const char* window) {
  QCoreApplication::instance()->installEventFilter(new ReadyProbe(window));
}

}  // namespace shm::bench
