#include "server.h"

#include <QFile>
#include <QPointer>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

namespace shm::net {

class Server::WsPeer final : public QObject, public Peer {
 public:
  // `tcp`: the connection the WebSocket was made from, if known (its frames are written there).
  WsPeer(Hub& hub, QWebSocket* socket, QTcpSocket* tcp, Server* parent)
      : QObject(parent), hub_(hub), server_(*parent), socket_(socket), tcp_(tcp) {
    socket_->setParent(this);
    socket_->setMaxAllowedIncomingMessageSize(kMaxMessageBytes);
    socket_->setMaxAllowedIncomingFrameSize(kMaxMessageBytes);
    connect(socket_, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
      if (closing_) return;
      hub_.Text(this, text.toUtf8());
      server_.Flush();
    });
    connect(socket_, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray&) {
      if (!closing_) hub_.Binary(this);
    });
    connect(socket_, &QWebSocket::disconnected, this, [this] {
      hub_.Closed(this);
      deleteLater();
    });
    hub_.Opened(this);
  }
  ~WsPeer() override {
    hub_.Closed(this);
    if (unflushed_) std::erase(server_.unflushed_, this);
  }

  void Send(const QByteArray& message) override {
    if (closing_ || socket_->state() != QAbstractSocket::ConnectedState) return;
    // A room sends each message to all its clients: its frame is made once for all of them
    // (the same bytes are the same shared buffer, kept alive here while compared), and each
    // connection's buffer takes that frame as it is, shared, not copied.
    if (message.constData() != server_.lastBytes_.constData() ||
        message.size() != server_.lastBytes_.size()) {
      server_.lastBytes_ = message;
      server_.lastFrame_ = TextFrame(message);
    }
    if (tcp_ == nullptr) {
      socket_->sendTextMessage(QString::fromUtf8(message));
      return;
    }
    // A move is dozens of messages to each client: they are gathered and written at once.
    if (out_.isEmpty()) out_.reserve(4096);
    out_ += server_.lastFrame_;
    if (!unflushed_) {
      unflushed_ = true;
      server_.Unflushed(this);
    }
  }
  void Flush() {
    unflushed_ = false;
    if (tcp_ != nullptr && tcp_->state() == QAbstractSocket::ConnectedState && !out_.isEmpty())
      tcp_->write(out_);
    out_ = QByteArray();
  }
  void Close(int code, const QString& reason) override {
    if (closing_) return;
    // What was sent before the close goes before it.
    if (unflushed_) {
      std::erase(server_.unflushed_, this);
      Flush();
    }
    closing_ = true;
    socket_->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
    // A peer that never answers the close is dropped all the same.
    QTimer::singleShot(2000, this, [this] {
      socket_->abort();
      deleteLater();
    });
  }

 private:
  Hub& hub_;
  Server& server_;
  QWebSocket* socket_;
  QPointer<QTcpSocket> tcp_;
  bool closing_ = false;
  QByteArray out_;  // frames not yet handed to the socket
  bool unflushed_ = false;  // in the server's list
};

void Server::Unflushed(WsPeer* peer) {
  unflushed_.push_back(peer);
  // Messages that no client's message brought (timers, a file in place) go out at the next
  // turn of the event loop.
  if (!flushPosted_) {
    flushPosted_ = true;
    QMetaObject::invokeMethod(this, [this] {
      flushPosted_ = false;
      Flush();
    }, Qt::QueuedConnection);
  }
}

void Server::Flush() {
  const std::vector<WsPeer*> peers = std::exchange(unflushed_, {});
  for (WsPeer* peer : peers) peer->Flush();
}

// One unfragmented text frame from the server (never masked): FIN and the text opcode, the
// length in 7, 16 or 64 bits, the UTF-8 text. The messages are the hub's own UTF-8 JSON.
QByteArray Server::TextFrame(const QByteArray& text) {
  const auto n = static_cast<quint64>(text.size());
  QByteArray frame;
  frame.reserve(text.size() + 10);
  frame += static_cast<char>(0x81);
  if (n < 126) {
    frame += static_cast<char>(n);
  } else if (n <= 0xFFFF) {
    frame += static_cast<char>(126);
    frame += static_cast<char>((n >> 8) & 0xFF);
    frame += static_cast<char>(n & 0xFF);
  } else {
    frame += static_cast<char>(127);
    for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>((n >> shift) & 0xFF);
  }
  frame += text;
  return frame;
}

Server::Server(Hub& hub, ServerLimits limits)
    : hub_(hub), limits_(limits),
      ws_(std::make_unique<QWebSocketServer>(QStringLiteral("shmyakalki"),
                                             QWebSocketServer::NonSecureMode)) {
  ws_->setHandshakeTimeout(limits_.handshakeMs);
  connect(ws_.get(), &QWebSocketServer::newConnection, this, &Server::Upgraded);
}

Server::~Server() {
  // Everything that counts connections down goes while the counts are still there.
  const auto peers = findChildren<WsPeer*>(Qt::FindDirectChildrenOnly);
  for (WsPeer* peer : peers) delete peer;
  ws_.reset();
  tcp_.reset();
}

bool Server::UseTls(const QString& certFile, const QString& keyFile, QString& error) {
  QFile cert(certFile);
  QFile key(keyFile);
  // The file that failed is named: an administrator sees which path to mend.
  for (QFile* file : {&cert, &key}) {
    if (!file->open(QIODevice::ReadOnly)) {
      error = QStringLiteral("cannot read the %1 %2: %3")
                  .arg(file == &cert ? QStringLiteral("certificate") : QStringLiteral("key"),
                       file->fileName(), file->errorString());
      return false;
    }
  }
  const QList<QSslCertificate> chain = QSslCertificate::fromData(cert.readAll(), QSsl::Pem);
  const QSslKey sslKey(key.readAll(), QSsl::Rsa, QSsl::Pem);
  QSslKey usable = sslKey;
  if (usable.isNull()) {
    key.seek(0);
    usable = QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem);
  }
  if (chain.isEmpty() || usable.isNull()) {
    error = QStringLiteral("the files hold no PEM certificate and key");
    return false;
  }
  QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
  conf.setLocalCertificateChain(chain);
  conf.setPrivateKey(usable);
  conf.setPeerVerifyMode(QSslSocket::VerifyNone);
  tls_ = conf;
  return true;
}

bool Server::Listen(const QHostAddress& address, quint16 port) {
  if (tls_) {
    auto ssl = std::make_unique<QSslServer>();
    ssl->setSslConfiguration(*tls_);
    ssl->setHandshakeTimeout(limits_.handshakeMs);
    connect(ssl.get(), &QSslServer::pendingConnectionAvailable, this, [this, s = ssl.get()] {
      while (QTcpSocket* socket = s->nextPendingConnection()) Accept(socket);
    });
    tcp_ = std::move(ssl);
  } else {
    tcp_ = std::make_unique<QTcpServer>();
    connect(tcp_.get(), &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = tcp_->nextPendingConnection()) Accept(socket);
    });
  }
  tcp_->setMaxPendingConnections(256);
  return tcp_->listen(address, port);
}

quint16 Server::Port() const { return tcp_ ? tcp_->serverPort() : 0; }
QString Server::ErrorString() const { return tcp_ ? tcp_->errorString() : QString(); }

void Server::Accept(QTcpSocket* socket) {
  const QString address = socket->peerAddress().toString();
  if (total_ >= limits_.total || perAddress_[address] >= limits_.perAddress) {
    if (perAddress_[address] == 0) perAddress_.erase(address);
    socket->abort();
    socket->deleteLater();
    return;
  }
  ++total_;
  ++perAddress_[address];
  // A move is a burst of small messages that the clients wait for: Nagle's algorithm would
  // hold them back until the client's delayed acknowledgement comes.
  socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  const Endpoint endpoint{address, socket->peerPort()};
  counted_.insert(endpoint);
  // The count follows the socket until its handshake, then its WebSocket, whichever goes
  // first.
  connect(socket, &QObject::destroyed, this, [this, endpoint] { Release(endpoint); });
  // Until the WebSocket handshake is done the socket is ours; after it, it belongs to its
  // QWebSocket. One that is still ours when the time is up, or that closes, goes.
  pending_[endpoint] = socket;
  QTimer::singleShot(limits_.handshakeMs, socket, [this, socket, endpoint] {
    const auto it = pending_.find(endpoint);
    if (it != pending_.end() && it->second == socket) socket->abort();
  });
  connect(socket, &QTcpSocket::disconnected, socket, [this, socket, endpoint] {
    const auto it = pending_.find(endpoint);
    if (it != pending_.end() && it->second == socket) {
      pending_.erase(it);
      socket->deleteLater();
    }
  });
  ws_->handleConnection(socket);
}

void Server::Release(const Endpoint& endpoint) {
  pending_.erase(endpoint);
  if (counted_.erase(endpoint) == 0) return;
  --total_;
  if (--perAddress_[endpoint.first] <= 0) perAddress_.erase(endpoint.first);
}

void Server::Upgraded() {
  while (QWebSocket* socket = ws_->nextPendingConnection()) {
    const Endpoint endpoint{socket->peerAddress().toString(), socket->peerPort()};
    const auto it = pending_.find(endpoint);
    QTcpSocket* made = nullptr;
    if (it != pending_.end()) {
      // The QWebSocket does not delete the socket it was made from: it goes with it.
      made = it->second;
      QPointer<QTcpSocket> tcp(it->second);
      pending_.erase(it);
      connect(socket, &QObject::destroyed, this, [this, tcp, endpoint] {
        Release(endpoint);
        if (tcp) tcp->deleteLater();
      });
    }
    new WsPeer(hub_, socket, made, this);
  }
}

}  // namespace shm::net
