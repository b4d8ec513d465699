// The server over wss:// with Qt's own WebSocket client, as the game connects: a throwaway
// self-signed certificate for 127.0.0.1 is made with openssl for the test, and only a client
// that trusts exactly that certificate gets through.
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "net/server.h"
#include "net_helpers.h"

namespace shm::test {
namespace {

// A certificate and its EC key in a folder of the test; empty paths when openssl failed.
struct Certificate {
  QTemporaryDir dir;
  QString cert, key;

  Certificate() {
    const QString openssl = QStandardPaths::findExecutable(L("openssl"));
    if (openssl.isEmpty() || !dir.isValid()) return;
    const QString c = dir.filePath(L("cert.pem"));
    const QString k = dir.filePath(L("key.pem"));
    QProcess p;
    p.start(openssl, {L("req"), L("-x509"), L("-nodes"), L("-days"), L("1"), L("-subj"),
                      L("/CN=127.0.0.1"), L("-addext"), L("subjectAltName=IP:127.0.0.1"),
                      L("-newkey"), L("ec"), L("-pkeyopt"), L("ec_paramgen_curve:prime256v1"),
                      L("-keyout"), k, L("-out"), c});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
      return;
    cert = c;
    key = k;
  }
};

enum class Trust { TheCertificate, SystemOnly };

struct TlsRow {
  std::string name;
  QString scheme;
  Trust trust;
  bool welcomed;  // the room's welcome arrives
};
class TlsClient : public ::testing::TestWithParam<TlsRow> {};

TEST_P(TlsClient, OnlyATrustingClientGetsThrough) {
  const TlsRow& row = GetParam();
  Certificate certificate;
  ASSERT_FALSE(certificate.cert.isEmpty()) << "openssl could not make a certificate (scripts/deps --test)";
  net::Hub hub;
  net::Server server(hub);
  QString error;
  ASSERT_TRUE(server.UseTls(certificate.cert, certificate.key, error)) << error.toStdString();
  ASSERT_TRUE(server.Listen(QHostAddress::LocalHost, 0)) << server.ErrorString().toStdString();

  QWebSocket socket;
  QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
  if (row.trust == Trust::TheCertificate) {
    // That certificate alone: the system's authorities are left out.
    QFile file(certificate.cert);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    conf.setCaCertificates(QSslCertificate::fromData(file.readAll(), QSsl::Pem));
  }
  socket.setSslConfiguration(conf);
  Recorder rec;
  QObject::connect(&socket, &QWebSocket::connected,
                   [&] { socket.sendTextMessage(QString::fromUtf8(CreateMsg("mn"))); });
  QObject::connect(&socket, &QWebSocket::textMessageReceived,
                   [&](const QString& text) { rec.Receive(text.toUtf8()); });
  bool sslErrors = false;
  QObject::connect(&socket, &QWebSocket::sslErrors, [&](const QList<QSslError>&) { sslErrors = true; });
  bool gone = false;
  QObject::connect(&socket, &QWebSocket::disconnected, [&] { gone = true; });
  socket.open(QUrl(L("%1://127.0.0.1:%2/").arg(row.scheme).arg(server.Port())));

  WaitFor([&] { return !rec.welcome.isEmpty() || gone; }, 15000);
  EXPECT_EQ(!rec.welcome.isEmpty(), row.welcomed);
  if (row.welcomed) {
    EXPECT_FALSE(sslErrors);
    EXPECT_EQ(rec.Yours(), std::vector<int>{1});
  } else {
    EXPECT_TRUE(gone);
    EXPECT_EQ(sslErrors, row.scheme == L("wss"));
  }
}

const TlsRow kTlsRows[] = {
    {"trusts_the_certificate", L("wss"), Trust::TheCertificate, true},
    {"trusts_the_system_only", L("wss"), Trust::SystemOnly, false},
    {"plain_ws", L("ws"), Trust::TheCertificate, false},
};
INSTANTIATE_TEST_SUITE_P(Rows, TlsClient, ::testing::ValuesIn(kTlsRows), ByName());

}  // namespace
}  // namespace shm::test
