#pragma once

#include <atomic>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QAbstractEventDispatcher>

class QSocketNotifier;

// An event loop for a process that holds thousands of connections (Linux): sockets are
// watched with epoll, so a turn of the loop costs what is ready rather than what is open, and
// enabling or disabling a socket's notifier costs the same for the first connection and the
// ten-thousandth. Timers are kept ordered by their deadline. Install it before the
// QCoreApplication is made: QCoreApplication::setEventDispatcher(new EpollDispatcher).
namespace shm::net {

class EpollDispatcher final : public QAbstractEventDispatcher {
 public:
  explicit EpollDispatcher(QObject* parent = nullptr);
  ~EpollDispatcher() override;

  bool processEvents(QEventLoop::ProcessEventsFlags flags) override;
  void registerSocketNotifier(QSocketNotifier* notifier) override;
  void unregisterSocketNotifier(QSocketNotifier* notifier) override;
  void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType,
                     QObject* object) override;
  bool unregisterTimer(int timerId) override;
  bool unregisterTimers(QObject* object) override;
  QList<TimerInfo> registeredTimers(QObject* object) const override;
  int remainingTime(int timerId) override;
  void wakeUp() override;
  void interrupt() override;

 private:
  struct Watch {
    QSocketNotifier* read = nullptr;
    QSocketNotifier* write = nullptr;
    QSocketNotifier* exception = nullptr;
    std::uint32_t events = 0;  // what epoll watches for now; 0: not in the set
    bool tryWrite = false;     // the writer is called once without asking epoll (below)
  };
  struct Timer {
    qint64 interval = 0;  // ms
    Qt::TimerType type = Qt::CoarseTimer;
    QObject* object = nullptr;
    qint64 deadline = 0;  // ns on the steady clock
    bool firing = false;  // its event is being handled: it does not fire again inside
  };
  void Update(int fd, Watch& watch);
  int Activate(int fd, std::uint32_t events);
  int FireTimers(bool writes);
  int TryWrites();
  void Schedule(int id, Timer& timer, qint64 from);

  int epoll_ = -1;
  int wake_ = -1;  // eventfd: a wake-up from any thread, or a posted event
  std::atomic<bool> woken_{false};
  std::atomic<bool> interrupted_{false};
  std::unordered_map<int, Watch> watches_;
  // Descriptors whose writer was just enabled. A socket is nearly always writable: its writer
  // is called at once on the next turn, and epoll is asked only when that write could not
  // finish. That spares the two epoll calls around almost every write.
  std::vector<int> tryWrites_;
  // Bounds on one turn of the loop: a burst of ready sockets or of timers that fell due
  // together is spread over several turns, and none of them waits for all the others.
  static constexpr std::size_t kReadyPerTurn = 64;
  static constexpr std::size_t kTimersPerTurn = 64;
  std::unordered_map<int, Timer> timers_;
  std::set<std::pair<qint64, int>> queue_;  // (deadline, timer id)
};

}  // namespace shm::net
