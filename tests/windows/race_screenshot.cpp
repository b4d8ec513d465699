/*
 * Plays a fixed four-player race with the field on and saves two pictures of the window into the
 * directory named by SHM_SCREENSHOT_DIR, once at the normal zoom and once fitted to the window;
 * without that variable the test is skipped.
 */
#include "race_window_fixture.h"

using namespace shm;
using namespace shm::test::racewin;

class RaceScreenshot : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { DeleteClosedWindows(); }

  void screenshot();
};

// ---------------------------------------------------------------- a picture for the docs

void RaceScreenshot::screenshot() {
  const QByteArray dir = qgetenv("SHM_SCREENSHOT_DIR");
  if (dir.isEmpty()) QSKIP("SHM_SCREENSHOT_DIR is not set");
  Game game;
  // These field options are set on the state before NewRace starts the race.
  game.state.HatchMagnit = true;
  game.state.BigMagnit = true;
  NewRaceSettings s = Settings(4);
  s.magnitOn = true;
  s.columns = 36;
  s.rows = 30;
  QVERIFY(game.race.NewRace(s).started);
  frmMain* w = game.Window();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  // A fixed list of random draws makes the pushes, and so the picture, come out the same on every
  // run.
  game.random.draws = {0.3, 0.6, 0.9, 0.1, 0.5, 0.7, 0.2, 0.4, 0.8, 0.35, 0.65, 0.15, 0.45,
                       0.55, 0.75, 0.05, 0.95, 0.25, 0.85, 0.3, 0.6, 0.1};
  // Five rounds of four players from the corners; in the last one three of them are pushed
  // by the field.
  const std::array<Qt::Key, 20> keys = {
      Qt::Key_3, Qt::Key_7, Qt::Key_9, Qt::Key_1, Qt::Key_3, Qt::Key_7, Qt::Key_9,
      Qt::Key_1, Qt::Key_3, Qt::Key_4, Qt::Key_6, Qt::Key_2, Qt::Key_6, Qt::Key_7,
      Qt::Key_9, Qt::Key_9, Qt::Key_3, Qt::Key_7, Qt::Key_6, Qt::Key_8};
  // Each key is one player's move; firing Pause ends that turn change at once, so the 20 keys make
  // five rounds of four.
  for (Qt::Key k : keys) {
    QTest::keyClick(w, k);
    QVERIFY(Fire(w->Pause()));
  }
  // These positions confirm the race reached the planned state before anything is saved.
  QCOMPARE(game.state.Gamers[1].CX, 16 * 300);
  QCOMPARE(game.state.Gamers[2].CX, 20 * 300);
  QVERIFY(game.messages.shown.empty());
  // Firing the target timer makes the target visible in the picture.
  QVERIFY(Fire(w->TargTimer()));
  QVERIFY(w->Board()->TargVisible());
  // The short wait lets the window repaint before it is grabbed.
  QTest::qWait(50);
  const QString path = QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("race.png"));
  QVERIFY(w->grab().save(path));
  // The same race fitted to the window.
  Trigger(w, "mnuItemZoomFit");
  QTest::qWait(50);
  QVERIFY(w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("race_zoomed.png"))));
}

QTEST_MAIN(RaceScreenshot)
#include "race_screenshot.moc"
