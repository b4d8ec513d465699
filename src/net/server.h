#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <QHostAddress>
#include <QObject>
#include <QSslConfiguration>
#include <QString>

#include "hub.h"

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

// The hub on WebSocket connections: ws://, or wss:// with a certificate and key.
namespace shm::net {

struct ServerLimits {
  int perAddress = 32;     // open connections from one address
  int total = 10000;       // open connections in all
  int handshakeMs = 5000;  // time for the TLS and WebSocket handshakes
};

class Server final : public QObject {
 public:
  explicit Server(Hub& hub, ServerLimits limits = {});
  ~Server() override;

  // Uses TLS from now on. False (with `error` set) when the files do not hold a certificate
  // and its key.
  bool UseTls(const QString& certFile, const QString& keyFile, QString& error);
  bool Listen(const QHostAddress& address, quint16 port);
  quint16 Port() const;
  QString ErrorString() const;
  int OpenConnections() const { return total_; }

 private:
  class WsPeer;
  void Accept(QTcpSocket* socket);
  void Upgraded();

  Hub& hub_;
  ServerLimits limits_;
  std::unique_ptr<QTcpServer> tcp_;
  std::unique_ptr<QWebSocketServer> ws_;
  std::optional<QSslConfiguration> tls_;
  std::map<QString, int> perAddress_;
  // Sockets still in their handshakes, by the peer's address and port (a QWebSocket made from
  // one has the same).
  using Endpoint = std::pair<QString, quint16>;
  std::map<Endpoint, QTcpSocket*> pending_;
  std::set<Endpoint> counted_;  // connections in the counts
  void Release(const Endpoint& endpoint);
  int total_ = 0;
  // The last message sent and its WebSocket frame (WsPeer::Send).
  static QByteArray TextFrame(const QByteArray& text);
  QByteArray lastBytes_;
  QByteArray lastFrame_;
  // Connections with frames gathered and not yet written: each one's go out in one write,
  // once the message or timer that made them has been handled.
  std::vector<WsPeer*> unflushed_;
  bool flushPosted_ = false;
  void Unflushed(WsPeer* peer);
  void Flush();
};

}  // namespace shm::net
