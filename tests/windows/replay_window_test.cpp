// "Просмотр гонки" driven through its keys, buttons and slider (offscreen).
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>
#include <random>

#include "engine/keys.h"
#include "files/race_file.h"
#include "files/terminal.h"
#include "race_window_fixture.h"
#include "windows/replay_window.h"

using namespace shm;
using namespace shm::test::racewin;

namespace {

// Plays `moves` keys that keep the movers on the board and saves the race with its history.
void SaveRace(const QString& path, int moves) {
  Game game;
  std::mt19937 rng(7);
  // A fixed seed gives the same 500 draws, each 1 to 8, so every run saves the same race.
  for (int i = 0; i < 500; ++i) game.random.draws.push_back(static_cast<int>(rng() % 8) + 1);
  NewRaceSettings settings = Settings(3);
  settings.xOn = false;
  settings.soundOn = false;
  QVERIFY(game.race.NewRace(settings).started);
  for (int k = 0; k < moves; ++k) {
    const Gamer& m = game.state.Gamers[static_cast<std::size_t>(game.race.Mover())];
    // Keeps only the keypad digits 1 to 9 whose move ResolveMove does not mark as off, so the
    // chosen key keeps the mover on the board.
    std::vector<int> safe;
    for (int d = 1; d <= 9; ++d)
      if (!ResolveMove(game.race.Rules(), m.CX, m.CY, m.CVX, m.CVY, KeyNVX(d), KeyNVY(d)).off)
        safe.push_back(d);
    // Digit d maps to kKeyOne + d - 1; for example, digit 3 presses kKeyOne + 2.
    game.race.KeyPress(kKeyOne + safe[rng() % safe.size()] - 1);
    game.race.PauseTick();
  }
  // The turns history is written with the race because the replay window refuses a file without it
  // (see fileWithoutTurns).
  WriteText(FilePath(path), RaceToText(game.state, game.race.Turns()), game.host);
  game.race.EndRace();
}

}  // namespace

class ReplayWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs after every test function, so no window from one test outlives it.
  void cleanup() { DeleteClosedWindows(); }

  // Every key of the window, one after another.
  void keys() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("race.rsv"));
    SaveRace(path, 12);
    ReplayWindow w;
    QString error;
    QVERIFY2(w.Open(path, error), qPrintable(error));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Twelve saved moves give twelve turns, and the window opens at turn 0, before any move.
    QCOMPARE(w.Turns(), std::size_t{12});
    QCOMPARE(w.Turn(), std::size_t{0});
    QTest::keyClick(&w, Qt::Key_Right);
    QTest::keyClick(&w, Qt::Key_Right);
    QCOMPARE(w.Turn(), std::size_t{2});
    QTest::keyClick(&w, Qt::Key_Left);
    QCOMPARE(w.Turn(), std::size_t{1});
    QTest::keyClick(&w, Qt::Key_End);
    QCOMPARE(w.Turn(), std::size_t{12});
    // The slider follows keyboard navigation, so End puts it at 12.
    QCOMPARE(w.Slider()->value(), 12);
    QTest::keyClick(&w, Qt::Key_Home);
    QCOMPARE(w.Turn(), std::size_t{0});
    const int step = w.StepMs();
    QTest::keyClick(&w, Qt::Key_Plus);
    // Plus shortens the step between turns, and one Minus restores exactly the earlier value.
    QVERIFY(w.StepMs() < step);
    QTest::keyClick(&w, Qt::Key_Minus);
    QCOMPARE(w.StepMs(), step);
    // Four more Plus presses speed up playback so that all 12 turns finish well within the 20 s
    // wait.
    for (int i = 0; i < 4; ++i) QTest::keyClick(&w, Qt::Key_Plus);
    QTest::keyClick(&w, Qt::Key_Space);
    QVERIFY(w.Playing());
    QTRY_COMPARE_WITH_TIMEOUT(w.Turn(), std::size_t{12}, 20000);
    // Playback stops by itself once the last turn is reached.
    QTRY_VERIFY(!w.Playing());
    w.Slider()->setValue(5);
    // Setting the slider jumps the replay straight to that turn.
    QCOMPARE(w.Turn(), std::size_t{5});
    QTest::keyClick(&w, Qt::Key_Space);
    QVERIFY(w.Playing());
    QTest::keyClick(&w, Qt::Key_Space);
    QVERIFY(!w.Playing());
  }

  // At each turn the board and the labels are those of the moment: the same stepping forward
  // from the start as coming back from the end, and the labels the race window shows when the
  // loaded race is taken back to that turn.
  void theMoment() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("race.rsv"));
    SaveRace(path, 10);
    ReplayWindow w;
    QString error;
    QVERIFY2(w.Open(path, error), qPrintable(error));
    std::vector<QImage> forward;
    std::vector<QString> labels;
    // The loop runs from 0 through Turns() inclusive; for 10 moves that is 11 frames and 11 label
    // strings.
    for (std::size_t k = 0; k <= w.Turns(); ++k) {
      w.GoTo(k);
      // A copy is stored so that later drawing on the board cannot change the recorded frame.
      forward.push_back(w.Board()->Picture().copy());
      labels.push_back(w.TurnLabel()->text() + QLatin1Char('|') + w.Commentary()->text() +
                       QLatin1Char('|') + w.Survivors()->text());
    }
    // The `k-- > 0` form visits Turns() down to 0 inclusive without unsigned wrap-around.
    for (std::size_t k = w.Turns() + 1; k-- > 0;) {
      w.GoTo(k);
      QVERIFY2(w.Board()->Picture() == forward[k], qPrintable(QStringLiteral("turn %1").arg(k)));
    }
    Game game;
    // The loaded race starts at its final turn, matching labels[Turns()].
    LoadRace(game.race, game.host, FilePath(path), LoadOptions{});
    ExpectBoardPicture(game, "a loaded race");
    // Each undo steps back one turn; for 10 turns, the first undo is compared with labels[9] and
    // the last with labels[0].
    for (std::size_t k = w.Turns(); k-- > 0;) {
      QVERIFY(game.race.Undo());
      ExpectBoardPicture(game, "a loaded race, after an undo");
      const QString shown = game.Window()->Lbl()->text() + QLatin1Char('|') +
                            game.Window()->LblMes()->text() + QLatin1Char('|') +
                            game.Window()->LblPovr()->text();
      QCOMPARE(labels[k], shown);
    }
  }

  void fileWithoutTurns() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.rsv"));
    // The file has a valid header and two players but no turn history, so Open must fail with this
    // message.
    WriteBytes(path, "[Save]\r\nMW=22\r\nMH=19\r\nNUM=2\r\nCurg=1\r\nN1A=1\r\nN2A=1\r\n");
    ReplayWindow w;
    QString error;
    QVERIFY(!w.Open(path, error));
    QCOMPARE(error, QStringLiteral("В файле нет сохранённых ходов."));
  }

 private:
  static void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // On failure, QVERIFY returns only from this helper, so the test continues and then fails at
    // Open.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
};

QTEST_MAIN(ReplayWindowTest)
#include "replay_window_test.moc"
