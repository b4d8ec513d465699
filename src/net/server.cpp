#include "server.h"

#include <QFile>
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
  WsPeer(Hub& hub, QWebSocket* socket) : hub_(hub), socket_(socket) {
    socket_->setParent(this);
    socket_->setMaxAllowedIncomingMessageSize(kMaxMessageBytes);
    socket_->setMaxAllowedIncomingFrameSize(kMaxMessageBytes);
    connect(socket_, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
      if (!closing_) hub_.Text(this, text.toUtf8());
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
  ~WsPeer() override { hub_.Closed(this); }

  void Send(const QByteArray& message) override {
    if (!closing_) socket_->sendTextMessage(QString::fromUtf8(message));
  }
  void Close(int code, const QString& reason) override {
    if (closing_) return;
    closing_ = true;
    socket_->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
    // A peer that never answers the close is dropped all the same.
    QTimer::singleShot(2000, this, [this] { socket_->abort(); });
  }

 private:
  Hub& hub_;
  QWebSocket* socket_;
  bool closing_ = false;
};

Server::Server(Hub& hub, ServerLimits limits)
    : hub_(hub), limits_(limits),
      ws_(std::make_unique<QWebSocketServer>(QStringLiteral("shmyakalki"),
                                             QWebSocketServer::NonSecureMode)) {
  ws_->setHandshakeTimeout(limits_.handshakeMs);
  connect(ws_.get(), &QWebSocketServer::newConnection, this, &Server::Upgraded);
}

Server::~Server() = default;

bool Server::UseTls(const QString& certFile, const QString& keyFile, QString& error) {
  QFile cert(certFile);
  QFile key(keyFile);
  if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("cannot read the certificate or the key");
    return false;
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
  // The count follows the socket, whichever object ends up owning it.
  connect(socket, &QObject::destroyed, this, [this, address] {
    --total_;
    if (--perAddress_[address] <= 0) perAddress_.erase(address);
  });
  ws_->handleConnection(socket);
}

void Server::Upgraded() {
  while (QWebSocket* socket = ws_->nextPendingConnection()) new WsPeer(hub_, socket);
}

}  // namespace shm::net
