// Two game windows in one process race each other over the loopback: one hosts the options
// window's race in a room of its own, the other joins it with the invitation.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QWebSocket>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "platform/preferences.h"
#include "windows/board_view.h"

#include "engine/race.h"
#include "engine/recording_window.h"
#include "net/hub.h"
#include "net/server.h"
#include "netgame/net_game.h"
#include "option_fakes.h"
#include "scripted_services.h"
#include "windows/frm_options.h"

namespace shm::test {
namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// One machine: its options window and its network play.
struct Machine {
  RaceState state;
  RecordingWindow recording;
  Race race{state, recording};
  ScriptedBoxes boxes;
  ScriptedDialogs dialogs;
  RecordingClipboard clipboard;
  RecordingSound sound;
  ScriptedRandom random;
  frmOptions options{state, race, recording, boxes, dialogs};
  NetGame net{options, boxes, clipboard, sound, random};

  frmMain* Window() { return net.Window().Window(); }
  NetRaceClient* Client() { return net.Client(); }
};

constexpr int kLong = 15000;  // ms: a room's pause between turns is one second

bool TurnOf(Machine& m, int slot) {
  return m.Client() != nullptr && m.Client()->TurnSlot() == slot && m.Client()->Waiting();
}

// `a` hosts a race of two on a small board, `b` joins it for slot 2 and `a` starts it.
bool HostJoinStart(Machine& a, Machine& b) {
  a.options.ChooseCountButton(0);
  a.options.SetNameBox(0, Q("Аня"));
  a.options.SetNameBox(1, Q("Друг"));
  a.options.WhoPlays(1)->SetLevel(WhoPlaysBox::kNetwork);
  a.options.findChild<QLineEdit*>(Q("txtW"))->setText(Q("12"));
  a.options.findChild<QLineEdit*>(Q("txtH"))->setText(Q("10"));
  QString error;
  if (!a.net.Host(QHostAddress(QHostAddress::LocalHost), 0, error)) return false;
  if (!QTest::qWaitFor([&a] { return a.net.CurrentInvitation().has_value(); }, kLong)) return false;
  if (!b.net.Join(net::InvitationText(*a.net.CurrentInvitation()), Q("Боря"), error)) return false;
  if (!QTest::qWaitFor([&b] { return b.Client()->Welcomed(); }, kLong)) return false;
  a.net.StartRace();
  return QTest::qWaitFor([&a, &b] { return TurnOf(a, 1) && TurnOf(b, 1); }, kLong);
}

// `a` hosts a race of `count` slots on a small board: slot 1 is Аня's, the others wait for
// players over the network; `b` joins.
bool HostAndJoin(Machine& a, Machine& b, int count, bool manual = false) {
  a.options.ChooseCountButton(count - 2);
  const char* const names[] = {"Аня", "Друг", "Третий", "Четвёртый"};
  for (int k = 0; k < count; ++k) {
    a.options.SetNameBox(k, Q(names[k]));
    if (k > 0) a.options.WhoPlays(k)->SetLevel(WhoPlaysBox::kNetwork);
  }
  a.options.findChild<QLineEdit*>(Q("txtW"))->setText(Q("12"));
  a.options.findChild<QLineEdit*>(Q("txtH"))->setText(Q("10"));
  a.options.findChild<QCheckBox*>(Q("chkManual"))->setChecked(manual);
  QString error;
  if (!a.net.Host(QHostAddress(QHostAddress::LocalHost), 0, error)) return false;
  if (!QTest::qWaitFor([&a] { return a.net.CurrentInvitation().has_value(); }, kLong)) return false;
  if (!b.net.Join(net::InvitationText(*a.net.CurrentInvitation()), Q("Боря"), error)) return false;
  return QTest::qWaitFor([&a, &b] {
    return b.Client()->Welcomed() &&
           a.options.findChild<QLineEdit*>(Q("txt_1"))->text() == Q("Боря");
  }, kLong);
}

// A point of a machine's board, from twips.
QPoint BoardPoint(Machine& m, std::int64_t x, std::int64_t y) {
  const BoardView* board = m.Window()->Board();
  return {static_cast<int>(std::lround(board->Scale().X(static_cast<double>(x)))),
          static_cast<int>(std::lround(board->Scale().Y(static_cast<double>(y))))};
}

// A click on the centre of the target frame of a machine's board: key 5, by the mouse.
void ClickFrameCentre(Machine& m) {
  BoardView* board = m.Window()->Board();
  const BoardView::TargLine& top = board->Targ()[2];
  QTest::mouseClick(board->viewport(), Qt::LeftButton, {},
                    BoardPoint(m, top.x1 + 300, top.y1 + 300));
}

QString NameBoxText(Machine& m, int k) {
  return m.options.findChild<QLineEdit*>(Q("txt_%1").arg(k))->text();
}

QList<QMessageBox*> RaceMessages(Machine& m) {
  return m.options.findChildren<QMessageBox*>(Q("netRaceMessage"));
}

}  // namespace

class NetGameTest : public QObject {
  Q_OBJECT

 private slots:
  void whoPlaysNetworkChoice_data();
  void whoPlaysNetworkChoice();
  void hostNeedsANetworkSlot();
  void joinRefusesWhatIsNoInvitation_data();
  void joinRefusesWhatIsNoInvitation();
  void menuEntries();
  void hostAndJoinPlayTheSameRace();
  void aCrashEndsTheRaceOnBothMachinesWithoutWaiting();
  void createOnAServer();
  void aDroppedConnectionJoinsItsSeatAgain();
  void aHostWhoQuitsEndsTheRaceForEveryone();
  void joinDialogFromALink();
  void createOnAServerRefusesABadAddress_data();
  void createOnAServerRefusesABadAddress();
  void theHostGivesAJoinedMachineASecondSlot();
  void optionsNameBoxesShowWhoHasJoined();
  void aJoinedMachinePlacesAndSteersByMouse();
  void aJoinedMachineSteersEveryWay_data();
  void aJoinedMachineSteersEveryWay();
  void aTurnLimitShowsTheTimeAndTheComputerMovesWhenItRunsOut();
  void theTurnLimitIsKeptInThePreferences();
};

void NetGameTest::whoPlaysNetworkChoice_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("choice");
  QTest::addColumn<int>("level");
  QTest::newRow("4 chooses the network player") << 0 << int(Qt::Key_4) << 4 << 0;
  QTest::newRow("space goes on to level 1") << 4 << int(Qt::Key_Space) << 1 << 1;
  QTest::newRow("up goes round to level 3") << 4 << int(Qt::Key_Up) << 3 << 3;
  QTest::newRow("0 is a person again") << 4 << int(Qt::Key_0) << 0 << 0;
  QTest::newRow("the designed round stays without it") << 3 << int(Qt::Key_Space) << 0 << 0;
}

void NetGameTest::whoPlaysNetworkChoice() {
  QFETCH(int, from);
  QFETCH(int, key);
  QFETCH(int, choice);
  QFETCH(int, level);
  WhoPlaysBox box(2);
  box.SetLevel(from);
  QTest::keyClick(&box, static_cast<Qt::Key>(key));
  QCOMPARE(box.Choice(), choice);
  QCOMPARE(box.Level(), level);
  QCOMPARE(box.IsNetwork(), choice == WhoPlaysBox::kNetwork);
  if (box.IsNetwork()) QCOMPARE(box.accessibleDescription(), Q("Игрок по сети"));
}

void NetGameTest::hostNeedsANetworkSlot() {
  Machine a;
  a.options.ChooseCountButton(0);
  QString error;
  QVERIFY(!a.net.Host(QHostAddress(QHostAddress::LocalHost), 0, error));
  QVERIFY(error.contains(Q("Игрок по сети")));
  QVERIFY(a.Client() == nullptr);
  QVERIFY(!a.net.Hosting());
}

void NetGameTest::joinRefusesWhatIsNoInvitation_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("name");
  QTest::newRow("empty") << QString() << Q("Боря");
  QTest::newRow("a file name") << Q("race.rcf") << Q("Боря");
  QTest::newRow("secret missing") << Q("127.0.0.1:7797/0123456789abcdef") << Q("Боря");
  QTest::newRow("no name") << Q("127.0.0.1:7797/0123456789abcdef/00112233445566778899aabbccddeeff")
                           << Q("  ");
}

void NetGameTest::joinRefusesWhatIsNoInvitation() {
  QFETCH(QString, text);
  QFETCH(QString, name);
  Machine b;
  QString error;
  QVERIFY(!b.net.Join(text, name, error));
  QVERIFY(!error.isEmpty());
  QVERIFY(b.Client() == nullptr);
}

void NetGameTest::menuEntries() {
  Machine a;
  // The designed form keeps its controls; the entries are in its context menu.
  QCOMPARE(a.options.contextMenuPolicy(), Qt::ActionsContextMenu);
  const QList<QAction*> actions = a.options.actions();
  QVERIFY(actions.contains(a.net.HostAction()));
  QVERIFY(actions.contains(a.net.ServerAction()));
  QVERIFY(actions.contains(a.net.JoinAction()));
}

void NetGameTest::hostAndJoinPlayTheSameRace() {
  Machine a;
  Machine b;
  a.options.ChooseCountButton(0);  // two players
  a.options.SetNameBox(0, Q("Аня"));
  a.options.SetNameBox(1, Q("Друг"));
  a.options.WhoPlays(1)->SetLevel(WhoPlaysBox::kNetwork);
  a.options.findChild<QLineEdit*>(Q("txtW"))->setText(Q("12"));
  a.options.findChild<QLineEdit*>(Q("txtH"))->setText(Q("10"));
  a.options.show();

  QString error;
  QVERIFY2(a.net.Host(QHostAddress(QHostAddress::LocalHost), 0, error), qPrintable(error));
  QTRY_VERIFY_WITH_TIMEOUT(a.net.CurrentInvitation().has_value(), kLong);
  const net::Invitation invitation = *a.net.CurrentInvitation();
  QCOMPARE(invitation.host, Q("127.0.0.1"));
  QVERIFY(invitation.port != 0);
  QVERIFY(a.net.Lobby() != nullptr && a.net.Lobby()->isVisible());
  QCOMPARE(a.net.Lobby()->findChild<QLineEdit*>(Q("invitationText"))->text(),
           net::InvitationText(invitation));
  QCOMPARE(a.net.Lobby()->findChild<QLineEdit*>(Q("invitationLink"))->text(),
           net::InvitationLink(invitation));

  // The friend joins with the link under their own name and takes the free slot.
  QVERIFY2(b.net.Join(net::InvitationLink(invitation), Q("Боря"), error), qPrintable(error));
  QTRY_VERIFY_WITH_TIMEOUT(b.Client()->Welcomed(), kLong);
  QCOMPARE(b.Client()->Yours(), std::vector<int>{2});
  QVERIFY(!b.Client()->Creator());
  // The host sees who has joined.
  QTRY_VERIFY_WITH_TIMEOUT(
      a.net.Lobby()->findChild<QLabel*>(Q("lobbySlots"))->text().contains(Q("Боря")), kLong);

  a.net.StartRace();
  QTRY_VERIFY_WITH_TIMEOUT(a.Window() != nullptr && b.Window() != nullptr, kLong);
  QTRY_VERIFY_WITH_TIMEOUT(a.Client()->Phase() == Q("race"), kLong);
  QTRY_VERIFY(!a.options.isVisible());
  QTRY_VERIFY(!a.net.Lobby()->isVisible());
  QCOMPARE(a.Client()->Yours(), std::vector<int>{1});
  // The joined machine looks at the race at its own zoom; the picture is the same.
  b.Window()->Board()->SetZoom(2.0);

  const auto turnOf = [](Machine& m, int slot) {
    return m.Client() != nullptr && m.Client()->TurnSlot() == slot && m.Client()->Waiting();
  };
  const auto sameBoards = [&a, &b] {
    return a.Window()->Board()->OperationCount() == b.Window()->Board()->OperationCount() &&
           a.Window()->Board()->Composed() == b.Window()->Board()->Composed() &&
           a.Window()->Lbl()->text() == b.Window()->Lbl()->text() &&
           a.Window()->LblPovr()->text() == b.Window()->LblPovr()->text() &&
           a.Window()->windowTitle() == b.Window()->windowTitle();
  };
  QTRY_VERIFY_WITH_TIMEOUT(turnOf(a, 1) && turnOf(b, 1), kLong);
  QTRY_VERIFY_WITH_TIMEOUT(sameBoards(), kLong);

  // Slot 1's turn: the joined machine's key is dropped and the race does not move.
  // (The blinking dot keeps drawing: a move shows by the turn passing to slot 2.)
  const std::size_t before = a.Window()->Board()->OperationCount();
  const QString label = a.Window()->Lbl()->text();
  QTest::keyClick(b.Window(), Qt::Key_9);
  QCOMPARE(b.Client()->DroppedKeys(), 1);
  QTest::qWait(1500);
  QVERIFY(turnOf(a, 1));
  QVERIFY(turnOf(b, 1));
  QCOMPARE(a.Window()->Lbl()->text(), label);

  // The host moves slot 1; then it is slot 2's turn, and the host's key for it is dropped.
  QTest::keyClick(a.Window(), Qt::Key_5);
  QTRY_VERIFY_WITH_TIMEOUT(turnOf(b, 2) && turnOf(a, 2), kLong);
  const std::size_t afterFirst = a.Window()->Board()->OperationCount();
  QVERIFY(afterFirst > before);
  const QString secondLabel = a.Window()->Lbl()->text();
  QTest::keyClick(a.Window(), Qt::Key_8);
  QCOMPARE(a.Client()->DroppedKeys(), 1);
  QTest::qWait(1500);
  QVERIFY(turnOf(b, 2));
  QVERIFY(turnOf(a, 2));
  QCOMPARE(a.Window()->Lbl()->text(), secondLabel);

  // The joined machine moves its slot; both boards show the same picture.
  QTest::keyClick(b.Window(), Qt::Key_5);
  QTRY_VERIFY_WITH_TIMEOUT(turnOf(a, 1) && turnOf(b, 1), kLong);
  QTest::keyClick(a.Window(), Qt::Key_5);
  QTRY_VERIFY_WITH_TIMEOUT(turnOf(a, 2) && turnOf(b, 2), kLong);
  QTRY_VERIFY_WITH_TIMEOUT(sameBoards(), kLong);
  QVERIFY(a.Window()->Board()->OperationCount() > afterFirst);
  QCOMPARE(b.Window()->Board()->Zoom(), 2.0);
  QCOMPARE(a.Window()->Board()->Zoom(), 1.0);
  QVERIFY(a.Window()->Board()->TargVisible());
  QCOMPARE(b.Window()->Board()->TargVisible(), true);
  QCOMPARE(a.Window()->Board()->Targ()[0].x1, b.Window()->Board()->Targ()[0].x1);
  QCOMPARE(a.Window()->Board()->Targ()[0].y1, b.Window()->Board()->Targ()[0].y1);
  // No message box of either machine was asked to wait for an answer.
  QVERIFY(a.boxes.boxes.empty());
  QVERIFY(b.boxes.boxes.empty());

  // Esc on the joined machine asks whether to leave: No keeps it in the race.
  b.boxes.answers.push_back(Answer::No);
  QTest::keyClick(b.Window(), Qt::Key_Escape);
  QCOMPARE(b.boxes.boxes.size(), std::size_t{1});
  QCOMPARE(b.boxes.boxes.back().text, std::string("Покинуть сетевую гонку?"));
  QVERIFY(b.Client() != nullptr);
  QVERIFY(b.Window() != nullptr);
  // Yes leaves: the window closes, the host sees the seat go.
  b.boxes.answers.push_back(Answer::Yes);
  QTest::keyClick(b.Window(), Qt::Key_Escape);
  QTRY_VERIFY_WITH_TIMEOUT(b.Window() == nullptr, kLong);
  QVERIFY(b.Client() == nullptr);
  QTRY_VERIFY_WITH_TIMEOUT(b.options.isVisible(), kLong);

  // The host ends the race for everyone.
  a.boxes.answers.push_back(Answer::Yes);
  QTest::keyClick(a.Window(), Qt::Key_Escape);
  QCOMPARE(a.boxes.boxes.back().text, std::string("Закончить сетевую гонку для всех игроков?"));
  QTRY_VERIFY_WITH_TIMEOUT(a.Window() == nullptr, kLong);
  QVERIFY(!a.net.Hosting());
  QTRY_VERIFY(a.options.isVisible());
}

// Slot 1 speeds up towards the edge until it crashes: both machines show the messages, none
// of them waits for an answer, and the race ends on both.
void NetGameTest::aCrashEndsTheRaceOnBothMachinesWithoutWaiting() {
  Machine a;
  Machine b;
  QVERIFY(HostJoinStart(a, b));
  // Every press speeds slot 1 up by one node: the board is 10 rows high.
  for (int round = 0; round < 12 && a.Client()->TurnSlot() != 0; ++round) {
    QTest::keyClick(a.Window(), Qt::Key_8);
    QTRY_VERIFY_WITH_TIMEOUT(TurnOf(b, 2) || a.Client() == nullptr || a.Client()->TurnSlot() == 0,
                             kLong);
    if (a.Client() == nullptr || a.Client()->TurnSlot() == 0) break;
    QTest::keyClick(b.Window(), Qt::Key_5);
    QTRY_VERIFY_WITH_TIMEOUT(TurnOf(a, 1) || a.Client() == nullptr || a.Client()->TurnSlot() == 0,
                             kLong);
  }
  // The race is over: both windows close and the options windows are back.
  QTRY_VERIFY_WITH_TIMEOUT(a.Window() == nullptr && b.Window() == nullptr, kLong);
  QTRY_VERIFY_WITH_TIMEOUT(a.options.isVisible() && b.options.isVisible(), kLong);
  QVERIFY(a.Client() == nullptr);
  QTRY_VERIFY_WITH_TIMEOUT(b.Client() == nullptr, kLong);
  // Each machine shows the same messages, and none holds anything up.
  const QList<QMessageBox*> shownA = RaceMessages(a);
  const QList<QMessageBox*> shownB = RaceMessages(b);
  QVERIFY(!shownA.isEmpty());
  QCOMPARE(shownA.size(), shownB.size());
  for (qsizetype i = 0; i < shownA.size(); ++i) {
    QVERIFY(!shownA[i]->isModal());
    QVERIFY(shownA[i]->isVisible());
    QCOMPARE(shownA[i]->text(), shownB[i]->text());
  }
  QVERIFY(a.boxes.boxes.empty());
  QVERIFY(b.boxes.boxes.empty());
  // Nobody saw the race end as a broken connection.
  QVERIFY(a.options.findChildren<QMessageBox*>(Q("netEnded")).isEmpty());
  QVERIFY(b.options.findChildren<QMessageBox*>(Q("netEnded")).isEmpty());
}

// The same race as a room of a dedicated server (its hub and server, in this process).
void NetGameTest::createOnAServer() {
  net::Hub hub;
  net::Server server(hub);
  QVERIFY(server.Listen(QHostAddress(QHostAddress::LocalHost), 0));
  Machine a;
  Machine b;
  a.options.ChooseCountButton(0);
  a.options.WhoPlays(1)->SetLevel(WhoPlaysBox::kNetwork);
  QString error;
  QVERIFY2(a.net.CreateOnServer(QStringLiteral("127.0.0.1:%1").arg(server.Port()), error),
           qPrintable(error));
  QVERIFY(!a.net.Hosting());
  QTRY_VERIFY_WITH_TIMEOUT(a.net.CurrentInvitation().has_value(), kLong);
  const net::Invitation invitation = *a.net.CurrentInvitation();
  QCOMPARE(invitation.host, Q("127.0.0.1"));
  QCOMPARE(invitation.port, server.Port());
  QCOMPARE(hub.RoomCount(), std::size_t{1});
  QVERIFY(hub.FindRoom(invitation.room) != nullptr);
  QVERIFY(b.net.Join(net::InvitationText(invitation), Q("Боря"), error));
  QTRY_VERIFY_WITH_TIMEOUT(b.Client() != nullptr && b.Client()->Welcomed(), kLong);
  a.net.StartRace();
  QTRY_VERIFY_WITH_TIMEOUT(TurnOf(a, 1) && TurnOf(b, 1), kLong);
  QTest::keyClick(a.Window(), Qt::Key_5);
  QTRY_VERIFY_WITH_TIMEOUT(TurnOf(a, 2) && TurnOf(b, 2), kLong);
  // The creator leaves: the server's room goes on for the others.
  a.boxes.answers.push_back(Answer::Yes);
  QTest::keyClick(a.Window(), Qt::Key_Escape);
  QCOMPARE(a.boxes.boxes.back().text, std::string("Покинуть сетевую гонку?"));
  QTRY_VERIFY_WITH_TIMEOUT(a.Window() == nullptr, kLong);
  QVERIFY(b.Window() != nullptr);
  QCOMPARE(hub.RoomCount(), std::size_t{1});
}

// The joined machine's connection breaks mid-race: it joins its seat again, its board comes
// back from the room's log, and the race goes on with its keys.
void NetGameTest::aDroppedConnectionJoinsItsSeatAgain() {
  Machine a;
  Machine b;
  QVERIFY(HostJoinStart(a, b));
  QTest::keyClick(a.Window(), Qt::Key_5);
  QTRY_VERIFY_WITH_TIMEOUT(TurnOf(a, 2) && TurnOf(b, 2), kLong);
  QSignalSpy welcomed(b.Client(), &NetRaceClient::welcomed);
  auto* socket = b.Client()->findChild<QWebSocket*>();
  QVERIFY(socket != nullptr);
  socket->abort();
  QVERIFY(!b.Client()->Welcomed());
  // While away its keys go nowhere.
  if (b.Window() != nullptr) {
    QTest::keyClick(b.Window(), Qt::Key_5);
    QCOMPARE(b.Client()->DroppedKeys(), 1);
  }
  QTRY_VERIFY_WITH_TIMEOUT(welcomed.count() == 1, kLong);
  QCOMPARE(b.Client()->Yours(), std::vector<int>{2});
  QTRY_VERIFY_WITH_TIMEOUT(TurnOf(b, 2) && b.Window() != nullptr, kLong);
  QTest::keyClick(b.Window(), Qt::Key_5);
  QTRY_VERIFY_WITH_TIMEOUT(TurnOf(a, 1) && TurnOf(b, 1), kLong);
  QTRY_VERIFY_WITH_TIMEOUT(
      a.Window()->Board()->OperationCount() == b.Window()->Board()->OperationCount() &&
          a.Window()->Board()->Composed() == b.Window()->Board()->Composed() &&
          a.Window()->windowTitle() == b.Window()->windowTitle(),
      kLong);
  QVERIFY(b.options.findChildren<QMessageBox*>(Q("netEnded")).isEmpty());
}

void NetGameTest::aHostWhoQuitsEndsTheRaceForEveryone() {
  Machine a;
  Machine b;
  QVERIFY(HostJoinStart(a, b));
  a.boxes.answers.push_back(Answer::Yes);
  a.Window()->close();  // the close box asks as Esc does
  QCOMPARE(a.boxes.boxes.back().text, std::string("Закончить сетевую гонку для всех игроков?"));
  QTRY_VERIFY_WITH_TIMEOUT(a.Window() == nullptr && !a.net.Hosting(), kLong);
  // The joined machine tries its seat again a few times, then says the race has ended.
  QTRY_VERIFY_WITH_TIMEOUT(b.Client() == nullptr, kLong);
  QVERIFY(b.Window() == nullptr);
  QTRY_VERIFY(b.options.isVisible());
  const QList<QMessageBox*> ended = b.options.findChildren<QMessageBox*>(Q("netEnded"));
  QCOMPARE(ended.size(), qsizetype{1});
  QVERIFY(ended.front()->text().startsWith(Q("Сетевая гонка закончилась")));
  QVERIFY(!ended.front()->isModal());
}

// The join dialog a shmyakalki:// link opens: the link filled in, the first name box's name
// offered; a room nobody answers for ends in a message that waits for nobody.
void NetGameTest::joinDialogFromALink() {
  quint16 closedPort = 0;
  {
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress(QHostAddress::LocalHost), 0));
    closedPort = probe.serverPort();
  }
  net::Invitation invitation;
  invitation.host = Q("127.0.0.1");
  invitation.port = closedPort;
  invitation.room = Q("0123456789abcdef");
  invitation.secret = Q("00112233445566778899aabbccddeeff");
  const QString link = net::InvitationLink(invitation);
  Machine b;
  b.options.SetNameBox(0, Q("Боря"));
  b.options.show();
  QString seenText, seenName;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || dialog->objectName() != Q("netJoinDialog")) return;
    const QList<QLineEdit*> boxes = dialog->findChildren<QLineEdit*>();
    if (boxes.size() == 2) {
      seenText = boxes[0]->text();
      seenName = boxes[1]->text();
    }
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  b.net.OpenJoinDialog(link);
  QCOMPARE(seenText, link);
  QCOMPARE(seenName, Q("Боря"));
  QVERIFY(b.Client() != nullptr);
  QTRY_VERIFY_WITH_TIMEOUT(b.Client() == nullptr, kLong);
  const QList<QMessageBox*> ended = b.options.findChildren<QMessageBox*>(Q("netEnded"));
  QCOMPARE(ended.size(), qsizetype{1});
  QVERIFY(!ended.front()->isModal());
  QVERIFY(b.boxes.boxes.empty());
}

void NetGameTest::createOnAServerRefusesABadAddress_data() {
  QTest::addColumn<QString>("where");
  QTest::newRow("empty") << QString();
  QTest::newRow("no port") << Q("127.0.0.1");
  QTest::newRow("a path") << Q("127.0.0.1:7797/x");
}

void NetGameTest::createOnAServerRefusesABadAddress() {
  QFETCH(QString, where);
  Machine a;
  a.options.WhoPlays(1)->SetLevel(WhoPlaysBox::kNetwork);
  QString error;
  QVERIFY(!a.net.CreateOnServer(where, error));
  QVERIFY(error.contains(Q("ХОСТ:ПОРТ")));
  QVERIFY(a.Client() == nullptr);
}

// The lobby's choices give the joined machine the third slot and take it back; the machine then
// steers both its slots, each on its turn.
void NetGameTest::theHostGivesAJoinedMachineASecondSlot() {
  Machine a;
  Machine b;
  QVERIFY(HostAndJoin(a, b, 3));
  QDialog* lobby = a.net.Lobby();
  auto* giveSlot = lobby->findChild<QComboBox*>(Q("lobbyGiveSlot"));
  auto* giveTo = lobby->findChild<QComboBox*>(Q("lobbyGiveTo"));
  auto* takeSlot = lobby->findChild<QComboBox*>(Q("lobbyTakeSlot"));
  QVERIFY(giveSlot->isVisibleTo(lobby));
  QCOMPARE(giveSlot->count(), 1);
  QCOMPARE(giveSlot->currentData().toInt(), 3);
  QCOMPARE(giveTo->count(), 2);  // Аня's slot and Боря's
  QCOMPARE(takeSlot->count(), 0);
  // The joined machine has no such choices.
  QVERIFY(b.net.Lobby() != nullptr);
  QVERIFY(!b.net.Lobby()->findChild<QComboBox*>(Q("lobbyGiveSlot"))->isVisibleTo(b.net.Lobby()));

  giveTo->setCurrentIndex(giveTo->findData(2));
  QTest::mouseClick(lobby->findChild<QPushButton*>(Q("lobbyGive")), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(b.Client()->Yours(), (std::vector<int>{2, 3}), kLong);
  QTRY_COMPARE_WITH_TIMEOUT(takeSlot->count(), 1, kLong);
  QCOMPARE(giveSlot->count(), 0);
  QTRY_COMPARE_WITH_TIMEOUT(NameBoxText(a, 2), Q("Боря"), kLong);

  QTest::mouseClick(lobby->findChild<QPushButton*>(Q("lobbyTakeBack")), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(b.Client()->Yours(), std::vector<int>{2}, kLong);
  QTRY_COMPARE_WITH_TIMEOUT(NameBoxText(a, 2), Q("(свободно)"), kLong);

  giveTo->setCurrentIndex(giveTo->findData(2));
  QTest::mouseClick(lobby->findChild<QPushButton*>(Q("lobbyGive")), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(b.Client()->Yours(), (std::vector<int>{2, 3}), kLong);

  a.net.StartRace();
  QTRY_VERIFY_WITH_TIMEOUT(TurnOf(a, 1) && TurnOf(b, 1), kLong);
  QVERIFY(!lobby->isVisible());
  QTest::keyClick(a.Window(), Qt::Key_5);
  QTRY_VERIFY_WITH_TIMEOUT(TurnOf(b, 2), kLong);
  // The host's key in the friend's turn stays on the host's machine.
  const int dropped = a.Client()->DroppedKeys();
  QTest::keyClick(a.Window(), Qt::Key_5);
  QCOMPARE(a.Client()->DroppedKeys(), dropped + 1);
  QTest::keyClick(b.Window(), Qt::Key_5);
  QTRY_VERIFY_WITH_TIMEOUT(TurnOf(b, 3), kLong);
  QCOMPARE(b.Client()->DroppedKeys(), 0);
  QTest::keyClick(b.Window(), Qt::Key_5);
  QTRY_VERIFY_WITH_TIMEOUT(TurnOf(a, 1), kLong);
}

// While the host waits, the name boxes of the network slots show who has joined; the host's own
// slot and a machine that joined keep theirs, and leaving brings the names back.
void NetGameTest::optionsNameBoxesShowWhoHasJoined() {
  Machine a;
  Machine b;
  b.options.SetNameBox(1, Q("Вася"));
  b.options.WhoPlays(1)->SetLevel(WhoPlaysBox::kNetwork);
  QVERIFY(HostAndJoin(a, b, 3));
  QCOMPARE(NameBoxText(a, 0), Q("Аня"));
  QCOMPARE(NameBoxText(a, 1), Q("Боря"));
  QCOMPARE(NameBoxText(a, 2), Q("(свободно)"));
  QVERIFY(a.options.findChild<QLineEdit*>(Q("txt_1"))->isReadOnly());
  QVERIFY(!a.options.findChild<QLineEdit*>(Q("txt_0"))->isReadOnly());
  // The machine that joined shows its own options as they were.
  QCOMPARE(NameBoxText(b, 1), Q("Вася"));
  QVERIFY(!b.options.findChild<QLineEdit*>(Q("txt_1"))->isReadOnly());

  // The friend's connection drops: the slot is kept for them, shown as away.
  b.Client()->findChild<QWebSocket*>()->abort();
  QTRY_COMPARE_WITH_TIMEOUT(NameBoxText(a, 1), Q("Боря (отошёл)"), kLong);
  QTRY_COMPARE_WITH_TIMEOUT(NameBoxText(a, 1), Q("Боря"), kLong);  // joined again

  a.net.Leave();
  QCOMPARE(NameBoxText(a, 1), Q("Друг"));
  QCOMPARE(NameBoxText(a, 2), Q("Третий"));
  QVERIFY(!a.options.findChild<QLineEdit*>(Q("txt_1"))->isReadOnly());
  QCOMPARE(a.options.ChosenRaceSettings().names[1], std::string("Друг"));
}

// The joined machine places its player and steers by the mouse; so does the host; the other
// machine follows every click.
void NetGameTest::aJoinedMachinePlacesAndSteersByMouse() {
  Machine a;
  Machine b;
  QVERIFY(HostAndJoin(a, b, 2, true));
  a.net.StartRace();
  QTRY_VERIFY_WITH_TIMEOUT(TurnOf(a, 1) && TurnOf(b, 1) && b.Client()->Placing(), kLong);
  QTRY_VERIFY_WITH_TIMEOUT(a.Window()->Board()->CursorVisible() && b.Window()->Board()->CursorVisible(),
                           kLong);

  // Not its turn: the joined machine's click goes nowhere.
  const int dropped = b.Client()->DroppedKeys();
  QTest::mouseClick(b.Window()->Board()->viewport(), Qt::LeftButton, {}, BoardPoint(b, 1500, 900));
  QCOMPARE(b.Client()->DroppedKeys(), dropped + 1);

  // The host places slot 1 with a double click.
  QTest::mouseDClick(a.Window()->Board()->viewport(), Qt::LeftButton, {}, BoardPoint(a, 600, 600));
  QTRY_VERIFY_WITH_TIMEOUT(TurnOf(b, 2) && b.Client()->Placing(), kLong);

  // The friend moves the cursor with a click: both boards show it there.
  QTest::mouseClick(b.Window()->Board()->viewport(), Qt::LeftButton, {}, BoardPoint(b, 1500, 900));
  QTRY_COMPARE_WITH_TIMEOUT(a.Window()->Board()->CursorCorner(), QPoint(1350, 750), kLong);
  QTRY_COMPARE_WITH_TIMEOUT(b.Window()->Board()->CursorCorner(), QPoint(1350, 750), kLong);
  QVERIFY(TurnOf(b, 2));
  // A double click places slot 2 there: the race begins with slot 1.
  QTest::mouseDClick(b.Window()->Board()->viewport(), Qt::LeftButton, {}, BoardPoint(b, 1500, 900));
  QTRY_VERIFY_WITH_TIMEOUT(TurnOf(a, 1) && !a.Client()->Placing(), kLong);
  QTRY_VERIFY_WITH_TIMEOUT(!b.Window()->Board()->CursorVisible(), kLong);
  QTRY_VERIFY_WITH_TIMEOUT(a.Window()->Board()->TargVisible(), kLong);

  // Steering by the mouse: a click on the frame's centre node on each machine, in turn.
  ClickFrameCentre(a);
  QTRY_VERIFY_WITH_TIMEOUT(TurnOf(b, 2), kLong);
  QTRY_VERIFY_WITH_TIMEOUT(b.Window()->Board()->TargVisible(), kLong);
  const int droppedBefore = a.Client()->DroppedKeys();
  ClickFrameCentre(a);  // not the host's turn
  QCOMPARE(a.Client()->DroppedKeys(), droppedBefore + 1);
  ClickFrameCentre(b);
  QTRY_VERIFY_WITH_TIMEOUT(TurnOf(a, 1), kLong);
  // Both machines drew the same board.
  QTRY_COMPARE_WITH_TIMEOUT(a.Window()->Board()->MoveMark(), b.Window()->Board()->MoveMark(), kLong);
  QCOMPARE(a.Window()->Board()->Targ()[2].x1, b.Window()->Board()->Targ()[2].x1);
}

// Every way of steering a move up works on the joined machine: the digit, the keypad with and
// without NumLock, the arrow, and a click on the frame's node above its centre. The next frame
// of slot 2 then stands two nodes higher on both machines.
void NetGameTest::aJoinedMachineSteersEveryWay_data() {
  QTest::addColumn<int>("key");  // 0: the mouse
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QString>("text");
  QTest::newRow("digit") << int(Qt::Key_8) << int(Qt::NoModifier) << Q("8");
  QTest::newRow("keypad with NumLock") << int(Qt::Key_8) << int(Qt::KeypadModifier) << Q("8");
  QTest::newRow("keypad without NumLock") << int(Qt::Key_Up) << int(Qt::KeypadModifier) << QString();
  QTest::newRow("arrow") << int(Qt::Key_Up) << int(Qt::NoModifier) << QString();
  QTest::newRow("mouse") << 0 << int(Qt::NoModifier) << QString();
}

void NetGameTest::aJoinedMachineSteersEveryWay() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(QString, text);
  Machine a;
  Machine b;
  QVERIFY(HostJoinStart(a, b));
  QTest::keyClick(a.Window(), Qt::Key_5);
  QTRY_VERIFY_WITH_TIMEOUT(TurnOf(b, 2) && b.Window()->Board()->TargVisible(), kLong);
  const BoardView::TargLine before = b.Window()->Board()->Targ()[2];
  if (key == 0) {
    BoardView* board = b.Window()->Board();
    QTest::mouseClick(board->viewport(), Qt::LeftButton, {},
                      BoardPoint(b, before.x1 + 300, before.y1));
  } else {
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), text);
    QApplication::sendEvent(b.Window(), &press);
    QApplication::sendEvent(b.Window(), &release);
  }
  QTRY_VERIFY_WITH_TIMEOUT(TurnOf(a, 1), kLong);
  QTest::keyClick(a.Window(), Qt::Key_5);
  QTRY_VERIFY_WITH_TIMEOUT(TurnOf(b, 2) && b.Window()->Board()->TargVisible(), kLong);
  for (Machine* m : {&a, &b}) {
    QTRY_VERIFY_WITH_TIMEOUT(m->Window()->Board()->TargVisible(), kLong);
    const BoardView::TargLine after = m->Window()->Board()->Targ()[2];
    QCOMPARE(after.x1, before.x1);
    QCOMPARE(after.y1, before.y1 - 600);
  }
}

// With a turn time limit every machine shows the time left after the caption; a turn nobody
// plays is moved by the computer once the time is up, and the next turn has its full time.
void NetGameTest::aTurnLimitShowsTheTimeAndTheComputerMovesWhenItRunsOut() {
  Machine a;
  Machine b;
  a.net.SetTurnLimit(15);
  QVERIFY(HostJoinStart(a, b));
  QCOMPARE(a.Client()->TurnLimitMs(), 15000);
  QVERIFY(b.net.Lobby()->findChild<QLabel*>(Q("lobbySlots"))->text().contains(Q("Время на ход: 15 с")));
  QTRY_VERIFY_WITH_TIMEOUT(a.Window()->windowTitle().contains(Q("на ход осталось 15 с")), kLong);
  QTRY_VERIFY_WITH_TIMEOUT(b.Window()->windowTitle().contains(Q("на ход осталось")), kLong);
  QTRY_VERIFY_WITH_TIMEOUT(a.Window()->windowTitle().contains(Q("на ход осталось 13 с")), kLong);
  // Nobody presses a key for slot 1: after its 15 seconds the computer moves for it.
  QTRY_VERIFY_WITH_TIMEOUT(TurnOf(b, 2), 25000);
  QVERIFY(b.Client()->TimeLeftMs() > 10000);
  // The friend moves in time; slot 1 is Аня's again and gets its whole time.
  QTest::keyClick(b.Window(), Qt::Key_5);
  QTRY_VERIFY_WITH_TIMEOUT(TurnOf(a, 1), kLong);
  QVERIFY(a.Client()->TimeLeftMs() > 10000);
  QTest::keyClick(a.Window(), Qt::Key_5);
  QTRY_VERIFY_WITH_TIMEOUT(TurnOf(b, 2), kLong);
}

void NetGameTest::theTurnLimitIsKeptInThePreferences() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString file = dir.filePath(Q("prefs.ini"));
  {
    Preferences prefs(file);
    Machine a;
    a.net.SetPreferences(&prefs);
    QCOMPARE(a.net.TurnLimit(), 0);
    std::unique_ptr<QComboBox> box(a.net.TurnLimitBox(nullptr));
    QCOMPARE(box->count(), 5);
    QCOMPARE(box->currentText(), Q("без ограничения"));
    a.net.SetTurnLimit(60);
    a.net.SetTurnLimit(7);  // not one of the choices: nothing changes
    QCOMPARE(a.net.TurnLimit(), 60);
  }
  Preferences prefs(file);
  Machine a;
  a.net.SetPreferences(&prefs);
  QCOMPARE(a.net.TurnLimit(), 60);
  std::unique_ptr<QComboBox> box(a.net.TurnLimitBox(nullptr));
  QCOMPARE(box->currentData().toInt(), 60);
}

}  // namespace shm::test

QTEST_MAIN(shm::test::NetGameTest)
#include "net_game_test.moc"
