#include "epoll_dispatcher.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimerEvent>

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace shm::net {

namespace {

qint64 NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

constexpr qint64 kNsPerMs = 1000000;

}  // namespace

EpollDispatcher::EpollDispatcher(QObject* parent) : QAbstractEventDispatcher(parent) {
  epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
  wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (epoll_ < 0 || wake_ < 0) qFatal("the event loop cannot be made: epoll or eventfd refused");
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = wake_;
  ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev);
}

EpollDispatcher::~EpollDispatcher() {
  ::close(wake_);
  ::close(epoll_);
}

// ---- sockets ------------------------------------------------------------------------------

void EpollDispatcher::Update(int fd, Watch& watch) {
  std::uint32_t want = 0;
  if (watch.read != nullptr) want |= EPOLLIN;
  if (watch.write != nullptr && !watch.tryWrite) want |= EPOLLOUT;
  if (watch.exception != nullptr) want |= EPOLLPRI;
  if (want == watch.events) return;
  epoll_event ev{};
  ev.events = want;
  ev.data.fd = fd;
  if (want == 0) {
    // The descriptor may be closed already, which took it out of the set.
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, &ev);
  } else if (watch.events == 0) {
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) != 0 && errno == EEXIST)
      ::epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &ev);
  } else {
    if (::epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &ev) != 0 && errno == ENOENT)
      ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev);
  }
  watch.events = want;
}

void EpollDispatcher::registerSocketNotifier(QSocketNotifier* notifier) {
  const auto fd = static_cast<int>(notifier->socket());
  if (fd < 0) return;
  Watch& watch = watches_[fd];
  switch (notifier->type()) {
    case QSocketNotifier::Read: watch.read = notifier; break;
    case QSocketNotifier::Write:
      watch.write = notifier;
      if (!(watch.events & EPOLLOUT) && !watch.tryWrite) {
        watch.tryWrite = true;
        tryWrites_.push_back(fd);
      }
      break;
    case QSocketNotifier::Exception: watch.exception = notifier; break;
  }
  Update(fd, watch);
}

void EpollDispatcher::unregisterSocketNotifier(QSocketNotifier* notifier) {
  const auto fd = static_cast<int>(notifier->socket());
  const auto it = watches_.find(fd);
  if (it == watches_.end()) return;
  Watch& watch = it->second;
  if (watch.read == notifier) watch.read = nullptr;
  if (watch.write == notifier) {
    watch.write = nullptr;
    watch.tryWrite = false;  // its entry in tryWrites_ is passed over
  }
  if (watch.exception == notifier) watch.exception = nullptr;
  Update(fd, watch);
  if (watch.events == 0 && watch.read == nullptr && watch.write == nullptr &&
      watch.exception == nullptr)
    watches_.erase(it);
}

// Sends each notifier of the descriptor that the readiness concerns its event, as the poll
// loop does: an error or a hang-up wakes the reader and the writer. A notifier that an
// earlier one's handler disabled or deleted is looked up again, never reached.
int EpollDispatcher::Activate(int fd, std::uint32_t events) {
  int sent = 0;
  const std::uint32_t conditions[3] = {EPOLLIN | EPOLLHUP | EPOLLERR, EPOLLOUT | EPOLLERR, EPOLLPRI};
  for (int kind = 0; kind < 3; ++kind) {
    if ((events & conditions[kind]) == 0) continue;
    const auto it = watches_.find(fd);
    if (it == watches_.end()) break;
    QSocketNotifier* n = kind == 0 ? it->second.read : kind == 1 ? it->second.write
                                                                 : it->second.exception;
    if (n == nullptr) continue;
    QEvent event(QEvent::SockAct);
    QCoreApplication::sendEvent(n, &event);
    ++sent;
  }
  return sent;
}

// Calls the writers enabled since the last turn as if epoll had found their sockets
// writable. A writer that is still enabled afterwards could not write everything: from then
// on epoll tells when its socket takes more.
int EpollDispatcher::TryWrites() {
  if (tryWrites_.empty()) return 0;
  std::vector<int> fds;  // a local: a handler may run the loop inside this
  fds.swap(tryWrites_);
  int sent = 0;
  for (const int fd : fds) {
    auto it = watches_.find(fd);
    if (it == watches_.end() || !it->second.tryWrite || it->second.write == nullptr) continue;
    QEvent event(QEvent::SockAct);
    QCoreApplication::sendEvent(it->second.write, &event);
    ++sent;
    it = watches_.find(fd);
    if (it == watches_.end()) continue;
    it->second.tryWrite = false;
    if (it->second.write != nullptr) Update(fd, it->second);
  }
  return sent;
}

// ---- timers -------------------------------------------------------------------------------

void EpollDispatcher::Schedule(int id, Timer& timer, qint64 from) {
  timer.deadline = from + timer.interval * kNsPerMs;
  queue_.emplace(timer.deadline, id);
}

void EpollDispatcher::registerTimer(int timerId, qint64 interval, Qt::TimerType timerType,
                                    QObject* object) {
  unregisterTimer(timerId);
  Timer& timer = timers_[timerId];
  timer.interval = std::max<qint64>(0, interval);
  timer.type = timerType;
  timer.object = object;
  Schedule(timerId, timer, NowNs());
}

bool EpollDispatcher::unregisterTimer(int timerId) {
  const auto it = timers_.find(timerId);
  if (it == timers_.end()) return false;
  queue_.erase({it->second.deadline, timerId});
  timers_.erase(it);
  return true;
}

bool EpollDispatcher::unregisterTimers(QObject* object) {
  bool any = false;
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->second.object == object) {
      queue_.erase({it->second.deadline, it->first});
      it = timers_.erase(it);
      any = true;
    } else {
      ++it;
    }
  }
  return any;
}

QList<QAbstractEventDispatcher::TimerInfo> EpollDispatcher::registeredTimers(
    QObject* object) const {
  QList<TimerInfo> list;
  for (const auto& [id, timer] : timers_)
    if (timer.object == object)
      list.append(TimerInfo(id, static_cast<int>(std::min<qint64>(timer.interval, INT_MAX)),
                            timer.type));
  return list;
}

int EpollDispatcher::remainingTime(int timerId) {
  const auto it = timers_.find(timerId);
  if (it == timers_.end()) return -1;
  const qint64 left = std::max<qint64>(0, it->second.deadline - NowNs());
  return static_cast<int>(std::min<qint64>(INT_MAX, (left + kNsPerMs - 1) / kNsPerMs));
}

// Fires the timers that were due when this began, earliest first, each at most once and at
// most kTimersPerTurn of them (the rest are due at once on the next turn); a timer started by
// a handler waits for the next turn. Each handler's writes go out before the next handler
// runs. A repeating timer keeps its own phase: its next deadline is the first one of its
// rhythm still ahead, periods it missed while the loop was busy are skipped, never caught up.
// (Moving late timers to "now" would line up every timer that fell due during one long turn,
// and they would then fire together on every period after it.)
int EpollDispatcher::FireTimers(bool writes) {
  const qint64 now = NowNs();
  std::vector<int> due;
  for (auto it = queue_.begin();
       it != queue_.end() && it->first <= now && due.size() < kTimersPerTurn; ++it)
    due.push_back(it->second);
  int fired = 0;
  for (const int id : due) {
    auto it = timers_.find(id);
    if (it == timers_.end() || it->second.deadline > now || it->second.firing) continue;
    Timer& timer = it->second;
    queue_.erase({timer.deadline, id});
    const qint64 period = std::max<qint64>(1, timer.interval * kNsPerMs);
    const qint64 late = now - timer.deadline;  // >= 0
    Schedule(id, timer, timer.deadline + (late / period) * period);
    timer.firing = true;
    QObject* object = timer.object;
    QTimerEvent event(id);
    QCoreApplication::sendEvent(object, &event);
    ++fired;
    it = timers_.find(id);  // the handler may have stopped it, or started it again
    if (it != timers_.end()) it->second.firing = false;
    if (writes) fired += TryWrites();
  }
  return fired;
}

// ---- the loop -----------------------------------------------------------------------------

void EpollDispatcher::wakeUp() {
  if (woken_.exchange(true)) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof one);
}

void EpollDispatcher::interrupt() {
  interrupted_.store(true);
  wakeUp();
}

bool EpollDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags) {
  interrupted_.store(false);
  emit awake();
  QCoreApplication::sendPostedEvents();

  int timeout = 0;
  if ((flags & QEventLoop::WaitForMoreEvents) && !interrupted_.load() && tryWrites_.empty()) {
    emit aboutToBlock();
    timeout = -1;
    if (!queue_.empty()) {
      const qint64 left = std::max<qint64>(0, queue_.begin()->first - NowNs());
      timeout = static_cast<int>(std::min<qint64>(INT_MAX, (left + kNsPerMs - 1) / kNsPerMs));
    }
  }
  // A turn handles at most kReadyPerTurn sockets: epoll reports the others again on the next
  // turn (it hands ready sockets out in turn), and the timers due meanwhile fire in between.
  // Each socket's writes go out before the next socket is read, so a move reaches its clients
  // when it is made, not when a long turn ends.
  std::array<epoll_event, kReadyPerTurn> ready{};
  int count = ::epoll_wait(epoll_, ready.data(), static_cast<int>(ready.size()), timeout);
  if (count < 0) count = 0;  // a signal: the caller comes round again

  const bool sockets = !(flags & QEventLoop::ExcludeSocketNotifiers);
  int handled = 0;
  for (int i = 0; i < count; ++i) {
    const epoll_event& ev = ready[static_cast<std::size_t>(i)];
    if (ev.data.fd == wake_) {
      // Cleared before the read: a wake-up between the two writes again, and is not lost.
      woken_.store(false);
      std::uint64_t value = 0;
      [[maybe_unused]] const auto got = ::read(wake_, &value, sizeof value);
      ++handled;
      continue;
    }
    if (sockets) {
      handled += Activate(ev.data.fd, ev.events);
      handled += TryWrites();
    }
  }
  if (sockets) handled += TryWrites();
  handled += FireTimers(sockets);
  return handled > 0;
}

}  // namespace shm::net
