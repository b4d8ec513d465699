// The computer's turns in the real race window: the host's think timer, the computer's key
// handled as a keyboard key, people's keys ignored on its turns, and the danger marks.

#include <QtTest>

#include "engine/race.h"
#include "players/computer_players.h"
#include "scripted_services.h"
#include "windows/race_window_host.h"

using namespace shm;

namespace {

struct Game {
  test::ScriptedMessages messages;
  test::RecordingClipboard clipboard;
  test::RecordingSound sound;
  test::ScriptedRandom random;
  RaceState state;
  players::ComputerPlayers computer{2092};
  RaceWindowHost host;
  Race race{state, host};

  Game() : host(messages, clipboard, sound, random) {
    state.GamerCount = 2;
    race.SetAdvisor(&computer);
    host.SetRace(&race);
  }
};

NewRaceSettings Settings(std::array<int, kMaxGamers> levels) {
  NewRaceSettings s;
  s.gamerCount = 2;
  s.names[0] = "Зяблик";
  s.names[1] = "Пончик";
  s.magnitOn = false;
  s.xOn = false;
  s.soundOn = false;
  s.computer = levels;
  return s;
}

bool Fire(QTimer* timer) { return timer->isActive() && QMetaObject::invokeMethod(timer, "timeout"); }

}  // namespace

class ThinkTimerTest : public QObject {
  Q_OBJECT
 private slots:
  void runsOnTheComputersTurnAndPressesOneKey() {
    Game game;
    game.race.NewRace(Settings({0, 2}));
    QVERIFY(game.host.Window() != nullptr);
    QVERIFY(!game.host.ThinkTimer()->isActive());

    QTest::keyClick(game.host.Window(), Qt::Key_5);
    QCOMPARE(game.state.Curg, std::int16_t{2});
    QVERIFY(Fire(game.host.Window()->Pause()));
    QVERIFY(game.host.ThinkTimer()->isActive());
    QVERIFY(game.host.ThinkTimer()->interval() >= 300 && game.host.ThinkTimer()->interval() <= 500);

    // A person's key for the computer's player does nothing.
    QTest::keyClick(game.host.Window(), Qt::Key_7);
    QCOMPARE(game.state.Gamers[2].CX, 6600);
    QCOMPARE(game.state.Gamers[2].CY, 5700);
    QCOMPARE(game.state.Curg, std::int16_t{2});

    QVERIFY(Fire(game.host.ThinkTimer()));
    QCOMPARE(game.state.Curg, std::int16_t{1});
    QVERIFY(game.state.Gamers[2].Alive);
    QVERIFY(game.state.Locked);
    QVERIFY(!game.host.ThinkTimer()->isActive());
  }

  void stopsWhenTheWindowCloses() {
    Game game;
    game.race.NewRace(Settings({1, 1}));
    QVERIFY(game.host.ThinkTimer()->isActive());
    game.race.EndRace();
    QVERIFY(!game.host.ThinkTimer()->isActive());
  }

  void dangerMarksFollowTheTargetFrame() {
    Game game;
    game.state.DangerOn = true;
    game.race.NewRace(Settings({0, 0}));
    // Player 1 at rest in the top left corner: five of the frame's nodes lie off the board.
    const BoardView* board = game.host.Window()->Board();
    QCOMPARE(board->Marks().size(), std::size_t{5});
    for (const NodeMark& m : board->Marks()) QVERIFY(m.kind == MarkKind::Doomed);
    QTest::keyClick(game.host.Window(), Qt::Key_3);
    QVERIFY(board->Marks().empty());
  }
};

QTEST_MAIN(ThinkTimerTest)
#include "think_timer_test.moc"
