// The server's event loop (net_main.cpp installs it for every test here): timers in the order
// of their deadlines, stopped and restarted from their own handlers; a large write over the
// loopback that fills the socket's buffer, so that the writer waits for epoll.
#include <memory>
#include <thread>

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "net/epoll_dispatcher.h"
#include "net_helpers.h"

namespace shm::test {
namespace {

TEST(EpollDispatcher, IsTheLoopOfTheseTests) {
  EXPECT_NE(dynamic_cast<net::EpollDispatcher*>(QAbstractEventDispatcher::instance()), nullptr);
}

struct TimerRow {
  std::string name;
  std::vector<int> intervals;  // single-shot timers, started together
  std::vector<int> order;      // the indices in the order they fire
};
class DispatcherTimers : public ::testing::TestWithParam<TimerRow> {};

TEST_P(DispatcherTimers, FireByDeadline) {
  std::vector<int> fired;
  std::vector<std::unique_ptr<QTimer>> timers;
  for (std::size_t i = 0; i < GetParam().intervals.size(); ++i) {
    auto t = std::make_unique<QTimer>();
    t->setSingleShot(true);
    t->setTimerType(Qt::PreciseTimer);
    t->setInterval(GetParam().intervals[i]);
    QObject::connect(t.get(), &QTimer::timeout, [&fired, i] { fired.push_back(static_cast<int>(i)); });
    timers.push_back(std::move(t));
  }
  for (auto& t : timers) t->start();
  ASSERT_TRUE(WaitFor([&] { return fired.size() == timers.size(); }, 5000));
  WaitFor([] { return false; }, 100);  // a single-shot timer fires once
  EXPECT_EQ(fired, GetParam().order);
}

const TimerRow kTimerRows[] = {
    {"one", {10}, {0}},
    {"zero_first", {30, 0}, {1, 0}},
    {"by_deadline", {60, 5, 30}, {1, 2, 0}},
    {"equal_in_start_order", {20, 20, 20}, {0, 1, 2}},
    // More than one turn of the loop fires: the rest fire on the turns after it, in order.
    {"many_due_together",
     std::vector<int>(150, 15),
     [] {
       std::vector<int> order(150);
       for (int i = 0; i < 150; ++i) order[static_cast<std::size_t>(i)] = i;
       return order;
     }()},
};
INSTANTIATE_TEST_SUITE_P(Rows, DispatcherTimers, ::testing::ValuesIn(kTimerRows), ByName());

// A repeating timer keeps firing; one stopped from its handler does not fire again; one started
// again from its handler fires again after its interval.
TEST(EpollDispatcher, TimerHandlersStopAndRestart) {
  QTimer repeating;
  int ticks = 0;
  QObject::connect(&repeating, &QTimer::timeout, [&] {
    if (++ticks == 3) repeating.stop();
  });
  repeating.start(5);
  QTimer again;
  again.setSingleShot(true);
  int agains = 0;
  QObject::connect(&again, &QTimer::timeout, [&] {
    if (++agains < 3) again.start(5);
  });
  again.start(5);
  ASSERT_TRUE(WaitFor([&] { return ticks == 3 && agains == 3; }, 5000));
  WaitFor([] { return false; }, 100);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(agains, 3);
  EXPECT_FALSE(repeating.isActive());
  EXPECT_EQ(repeating.remainingTime(), -1);
  again.start(10000);
  EXPECT_GT(again.remainingTime(), 9000);
  EXPECT_LE(again.remainingTime(), 10000);
}

// A repeating timer whose loop was busy for more than one of its periods fires once, not once
// for each period missed, and then keeps to its own phase: its next deadline is the next one
// of its rhythm since it was started, not a whole period from when it fired late.
TEST(EpollDispatcher, LateRepeatingTimerKeepsItsPhase) {
  QTimer repeating;
  repeating.setTimerType(Qt::PreciseTimer);
  int ticks = 0;
  int leftAfterFirst = -1;
  QObject::connect(&repeating, &QTimer::timeout, [&] {
    if (++ticks == 1) leftAfterFirst = repeating.remainingTime();
  });
  repeating.start(400);
  // The loop is busy for two and a half periods: the deadlines at 400 and 800 ms pass.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  ASSERT_TRUE(WaitFor([&] { return ticks >= 1; }, 5000));
  EXPECT_EQ(ticks, 1);
  // Next at 1,200 ms from the start (about 200 ms from now), not 400 ms from now.
  EXPECT_GE(leftAfterFirst, 0);
  EXPECT_LE(leftAfterFirst, 300);
}

// 16 MiB written at once to a reader that takes its time: the first write cannot finish, the
// writer is left to epoll, and every byte arrives in order.
TEST(EpollDispatcher, LargeWriteWaitsForTheSocket) {
  QTcpServer listener;
  ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
  QTcpSocket client;
  client.connectToHost(QHostAddress::LocalHost, listener.serverPort());
  ASSERT_TRUE(WaitFor([&] { return listener.hasPendingConnections(); }, 5000));
  QTcpSocket* server = listener.nextPendingConnection();
  ASSERT_NE(server, nullptr);
  ASSERT_TRUE(WaitFor([&] { return client.state() == QAbstractSocket::ConnectedState; }, 5000));

  QByteArray data(16 * 1024 * 1024, Qt::Uninitialized);
  for (qsizetype i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 131) >> 8);
  server->write(data);
  QByteArray got;
  client.setReadBufferSize(64 * 1024);  // the reader takes 64 KiB a turn
  QObject::connect(&client, &QTcpSocket::readyRead, [&] { got += client.read(64 * 1024); });
  ASSERT_TRUE(WaitFor([&] { return got.size() >= data.size(); }, 60000)) << got.size();
  EXPECT_EQ(got, data);
  EXPECT_EQ(server->bytesToWrite(), 0);
}

}  // namespace
}  // namespace shm::test
