// shmyakalki-server: rooms of network races, served over WebSocket, without any window.
#include <csignal>
#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#ifdef SHM_HAVE_EPOLL
#include "net/epoll_dispatcher.h"
#endif
#include "net/hub.h"
#include "net/server.h"

namespace {

// Turns a Latin-1 literal into a QString; every option name, default and message below goes
// through it.
QString L(const char* text) { return QString::fromLatin1(text); }

// A connected socket pair: the signal handler writes into end 1 and the event loop watches end 0.
// Both stay -1 if the pair cannot be made.
int signalPipe[2] = {-1, -1};
// Runs inside the signal handler, so it only writes one byte. The quit itself happens later, in
// the event loop, when the notifier sees that byte; the write's result is deliberately ignored.
void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

// Order matters: the dispatcher is set before the application, every option is checked before
// anything is opened, rooms are restored before listening, and signals are hooked up last.
int main(int argc, char* argv[]) {
  // Thousands of connections: the loop watches them with epoll (before the application exists).
#ifdef SHM_HAVE_EPOLL
  QCoreApplication::setEventDispatcher(new shm::net::EpollDispatcher);
#endif
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(L("shmyakalki-server"));
  QCoreApplication::setApplicationVersion(L(PROJECT_VERSION));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      L("Serves network races of Shmyakalki: many rooms at once, over WebSocket (ws://, or "
        "wss:// with --cert and --key). Every room is kept in the state folder after every "
        "move, so a server started again resumes them."));
  parser.addHelpOption();
  parser.addVersionOption();
  // The value is a string default and is parsed as a number later, so a bad value is reported by
  // `fail`, not by the parser.
  const QCommandLineOption port(L("port"), L("TCP port to listen on (default 7797)."), L("PORT"),
                                L("7797"));
  const QCommandLineOption listen(L("listen"), L("Address to listen on (default: all)."),
                                  L("ADDRESS"));
  const QCommandLineOption stateDir(L("state-dir"), L("Folder that keeps the rooms (required)."),
                                    L("DIR"));
  const QCommandLineOption cert(L("cert"), L("PEM certificate (chain) for wss://."), L("FILE"));
  const QCommandLineOption key(L("key"), L("PEM private key of the certificate."), L("FILE"));
  const QCommandLineOption perAddress(L("max-per-address"),
                                      L("Open connections from one address (default 32)."),
                                      L("N"), L("32"));
  const QCommandLineOption total(L("max-connections"),
                                 L("Open connections in all (default 10000)."), L("N"),
                                 L("10000"));
  const QCommandLineOption shard(
      L("shard"),
      L("This server's name among several behind one reverse proxy (1 to 16 lowercase letters "
        "and digits): the ids of its rooms begin with it, so the proxy can route /r/NAME-... "
        "here."),
      L("NAME"));
  parser.addOptions({port, listen, stateDir, cert, key, perAddress, total, shard});
  parser.process(app);

  // Prints the message with the program's prefix and gives exit status 2, which main returns at
  // once.
  auto fail = [](const QString& text) {
    std::fprintf(stderr, "shmyakalki-server: %s\n", qPrintable(text));
    return 2;
  };
  bool ok = false;
  const uint portNumber = parser.value(port).toUInt(&ok);
  // The bound matters because the value is cast to quint16 when listening: 70000 would otherwise
  // wrap to 4464.
  if (!ok || portNumber > 65535) return fail(L("--port must be a number from 0 to 65535"));
  if (!parser.isSet(stateDir)) return fail(L("--state-dir DIR is required"));
  const QString dir = parser.value(stateDir);
  // mkpath also creates missing parent folders and succeeds when the folder already exists.
  if (!QDir().mkpath(dir)) return fail(L("cannot create the state folder %1").arg(dir));
  // Either both or neither: a certificate without its key, or a key alone, stops the start.
  if (parser.isSet(cert) != parser.isSet(key)) return fail(L("--cert and --key go together"));
  shm::net::ServerLimits limits;
  // `ok` is reused. Zero, negative and non-numeric limits are all rejected.
  limits.perAddress = parser.value(perAddress).toInt(&ok);
  if (!ok || limits.perAddress < 1) return fail(L("--max-per-address must be a positive number"));
  limits.total = parser.value(total).toInt(&ok);
  if (!ok || limits.total < 1) return fail(L("--max-connections must be a positive number"));
  QHostAddress address(QHostAddress::Any);
  // setAddress accepts only a literal IPv4 or IPv6 address, so a host name fails here.
  if (parser.isSet(listen) && !address.setAddress(parser.value(listen)))
    return fail(L("--listen must be an IP address"));

  shm::net::HubLimits hubLimits;
  hubLimits.writeBehind = true;  // a busy disk holds up no room
  if (parser.isSet(shard)) {
    hubLimits.shard = parser.value(shard);
    if (!shm::net::IsShardName(hubLimits.shard))
      return fail(L("--shard must be 1 to 16 lowercase letters and digits"));
  }
  // Restore runs before the server exists, so every saved room is loaded before any connection can
  // arrive; the count goes into the startup line.
  shm::net::Hub hub(QDir(dir).absolutePath(), hubLimits);
  const int restored = hub.Restore();
  shm::net::Server server(hub, limits);
  if (parser.isSet(cert)) {
    QString error;
    // UseTls fills `error` when it fails, and that text is printed unchanged.
    if (!server.UseTls(parser.value(cert), parser.value(key), error)) return fail(error);
  }
  if (!server.Listen(address, static_cast<quint16>(portNumber)))
    return fail(L("cannot listen on port %1: %2").arg(portNumber).arg(server.ErrorString()));
  // The port printed is the one the server reports, which can differ from the option when 0 was
  // given.
  std::fprintf(stderr, "shmyakalki-server: %s://%s:%u, %d rooms resumed\n",
               parser.isSet(cert) ? "wss" : "ws", qPrintable(address.toString()),
               static_cast<unsigned>(server.Port()), restored);
  std::fflush(stderr);

  // SIGTERM and SIGINT end the event loop; every room is already on disk.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
    // Reached only when the pair exists; otherwise SIGTERM and SIGINT keep their default action.
    // The notifier is owned by the application, and each readable byte quits the loop.
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    // Handlers are installed only after the notifier watches the socket, so no signal's byte goes
    // unseen.
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
  }
  return QCoreApplication::exec();
}
