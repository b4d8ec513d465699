// Key to picture on a joined machine: the real shmyakalki-server runs in its own process on
// the loopback; a room of two is made by a light client here that plays slot 1 (it keeps
// still), and this machine joins slot 2 with the game's own network client and race window
// (real widgets; the offscreen platform will do). Each of this machine's moves is timed from
// the key on its race window to the end of the event processing in which the board view has
// painted the move, which the room sends back. The pause between turns and the other slot's
// turn are not timed. Prints the median, 90th percentile and maximum, wall and CPU.
//   net_key_latency [MOVES] [--server PATH]   (default 40 moves, about two seconds each)
// Bounded: every move must come back within 5 seconds, the whole run within MOVES * 5 s.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QTimer>
#include <QWebSocket>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "net/protocol.h"
#include "netgame/net_client.h"
#include "platform/services.h"
#include "quiet_services.h"
#include "server_port.h"
#include "windows/board_view.h"
#include "windows/frm_main.h"
#include "windows/race_window_host.h"

namespace {

using namespace shm;

QString L(const char* text) { return QString::fromLatin1(text); }

using bench::FixedRandom;
using bench::NoClipboard;
using bench::NoSound;
using bench::QuietMessages;

// Counts the paints of the board view's viewport, where the picture is drawn.
class PaintCounter final : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

void Press(QWidget* window, int code) {
  const auto key = static_cast<Qt::Key>(Qt::Key_0 + (code - '0'));
  const QString text(QChar(static_cast<char16_t>(code)));
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(window, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(window, &release);
}

// Runs the event loop, sleeping while nothing happens, until the condition holds or the time
// is up (a tick every 100 ms looks at the clock).
bool Spin(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  QTimer tick;
  tick.start(100);
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  int moves = 40;
  std::string server = SHM_SERVER_PATH;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--server" && i + 1 < argc) server = argv[++i];
    else moves = std::clamp(std::atoi(argv[i]), 1, 1000);
  }

  // The server, in a process of its own.
  char dir[] = "/tmp/net_key_latency.XXXXXX";
  if (mkdtemp(dir) == nullptr) return 1;
  const std::string stateDir = std::string(dir) + "/rooms";
  const std::string log = std::string(dir) + "/server.log";
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) dup2(out, 2);
    execl(server.c_str(), server.c_str(), "--listen", "127.0.0.1", "--port", "0", "--state-dir",
          stateDir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  auto cleanUp = [&] {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    const std::string rm = std::string("rm -rf -- '") + dir + "'";
    // The folder was made above by mkdtemp: its name has no quote in it.
    [[maybe_unused]] const int ignored = std::system(rm.c_str());
  };
  const int port = bench::WaitForServerPort(log);
  if (port == 0) {
    std::fprintf(stderr, "net_key_latency: the server did not start (%s)\n", server.c_str());
    cleanUp();
    return 1;
  }

  // The room's creator: slot 1, always keeping still as soon as its turn comes.
  QWebSocket creator;
  QString room, secret;
  QObject::connect(&creator, &QWebSocket::textMessageReceived, [&](const QString& text) {
    const QJsonObject m = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString type = m.value(L("type")).toString();
    if (type == L("welcome")) {
      room = m.value(L("room")).toString();
      secret = m.value(L("secret")).toString();
    } else if (type == L("turn") && m.value(L("waiting")).toBool() && m.value(L("slot")).toInt() == 1) {
      creator.sendTextMessage(QString::fromUtf8(net::Encode("key", {{L("slot"), 1}, {L("code"), '5'}})));
    }
  });
  QJsonArray slotList{QJsonObject{{L("who"), L("me")}, {L("name"), L("A")}},
                      QJsonObject{{L("who"), L("network")}, {L("name"), L("B")}}};
  const QByteArray create = net::Encode(
      "create", {{L("name"), L("A")}, {L("columns"), 60}, {L("rows"), 40}, {L("slots"), slotList},
                 {L("options"), QJsonObject{{L("sound"), false}, {L("field"), false}}}});
  QObject::connect(&creator, &QWebSocket::connected,
                   [&] { creator.sendTextMessage(QString::fromUtf8(create)); });
  const QString base = L("ws://127.0.0.1:%1").arg(port);
  creator.open(QUrl(base + L("/")));
  if (!Spin([&] { return !room.isEmpty(); }, 10000)) {
    std::fprintf(stderr, "net_key_latency: no room\n");
    cleanUp();
    return 1;
  }

  // This machine: the game's network client and race window.
  QuietMessages messages;
  NoClipboard clipboard;
  NoSound sound;
  FixedRandom random;
  RaceWindowHost window(messages, clipboard, sound, random);
  NetRaceClient client(window);
  const net::Invitation where{L("127.0.0.1"), static_cast<quint16>(port), room, secret, false};
  client.Open(QUrl(net::InvitationUrl(where)),
              net::Encode("join", {{L("room"), room}, {L("secret"), secret}, {L("name"), L("B")}}));
  if (!Spin([&] { return client.Welcomed(); }, 10000)) {
    std::fprintf(stderr, "net_key_latency: not joined\n");
    cleanUp();
    return 1;
  }
  creator.sendTextMessage(QString::fromUtf8(net::Encode("start")));

  QObject::connect(&client, &NetRaceClient::raceMessage, [](const QString& text, const QString&) {
    std::fprintf(stderr, "net_key_latency: the race says: %s\n", qPrintable(text));
  });
  PaintCounter counter;
  frmMain* hooked = nullptr;
  bool moved = false;
  int paintsAtMove = 0;
  QElapsedTimer clock;
  double movedMs = 0, movedCpu = 0;
  QObject::connect(&client, &NetRaceClient::turnChanged, [&] {
    if (!client.Waiting() && !moved) {
      moved = true;
      paintsAtMove = counter.paints;
      movedMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
      movedCpu = ThreadCpuMs();
    }
  });

  // Slot 2 starts in the board's bottom right corner: steps that go left and come back (left,
  // stop, right, stop); each move with speed draws a line.
  const int cycle[] = {'4', '6', '6', '4'};
  std::vector<double> wall, cpu, answer, cpuToAnswer;
  int lost = 0;
  for (int m = 0; m < moves && lost < 3; ++m) {
    if (!Spin([&] { return client.TurnSlot() == 2 && client.Waiting() && window.Window() != nullptr; },
              5000)) {
      std::fprintf(stderr, "net_key_latency: no turn of this machine (turn %d, waiting %d)\n",
                   client.TurnSlot(), client.Waiting() ? 1 : 0);
      ++lost;
      continue;
    }
    frmMain* w = window.Window();
    if (w != hooked) {
      w->Board()->viewport()->installEventFilter(&counter);
      hooked = w;
      // Let the window be mapped and painted before anything is timed.
      for (int i = 0; i < 20; ++i) QApplication::processEvents();
    }
    moved = false;
    const double cpu0 = ThreadCpuMs();
    clock.start();
    Press(w, cycle[m % 4]);
    const bool done = Spin([&] { return moved && counter.paints > paintsAtMove; }, 5000);
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (!done) {
      std::fprintf(stderr, "net_key_latency: the move did not come back drawn (moved %d, paints %d)\n",
                   moved ? 1 : 0, counter.paints);
      ++lost;
      continue;
    }
    wall.push_back(ms);
    answer.push_back(movedMs);
    cpuToAnswer.push_back(movedCpu - cpu0);
    cpu.push_back(ThreadCpuMs() - cpu0);
  }
  cleanUp();
  double load[3] = {0, 0, 0};
  getloadavg(load, 3);
  std::printf("platform %s, %zu moves timed (%d not), load average %.2f\n",
              qPrintable(QGuiApplication::platformName()), wall.size(), lost, load[0]);
  std::printf("key to picture on the joined machine, wall: median %.3f ms, p90 %.3f ms, max %.3f ms\n",
              Percentile(wall, 0.5), Percentile(wall, 0.9), Percentile(wall, 1.0));
  std::printf("of which the key's way to the room and the move's way back (the room's \"turn\" "
              "after the move handled): median %.3f ms, p90 %.3f ms\n",
              Percentile(answer, 0.5), Percentile(answer, 0.9));
  std::printf("the same, CPU of this thread: median %.3f ms, p90 %.3f ms, max %.3f ms; "
              "until the room's answer was handled: median %.3f ms\n",
              Percentile(cpu, 0.5), Percentile(cpu, 0.9), Percentile(cpu, 1.0),
              Percentile(cpuToAnswer, 0.5));
  return wall.empty() ? 1 : 0;
}
