// The computer's turns in the real race window: the host's think timer, the computer's key
// handled as a keyboard key, people's keys ignored on its turns, and the danger marks.

#include <QDialog>
#include <QtTest>

#include "engine/race.h"
#include "engine/texts.h"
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

  // While a dialog of the game is open the computers do not move; once it closes they do.
  void holdsWhileADialogIsOpen() {
    Game game;
    game.race.NewRace(Settings({1, 1}));
    QVERIFY(game.host.ThinkTimer()->isActive());
    const std::int32_t x = game.state.Gamers[1].CX;
    bool ticked = false;
    QDialog dialog(game.host.Window());
    QTimer::singleShot(0, &dialog, [&] {
      ticked = Fire(game.host.ThinkTimer());
      QCOMPARE(game.state.Curg, std::int16_t{1});
      QVERIFY(!game.state.Locked);
      dialog.reject();
    });
    dialog.exec();
    QVERIFY(ticked);
    QCOMPARE(game.state.Gamers[1].CX, x);
    QVERIFY(Fire(game.host.ThinkTimer()));
    QVERIFY(game.state.Locked);  // the computer has moved: the turn is changing
  }

  // In a race with a computer, Esc asks during the turn-change pause too, and the computer's
  // key waits for the answer; a race of people keeps its pause free of keys.
  void escAsksInThePauseWithComputers() {
    const std::string question(texts::kEscQuestion);
    Game game;
    game.race.NewRace(Settings({0, 2}));
    QTest::keyClick(game.host.Window(), Qt::Key_5);
    QVERIFY(game.state.Locked);
    QVERIFY(game.host.Window()->Pause()->isActive());
    game.messages.answers = {Answer::No};
    game.messages.onMessage = [&](const test::ShownMessage&) {
      // The turn change falls due while the question is open: it waits for the answer.
      QMetaObject::invokeMethod(game.host.Window()->Pause(), "timeout");
      QVERIFY(game.state.Locked);
    };
    QTest::keyClick(game.host.Window(), Qt::Key_Escape);
    QCOMPARE(game.messages.Count(question), 1);
    // After "no" the due turn change happens: the computer's turn, and nobody moved.
    QVERIFY(!game.state.Locked);
    QCOMPARE(game.state.Curg, std::int16_t{2});
    QVERIFY(game.host.ThinkTimer()->isActive());

    // Esc while the computer is about to move: its key waits for the answer, "yes" ends the race.
    game.messages.answers = {Answer::Yes};
    bool ticked = false;
    game.messages.onMessage = [&](const test::ShownMessage&) {
      ticked = Fire(game.host.ThinkTimer());
      QCOMPARE(game.state.Gamers[2].CX, 6600);
      QCOMPARE(game.state.Gamers[2].CY, 5700);
    };
    QTest::keyClick(game.host.Window(), Qt::Key_Escape);
    QVERIFY(ticked);
    QCOMPARE(game.messages.Count(question), 2);
    QVERIFY(!game.race.Window().open);

    Game people;
    people.race.NewRace(Settings({0, 0}));
    QTest::keyClick(people.host.Window(), Qt::Key_5);
    QVERIFY(people.state.Locked);
    QTest::keyClick(people.host.Window(), Qt::Key_Escape);
    QCOMPARE(people.messages.Count(question), 0);
    QVERIFY(people.race.Window().open);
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
