#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

#include "net/hub.h"
#include "net/protocol.h"

namespace shm::test {

inline QString L(const char* text) { return QString::fromUtf8(text); }

// Names the rows of a parameter table after their `name` field.
struct ByName {
  template <typename Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
    return row.param.name;
  }
};

// Runs the event loop until the condition holds or the time is up; returns the condition.
inline bool WaitFor(const std::function<bool()>& done, int ms) {
  QDeadlineTimer deadline(ms);
  while (!done() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  return done();
}

inline QJsonObject Json(const QByteArray& message) {
  return QJsonDocument::fromJson(message).object();
}

inline QByteArray Msg(const char* type, QJsonObject fields = {}) {
  return net::Encode(type, std::move(fields));
}

// A create message: `who` has one letter per slot: m(e), n(etwork), 1-3 (computer level).
inline QByteArray CreateMsg(const std::string& who, int columns = 22, int rows = 19) {
  QJsonArray slotList;
  int i = 0;
  for (char c : who) {
    QJsonObject s{{L("name"), L("Игрок%1").arg(++i)}};
    if (c == 'm') s.insert(L("who"), L("me"));
    else if (c == 'n') s.insert(L("who"), L("network"));
    else {
      s.insert(L("who"), L("computer"));
      s.insert(L("level"), c - '0');
    }
    slotList.append(s);
  }
  return Msg("create", {{L("name"), L("Хозяин")},
                        {L("columns"), columns},
                        {L("rows"), rows},
                        {L("slots"), slotList},
                        {L("options"), QJsonObject{{L("sound"), false}}}});
}

// What a client of the protocol keeps: the race's operations as they came, whose turn it is,
// its slots. With `keys` it presses the next of them whenever one of its slots is awaited
// (then the last one again).
class Recorder {
 public:
  std::vector<QByteArray> ops;
  QJsonObject welcome, turn, slotsMsg;
  std::vector<int> keys{'5'};
  std::size_t next = 0;
  int closeCode = -1;
  QString closeReason;
  std::function<void(const QByteArray&)> send;

  std::vector<int> Yours() const {
    std::vector<int> v;
    for (const auto& s : welcome.value(L("yours")).toArray()) v.push_back(s.toInt());
    return v;
  }
  QString Phase() const { return slotsMsg.value(L("phase")).toString(); }

  void Receive(const QByteArray& message) {
    const QJsonObject m = Json(message);
    const QString type = m.value(L("type")).toString();
    if (type == L("op")) ops.push_back(message);
    else if (type == L("welcome")) welcome = m;
    else if (type == L("yours")) welcome.insert(L("yours"), m.value(L("slots")));
    else if (type == L("slots")) slotsMsg = m;
    else if (type == L("turn")) {
      turn = m;
      const int slot = m.value(L("slot")).toInt();
      const auto yours = Yours();
      if (send && m.value(L("waiting")).toBool() &&
          std::find(yours.begin(), yours.end(), slot) != yours.end()) {
        const int key = keys.at(std::min(next, keys.size() - 1));
        ++next;
        send(Msg("key", {{L("slot"), slot}, {L("code"), key}}));
      }
    }
  }
};

// A peer of the hub without a socket.
class FakePeer final : public net::Peer {
 public:
  explicit FakePeer(net::Hub& hub) : hub_(hub) { hub_.Opened(this); }
  ~FakePeer() override { hub_.Closed(this); }
  void Send(const QByteArray& message) override {
    sent.push_back(message);
    rec.Receive(message);
  }
  void Close(int code, const QString& reason) override {
    rec.closeCode = code;
    rec.closeReason = reason;
  }
  void Text(const QByteArray& m) { hub_.Text(this, m); }
  void Autoplay(std::vector<int> keys) {
    rec.keys = std::move(keys);
    rec.send = [this](const QByteArray& m) { pending.push_back(m); };
  }
  // Keys chosen while the hub was sending are sent once it is done.
  void Flush() {
    auto p = std::move(pending);
    pending.clear();
    for (const auto& m : p) Text(m);
  }

  std::vector<QByteArray> sent;
  std::vector<QByteArray> pending;
  Recorder rec;

 private:
  net::Hub& hub_;
};

// A real WebSocket client.
class WsClient {
 public:
  explicit WsClient(const QUrl& url) {
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
      rec.Receive(text.toUtf8());
    });
    QObject::connect(&socket, &QWebSocket::disconnected, [this] {
      if (rec.closeCode < 0) {
        rec.closeCode = socket.closeCode();
        rec.closeReason = socket.closeReason();
      }
    });
    rec.send = [this](const QByteArray& m) { socket.sendTextMessage(QString::fromUtf8(m)); };
    socket.open(url);
  }
  bool Connected(int ms = 5000) {
    return WaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; }, ms);
  }
  void Text(const QByteArray& m) { socket.sendTextMessage(QString::fromUtf8(m)); }

  QWebSocket socket;
  Recorder rec;
};

}  // namespace shm::test
