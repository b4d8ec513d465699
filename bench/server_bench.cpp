// Rooms of eight network players on the loopback, each pressing its key as soon as its turn
// comes: how long a move takes to reach all eight clients (from the key's send to the last
// client's "turn" message that follows the move), and memory per room. Server and clients
// share this process and its core, so the figures are an upper bound for the server alone.
//   server_bench [ROOMS [SECONDS]]   (defaults 50 and 20)
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebSocket>

#include "net/hub.h"
#include "net/server.h"

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }

long RssKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

QElapsedTimer clock_;
std::vector<double> latencies;

struct Room;

struct Client {
  QWebSocket socket;
  Room* room = nullptr;
  std::vector<int> yours;
};

struct Room {
  std::vector<std::unique_ptr<Client>> clients;
  qint64 sentAt = -1;  // the move's key, on the clock
  int reached = 0;     // clients that saw the turn change after it
  QString id, secret;
};

void Receive(Client& c, const QString& text) {
  const QJsonObject m = QJsonDocument::fromJson(text.toUtf8()).object();
  const QString type = m.value(L("type")).toString();
  Room& r = *c.room;
  if (type == L("welcome")) {
    for (const auto& s : m.value(L("yours")).toArray()) c.yours.push_back(s.toInt());
    if (m.contains(L("secret"))) {
      r.id = m.value(L("room")).toString();
      r.secret = m.value(L("secret")).toString();
    }
  } else if (type == L("turn")) {
    if (r.sentAt >= 0 && !m.value(L("waiting")).toBool()) {
      if (++r.reached == 8) {
        latencies.push_back(static_cast<double>(clock_.nsecsElapsed() - r.sentAt) / 1e6);
        r.sentAt = -1;
      }
    }
    const int slot = m.value(L("slot")).toInt();
    if (m.value(L("waiting")).toBool() &&
        std::find(c.yours.begin(), c.yours.end(), slot) != c.yours.end()) {
      r.sentAt = clock_.nsecsElapsed();
      r.reached = 0;
      c.socket.sendTextMessage(QString::fromUtf8(shm::net::Encode(
          "key", {{L("slot"), slot}, {L("code"), '5'}})));
    }
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const int rooms = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
  clock_.start();

  shm::net::HubLimits hubLimits;
  hubLimits.helloMs = 600000;
  shm::net::Hub hub({}, hubLimits);
  shm::net::ServerLimits limits;
  limits.perAddress = 8 * rooms + 8;
  limits.total = 8 * rooms + 8;
  limits.handshakeMs = 600000;
  shm::net::Server server(hub, limits);
  if (!server.Listen(QHostAddress::LocalHost, 0)) return 1;
  const QUrl url(L("ws://127.0.0.1:%1/").arg(server.Port()));

  const long rssBefore = RssKiB();
  std::vector<std::unique_ptr<Room>> all;
  QJsonArray slotList;
  slotList.append(QJsonObject{{L("who"), L("me")}, {L("name"), L("P1")}});
  for (int i = 2; i <= 8; ++i)
    slotList.append(QJsonObject{{L("who"), L("network")}, {L("name"), L("P%1").arg(i)}});
  const QByteArray create = shm::net::Encode(
      "create", {{L("name"), L("P1")}, {L("columns"), 30}, {L("rows"), 20}, {L("slots"), slotList}});

  for (int r = 0; r < rooms; ++r) {
    auto room = std::make_unique<Room>();
    for (int i = 0; i < 8; ++i) {
      auto c = std::make_unique<Client>();
      c->room = room.get();
      Client* cp = c.get();
      QObject::connect(&c->socket, &QWebSocket::textMessageReceived,
                       [cp](const QString& t) { Receive(*cp, t); });
      room->clients.push_back(std::move(c));
    }
    Client* creator = room->clients[0].get();
    QObject::connect(&creator->socket, &QWebSocket::connected,
                     [creator, create] { creator->socket.sendTextMessage(QString::fromUtf8(create)); });
    creator->socket.open(url);
    all.push_back(std::move(room));
  }
  // Joiners once the room exists; the start once all are in.
  QTimer joiner;
  QObject::connect(&joiner, &QTimer::timeout, [&] {
    bool allIn = true;
    for (auto& room : all) {
      if (room->id.isEmpty()) { allIn = false; continue; }
      for (int i = 1; i < 8; ++i) {
        Client& c = *room->clients[static_cast<std::size_t>(i)];
        if (c.socket.state() == QAbstractSocket::UnconnectedState && c.yours.empty()) {
          const QByteArray join = shm::net::Encode(
              "join", {{L("room"), room->id}, {L("secret"), room->secret}, {L("name"), L("P")}});
          QObject::connect(&c.socket, &QWebSocket::connected,
                           [&c, join] { c.socket.sendTextMessage(QString::fromUtf8(join)); });
          c.socket.open(url);
        }
        if (c.yours.empty()) allIn = false;
      }
    }
    if (allIn) {
      joiner.stop();
      std::printf("%d rooms of 8 joined (%d connections), RSS %.0f KiB per room\n", rooms,
                  server.OpenConnections(),
                  static_cast<double>(RssKiB() - rssBefore) / rooms);
      for (auto& room : all)
        room->clients[0]->socket.sendTextMessage(QString::fromUtf8(shm::net::Encode("start")));
      QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    }
  });
  joiner.start(100);
  QCoreApplication::exec();

  std::sort(latencies.begin(), latencies.end());
  auto pct = [](double p) {
    if (latencies.empty()) return 0.0;
    return latencies[std::min(latencies.size() - 1, static_cast<std::size_t>(p * static_cast<double>(latencies.size())))];
  };
  std::printf("moves: %zu; to all eight clients: median %.2f ms, p99 %.2f ms, max %.2f ms\n",
              latencies.size(), pct(0.5), pct(0.99), latencies.empty() ? 0.0 : latencies.back());
  return 0;
}
