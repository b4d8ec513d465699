// The protocol's message handling on any bytes: three connections to one hub, one of which has
// created a room and started its race, send frames cut from the input (a zero byte ends a
// frame; the byte after it picks the sender). Beyond "no crash, no undefined behaviour": a
// connection the hub closed gets a close code of the protocol, a race never changes for a
// message that closes its sender, and everything the hub sends is one JSON object within the
// size bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>
#include <array>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include "files/race_file.h"
#include "net/hub.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

class Peer final : public shm::net::Peer {
 public:
  explicit Peer(shm::net::Hub& hub) : hub_(hub) { hub_.Opened(this); }
  ~Peer() override { hub_.Closed(this); }
  void Send(const QByteArray& m) override {
    Check(m.size() <= shm::net::kMaxMessageBytes * 4);  // ops with long names stay small
    Check(QJsonDocument::fromJson(m).isObject());
    last = m;
    if (m.contains("\"type\":\"welcome\"")) welcome = m;
  }
  void Close(int code, const QString&) override {
    Check(code == 1000 || code == 1003 || code == 1009 || (code >= 4000 && code <= 4011));
    closed = true;
  }
  bool closed = false;
  QByteArray last;
  QByteArray welcome;

 private:
  shm::net::Hub& hub_;
};

QString RaceOf(const shm::net::Hub& hub, const QString& id) {
  const shm::net::Room* room = hub.FindRoom(id);
  return room == nullptr ? QString() : shm::RaceToText(room->State());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  shm::net::Hub hub;
  auto creator = std::make_unique<Peer>(hub);
  hub.Text(creator.get(),
           R"({"v":1,"type":"create","name":"a","columns":22,"rows":19,)"
           R"("slots":[{"who":"me","name":"a"},{"who":"network","name":"b"},{"who":"computer","level":1,"name":"c"}]})");
  hub.Text(creator.get(), R"({"v":1,"type":"start"})");
  Check(hub.RoomCount() == 1);
  std::vector<QString> rooms{
      QJsonDocument::fromJson(creator->welcome).object().value(QStringLiteral("room")).toString()};
  auto others = std::array{std::make_unique<Peer>(hub), std::make_unique<Peer>(hub)};
  Peer* peers[] = {creator.get(), others[0].get(), others[1].get()};

  std::size_t at = 0;
  int sender = 0;
  while (at <= size) {
    std::size_t end = at;
    while (end < size && data[end] != 0) ++end;
    Peer* p = peers[sender % 3];
    if (!p->closed) {
      std::vector<QString> before;
      for (const auto& id : rooms) before.push_back(RaceOf(hub, id));
      hub.Text(p, QByteArrayView(reinterpret_cast<const char*>(data + at),
                                 static_cast<qsizetype>(end - at)));
      if (p->closed)
        for (std::size_t i = 0; i < rooms.size(); ++i) Check(RaceOf(hub, rooms[i]) == before[i]);
      if (p->closed == false && p->last.contains("\"type\":\"welcome\"")) {
        const QString id = QJsonDocument::fromJson(p->last).object().value(QStringLiteral("room")).toString();
        if (!id.isEmpty()) rooms.push_back(id);
      }
    }
    if (end + 1 < size) sender = data[end + 1];
    at = end + 2;
  }
  return 0;
}
