// The server on real sockets, on the loopback only: whole races over WebSocket, the limits on
// connections, a flood of garbage connections during a race, and a race through a proxy that
// delays, splits, stalls and cuts the connections.
#include <deque>
#include <memory>
#include <random>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "net/server.h"
#include "net_helpers.h"

namespace shm::test {
namespace {

using net::Hub;
using net::Server;
using net::ServerLimits;

// The final look of a board as its operations leave it: the picture (with a run of blinking
// circles counted once, as the server's log keeps it), the labels, the frame and the field.
class BoardModel final : public RaceWindowOps {
 public:
  std::vector<std::string> picture;
  std::string turnLabel, commentary, survivors, caption;
  bool turnVisible = false, targVisible = false, cursorVisible = false, open = false;
  std::int64_t targLeft = 0, targTop = 0;
  std::vector<std::string> messages;

  bool operator==(const BoardModel& o) const {
    return picture == o.picture && turnLabel == o.turnLabel && commentary == o.commentary &&
           survivors == o.survivors && caption == o.caption && turnVisible == o.turnVisible &&
           targVisible == o.targVisible && open == o.open && messages == o.messages;
  }

  static BoardModel Of(const std::vector<QByteArray>& ops) {
    BoardModel m;
    for (const QByteArray& op : ops) EXPECT_TRUE(net::ApplyOp(Json(op), m)) << op.toStdString();
    return m;
  }

  Answer Message(const std::string& text, Icon, Buttons, const std::string&) override {
    messages.push_back(text);
    return Answer::Ok;
  }
  void SetBusy(bool) override {}
  void OpenWindow() override { *this = BoardModel(); open = true; }
  void ShowWindow() override {}
  void CloseWindow() override { open = false; }
  TwipSize OuterSize() override { return {}; }
  void PlaceLabels() override {}
  void ShowOptions(bool) override {}
  void ClearPicture() override { Add("clear"); }
  void Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, Ink ink) override {
    Add("line " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
        std::to_string(y2) + " " + std::to_string(ink.colour));
  }
  void SetFillStyle(FillStyle s) override { Add(s == FillStyle::Solid ? "solid" : "hollow"); }
  void SetFillColor(Ink ink) override { Add("fill " + std::to_string(ink.colour)); }
  void Circle(std::int64_t x, std::int64_t y, int r, Ink ink, CircleKind kind) override {
    const auto size = static_cast<std::ptrdiff_t>(picture.size());
    if (kind == CircleKind::Blink && lastBlinkEnd_ >= 2 && size == lastBlinkEnd_ + 1)
      picture.erase(picture.begin() + (lastBlinkEnd_ - 2), picture.begin() + lastBlinkEnd_);
    Add("circle " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(r) + " " +
        std::to_string(ink.colour));
    lastBlinkEnd_ = kind == CircleKind::Blink ? static_cast<std::ptrdiff_t>(picture.size()) : -1;
  }
  void SetTurnLabel(const std::string& t) override { turnLabel = t; }
  void ShowTurnLabel(bool v) override { turnVisible = v; }
  void SetCommentary(const std::string& t) override { commentary = t; }
  void SetSurvivors(const std::string& t) override { survivors = t; }
  void SetCaption(const std::string& t) override { caption = t; }
  void SetPauseTimer(bool) override {}
  void SetBlinkTimer(bool) override {}
  void SetThinkTimer(bool) override {}
  void ComputerKey(int, int) override {}
  void ShowTarg(std::int64_t l, std::int64_t t) override { targVisible = true; targLeft = l; targTop = t; }
  void HideTarg() override { targVisible = false; }
  void ShowMark(std::int64_t, std::int64_t, MarkKind) override {}
  void ShowCursor(bool v) override { cursorVisible = v; }
  void MoveCursor(std::int32_t, std::int32_t) override {}
  void ShowField(const FieldRect&) override {}
  bool PictureToClipboard(std::string&) override { return false; }
  void PlaySound(const std::string&) override {}
  double Random() override { return 0; }

 private:
  void Add(std::string s) { picture.push_back(std::move(s)); }
  std::ptrdiff_t lastBlinkEnd_ = -1;
};

struct Served {
  explicit Served(const QHostAddress& address = QHostAddress::LocalHost, ServerLimits limits = {},
                  net::HubLimits hubLimits = {})
      : hub({}, hubLimits), server(hub, limits) {
    EXPECT_TRUE(server.Listen(address, 0)) << server.ErrorString().toStdString();
    url.setScheme(L("ws"));
    url.setHost(address.toString());
    url.setPort(server.Port());
  }
  Hub hub;
  Server server;
  QUrl url;
};

// A client that plays its keys and, when its connection is cut, joins again with its seat.
class Player {
 public:
  Player(const QUrl& url, QByteArray first, std::vector<int> keys) : url_(url), first_(std::move(first)) {
    rec.keys = std::move(keys);
    rec.send = [this](const QByteArray& m) { socket.sendTextMessage(QString::fromUtf8(m)); };
    QObject::connect(&socket, &QWebSocket::connected, [this] {
      const QByteArray hello =
          rec.welcome.isEmpty()
              ? first_
              : Msg("join", {{L("room"), room}, {L("secret"), secret},
                             {L("seat"), rec.welcome.value(L("seat")).toString()},
                             {L("name"), L("Снова")}});
      socket.sendTextMessage(QString::fromUtf8(hello));
    });
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
      const QByteArray m = text.toUtf8();
      if (Json(m).value(L("type")).toString() == L("welcome")) rec.ops.clear();  // the log follows
      rec.Receive(m);
    });
    QObject::connect(&socket, &QWebSocket::disconnected, [this] {
      // A refusal is final: the room is gone, and asking again would only loop.
      if (rec.Phase() == L("over") || !reconnect || static_cast<int>(socket.closeCode()) == net::kCloseRefused) return;
      ++rejoins;
      QTimer::singleShot(150, &socket, [this] { socket.open(url_); });
    });
    socket.open(url_);
  }
  QWebSocket socket;
  Recorder rec;
  QString room, secret;
  bool reconnect = false;
  int rejoins = 0;

 private:
  QUrl url_;
  QByteArray first_;
};

// Creates a room "mn" through `creatorUrl`, joins it through `joinerUrl`, starts it and plays
// it to the end; returns the two boards' operations.
struct Race {
  Race(const QUrl& creatorUrl, const QUrl& joinerUrl, bool reconnect = false) {
    creator = std::make_unique<Player>(creatorUrl, CreateMsg("mn"), std::vector<int>{'5', '5', '9'});
    creator->reconnect = reconnect;
    EXPECT_TRUE(WaitFor([&] { return !creator->rec.welcome.isEmpty(); }, 20000));
    creator->room = creator->rec.welcome.value(L("room")).toString();
    creator->secret = creator->rec.welcome.value(L("secret")).toString();
    const QByteArray join = Msg("join", {{L("room"), creator->room}, {L("secret"), creator->secret},
                                         {L("name"), L("Гость")}});
    joiner = std::make_unique<Player>(joinerUrl, join, std::vector<int>{'5', '5', '7'});
    joiner->room = creator->room;
    joiner->secret = creator->secret;
    joiner->reconnect = reconnect;
    EXPECT_TRUE(WaitFor([&] { return !joiner->rec.welcome.isEmpty(); }, 20000));
    creator->rec.send(Msg("start"));
  }
  bool Over(int ms) {
    return WaitFor([&] {
      return creator->rec.Phase() == L("over") && joiner->rec.Phase() == L("over") &&
             !creator->rec.ops.empty() && !joiner->rec.ops.empty() &&
             Json(creator->rec.ops.back()).value(L("op")).toString() == L("close") &&
             Json(joiner->rec.ops.back()).value(L("op")).toString() == L("close");
    }, ms);
  }
  std::unique_ptr<Player> creator, joiner;
};

struct AddressRow {
  std::string name;
  QHostAddress::SpecialAddress address;
};
class NetworkRace : public ::testing::TestWithParam<AddressRow> {};

TEST_P(NetworkRace, SameBoardOnEveryMachine) {
  Served s(QHostAddress(GetParam().address));
  Race race(s.url, s.url);
  ASSERT_TRUE(race.Over(60000));
  EXPECT_EQ(race.creator->rec.ops, race.joiner->rec.ops);
  EXPECT_TRUE(BoardModel::Of(race.creator->rec.ops) == BoardModel::Of(race.joiner->rec.ops));
}

const AddressRow kAddressRows[] = {
    {"ipv4_loopback", QHostAddress::LocalHost},
    {"ipv6_loopback", QHostAddress::LocalHostIPv6},
};
INSTANTIATE_TEST_SUITE_P(Rows, NetworkRace, ::testing::ValuesIn(kAddressRows), ByName());

// A server named among several: the room is made at "/", and a friend reaches it at the
// room's own path, the way a proxy in front of the servers routes it.
TEST(Server, JoinAtTheRoomsPath) {
  net::HubLimits hubLimits;
  hubLimits.shard = L("b7");
  Served s(QHostAddress::LocalHost, {}, hubLimits);
  Player creator(s.url, CreateMsg("mn"), {'5'});
  ASSERT_TRUE(WaitFor([&] { return !creator.rec.welcome.isEmpty(); }, 20000));
  const QString room = creator.rec.welcome.value(L("room")).toString();
  EXPECT_TRUE(room.startsWith(L("b7-"))) << room.toStdString();
  const net::Invitation where{L("127.0.0.1"), s.server.Port(), room,
                              creator.rec.welcome.value(L("secret")).toString(), false};
  const QUrl url(net::InvitationUrl(where));
  EXPECT_EQ(url.path(), L("/r/") + room);
  Player joiner(url, Msg("join", {{L("room"), room}, {L("secret"), where.secret},
                                  {L("name"), L("Гость")}}), {'5'});
  ASSERT_TRUE(WaitFor([&] { return !joiner.rec.welcome.isEmpty(); }, 20000));
  EXPECT_EQ(joiner.rec.Yours(), std::vector<int>{2});
  EXPECT_EQ(joiner.rec.closeCode, -1);
}

// Connections beyond the bound for one address are closed before any handshake.
TEST(Server, ConnectionsBoundedPerAddress) {
  ServerLimits limits;
  limits.perAddress = 5;
  Served s(QHostAddress::LocalHost, limits);
  std::vector<std::unique_ptr<QTcpSocket>> sockets;
  int closed = 0;
  for (int i = 0; i < 10; ++i) {
    sockets.push_back(std::make_unique<QTcpSocket>());
    QObject::connect(sockets.back().get(), &QTcpSocket::disconnected, [&] { ++closed; });
    sockets.back()->connectToHost(QHostAddress::LocalHost, s.server.Port());
  }
  EXPECT_TRUE(WaitFor([&] { return closed >= 5; }, 5000));
  WaitFor([] { return false; }, 200);
  EXPECT_EQ(closed, 5);
  EXPECT_EQ(s.server.OpenConnections(), 5);
}

// A connection that never finishes its WebSocket handshake is dropped.
TEST(Server, HandshakeTimeout) {
  ServerLimits limits;
  limits.handshakeMs = 300;
  Served s(QHostAddress::LocalHost, limits);
  QTcpSocket socket;
  bool closed = false;
  QObject::connect(&socket, &QTcpSocket::disconnected, [&] { closed = true; });
  socket.connectToHost(QHostAddress::LocalHost, s.server.Port());
  socket.write("GET / HTTP/1.1\r\n");  // and nothing more
  EXPECT_TRUE(WaitFor([&] { return closed; }, 5000));
}

TEST(Server, OversizedFrameClosesWith1009) {
  Served s;
  WsClient c(s.url);
  ASSERT_TRUE(c.Connected());
  c.Text(QByteArray(8000, ' '));
  EXPECT_TRUE(WaitFor([&] { return c.rec.closeCode >= 0; }, 5000));
  EXPECT_EQ(c.rec.closeCode, net::kCloseTooBig);
}

// A thousand garbage connections, fifty at a time, while a race goes on: the race ends the
// same on both boards and every garbage connection is gone.
TEST(Server, FloodOfGarbageLeavesTheRaceAlone) {
  ServerLimits limits;
  limits.perAddress = 200;
  limits.handshakeMs = 1000;
  Served s(QHostAddress::LocalHost, limits);
  Race race(s.url, s.url);
  std::mt19937 random(7);
  int started = 0, finished = 0;
  constexpr int kTotal = 1000, kAtOnce = 50;
  std::function<void()> launch = [&] {
    if (started >= kTotal) return;
    const int n = started++;
    if (n % 2 == 0) {
      auto* socket = new QTcpSocket;
      QObject::connect(socket, &QTcpSocket::connected, [socket, n, &random] {
        QByteArray junk(static_cast<qsizetype>(random() % 3000), '\0');
        for (auto& b : junk) b = static_cast<char>(random());
        if (n % 4 == 0) junk.prepend("GET / HTTP/1.1\r\nUpgrade: websocket\r\n");
        socket->write(junk);
        socket->disconnectFromHost();
      });
      QObject::connect(socket, &QTcpSocket::disconnected, [socket, &finished, &launch] {
        ++finished;
        socket->deleteLater();
        launch();
      });
      QObject::connect(socket, &QTcpSocket::errorOccurred, [socket] { socket->abort(); });
      socket->connectToHost(QHostAddress::LocalHost, s.server.Port());
    } else {
      auto* ws = new QWebSocket;
      QObject::connect(ws, &QWebSocket::connected, [ws, n] {
        const char* const garbage[] = {"{", "[]", "{\"v\":1,\"type\":\"key\",\"slot\":1,\"code\":53}",
                                       "{\"v\":1,\"type\":\"start\"}", "null"};
        ws->sendTextMessage(QString::fromUtf8(garbage[n % 5]));
      });
      QObject::connect(ws, &QWebSocket::disconnected, [ws, &finished, &launch] {
        ++finished;
        ws->deleteLater();
        launch();
      });
      ws->open(s.url);
    }
  };
  for (int i = 0; i < kAtOnce; ++i) launch();
  EXPECT_TRUE(WaitFor([&] { return finished >= kTotal; }, 90000)) << finished;
  ASSERT_TRUE(race.Over(60000));
  EXPECT_EQ(race.creator->rec.ops, race.joiner->rec.ops);
  EXPECT_EQ(race.creator->rec.closeCode, -1);
  EXPECT_EQ(race.joiner->rec.closeCode, -1);
  EXPECT_TRUE(WaitFor([&] { return s.server.OpenConnections() == 2; }, 5000))
      << s.server.OpenConnections();
}

// Between the clients and the server: every chunk 100 ms late, written in random pieces, now and
// then a stall, and connections cut at random moments (a few in all, so the race can end).
class FaultyProxy {
 public:
  FaultyProxy(quint16 target, unsigned seed, int cuts) : target_(target), random_(seed), cuts_(cuts) {
    clock_.start();
    QObject::connect(&listener_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* in = listener_.nextPendingConnection()) Pair(in);
    });
    EXPECT_TRUE(listener_.listen(QHostAddress::LocalHost, 0));
  }
  quint16 Port() const { return listener_.serverPort(); }
  int cutsDone = 0;

 private:
  void Pair(QTcpSocket* in) {
    auto* out = new QTcpSocket(in);
    out->connectToHost(QHostAddress::LocalHost, target_);
    // Bytes until this pair is cut, if cuts are left: never before the first welcome has gone
    // through (a client that never saw its seat cannot take it back).
    auto budget = std::make_shared<qint64>(cuts_ > 0 ? 3000 + static_cast<qint64>(random_() % 8000) : -1);
    auto cut = [this, in, out, budget] {
      if (*budget < 0 || cuts_ <= 0) return false;
      --cuts_;
      ++cutsDone;
      *budget = -1;
      in->abort();
      out->abort();
      return true;
    };
    Forward(in, out, budget, cut);
    Forward(out, in, budget, cut);
    // A close follows the bytes still on their way.
    QObject::connect(in, &QTcpSocket::disconnected, out, [out] {
      QTimer::singleShot(1000, out, &QTcpSocket::disconnectFromHost);
    });
    QObject::connect(out, &QTcpSocket::disconnected, in, [in] {
      QTimer::singleShot(1000, in, &QTcpSocket::disconnectFromHost);
    });
    QObject::connect(in, &QTcpSocket::disconnected, in, &QObject::deleteLater);
  }
  // Late, but in order: pieces wait in one queue per direction, and one timer writes those that
  // are due, oldest first. (A timer per piece could fire out of order when the loop runs late.)
  struct Queue {
    std::deque<std::pair<qint64, QByteArray>> pieces;  // due time, bytes
    QTimer timer;
  };
  template <typename Cut>
  void Forward(QTcpSocket* from, QTcpSocket* to, std::shared_ptr<qint64> budget, Cut cut) {
    auto queue = std::make_shared<Queue>();
    queue->timer.setSingleShot(true);
    queue->timer.setTimerType(Qt::PreciseTimer);
    auto drain = [this, to, q = queue.get()] {
      const qint64 now = clock_.elapsed();
      while (!q->pieces.empty() && q->pieces.front().first <= now) {
        if (to->state() != QAbstractSocket::UnconnectedState) to->write(q->pieces.front().second);
        q->pieces.pop_front();
      }
      if (!q->pieces.empty())
        q->timer.start(std::chrono::milliseconds(q->pieces.front().first - now));
    };
    QObject::connect(&queue->timer, &QTimer::timeout, to, drain);
    QObject::connect(from, &QTcpSocket::readyRead, from, [this, from, budget, cut, queue, drain] {
      const QByteArray data = from->readAll();
      if (*budget >= 0) {
        *budget -= data.size();
        if (*budget < 0) { *budget = 0; if (cut()) return; }
      }
      // Pieces of random size, each after the frame's delay plus, now and then, a stall.
      const qint64 now = clock_.elapsed();
      const qint64 lastDue = queue->pieces.empty() ? 0 : queue->pieces.back().first;
      qint64 due = std::max(now + 100 + (random_() % 10 == 0 ? 400 : 0), lastDue + 1);
      qsizetype at = 0;
      while (at < data.size()) {
        const qsizetype n = std::min<qsizetype>(data.size() - at, 1 + static_cast<qsizetype>(random_() % 64));
        queue->pieces.emplace_back(due, data.mid(at, n));
        at += n;
        due += 1 + static_cast<qint64>(random_() % 3);
      }
      if (!queue->timer.isActive()) drain();
    });
  }

  QElapsedTimer clock_;
  QTcpServer listener_;
  quint16 target_;
  std::mt19937 random_;
  int cuts_;
};

TEST(Server, BadNetworkSameFinalBoard) {
  Served s;
  FaultyProxy proxy(s.server.Port(), 2026, 4);
  QUrl viaProxy = s.url;
  viaProxy.setPort(proxy.Port());
  Race race(viaProxy, viaProxy, true);
  ASSERT_TRUE(race.Over(100000));
  EXPECT_GT(proxy.cutsDone, 0);
  const BoardModel a = BoardModel::Of(race.creator->rec.ops);
  const BoardModel b = BoardModel::Of(race.joiner->rec.ops);
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.picture, b.picture);
  EXPECT_EQ(a.messages, b.messages);
  EXPECT_EQ(a.turnLabel, b.turnLabel);
  EXPECT_EQ(a.commentary, b.commentary);
}

}  // namespace
}  // namespace shm::test
