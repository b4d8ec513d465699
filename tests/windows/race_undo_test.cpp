// Undo and redo in the real race window: the shortcuts and the menu entries, and the race and
// its picture taken back exactly.
#include <random>

#include "engine/keys.h"
#include "race_window_fixture.h"

using namespace shm;
using namespace shm::test::racewin;

namespace {

// What the window shows at a turn's start.
struct Shown {
  // picture holds the board as drawn, and composed holds what the view shows with its overlays on
  // top. The fixture returns both in RGB32, so == compares pixels and not storage formats.
  QImage picture;
  QImage composed;
  QString turnLabel, commentary, survivors, caption;
  // The race state as text, so that a mismatch prints both sides in the failure message.
  std::string state;
};

// Writes the mover, the lock flag and, for players 1 to GamerCount, each player's position,
// velocity and whether it is still in. Slot 0 of Gamers is never read. Two players give text of
// the form "Curg=1 Locked=0 | 300,300 v300,300 in | 6600,5700 v0,0 in".
std::string StateText(const RaceState& s) {
  std::string t = "Curg=" + std::to_string(s.Curg) + " Locked=" + std::to_string(s.Locked);
  for (int i = 1; i <= s.GamerCount; ++i) {
    const Gamer& g = s.Gamers[static_cast<std::size_t>(i)];
    t += " | " + std::to_string(g.CX) + "," + std::to_string(g.CY) + " v" +
         std::to_string(g.CVX) + "," + std::to_string(g.CVY) + (g.Alive ? " in" : " out");
  }
  return t;
}

Shown ShownOf(const Game& g) {
  return {g.Picture(),
          g.Composed(),
          g.Window()->Lbl()->text(),
          g.Window()->LblMes()->text(),
          g.Window()->LblPovr()->text(),
          g.Window()->windowTitle(),
          StateText(g.state)};
}

// Compares the state first, with both texts in the message, then the labels, the caption and both
// images. A failed check returns from this helper only; the calling test function goes on, already
// marked as failed.
void ExpectSame(const Shown& now, const Shown& then, int turn) {
  const QByteArray where = "at turn " + QByteArray::number(turn);
  QVERIFY2(now.state == then.state, (where + ": " + now.state.c_str() + " vs " + then.state.c_str()).constData());
  QCOMPARE(now.turnLabel, then.turnLabel);
  QCOMPARE(now.commentary, then.commentary);
  QCOMPARE(now.survivors, then.survivors);
  QCOMPARE(now.caption, then.caption);
  QVERIFY2(now.picture == then.picture, (where + ": the picture differs").constData());
  QVERIFY2(now.composed == then.composed, (where + ": the window differs").constData());
}

// A key that keeps the mover on the board, chosen at random.
int SafeDigit(const Game& g, std::mt19937& rng) {
  // Tries keypad digits 1 to 9 as velocity changes from the mover's place and velocity, and keeps
  // those whose landing ResolveMove does not mark off the board. When none qualifies, 5 is
  // returned, and that move leaves the board as well. The same seed always picks the same digits.
  const Gamer& m = g.state.Gamers[static_cast<std::size_t>(g.race.Mover())];
  std::vector<int> digits;
  for (int d = 1; d <= 9; ++d)
    if (!ResolveMove(g.race.Rules(), m.CX, m.CY, m.CVX, m.CVY, KeyNVX(d), KeyNVY(d)).off)
      digits.push_back(d);
  if (digits.empty()) return 5;
  return digits[rng() % digits.size()];
}

}  // namespace

class RaceUndoTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { DeleteClosedWindows(); }

  // Each row gives the players, the field on or off, the moves played, how many are undone and
  // then redone, and the seed for keys, blinks and scripted draws. undos must not exceed moves,
  // since the u-th undo is checked against snapshot moves - u.
  void undoTakesEverythingBack_data() {
    QTest::addColumn<int>("players");
    QTest::addColumn<bool>("field");
    QTest::addColumn<int>("moves");
    QTest::addColumn<int>("undos");
    QTest::addColumn<unsigned>("seed");
    QTest::newRow("one move") << 2 << false << 1 << 1 << 1u;
    QTest::newRow("twelve moves, all back") << 3 << false << 12 << 12 << 2u;
    QTest::newRow("with the field") << 4 << true << 20 << 7 << 3u;
    QTest::newRow("eight players") << 8 << false << 40 << 9 << 4u;
  }

  // Keys with blinks between them; then Ctrl+Z again and again: each time the window is as it
  // was when that turn began, the picture pixel for pixel. Ctrl+Y and Ctrl+Shift+Z play the
  // moves again.
  void undoTakesEverythingBack() {
    QFETCH(int, players);
    QFETCH(bool, field);
    QFETCH(int, moves);
    QFETCH(int, undos);
    QFETCH(unsigned, seed);
    Game game;
    std::mt19937 rng(seed);
    // Queues 2000 draws from 1 to 8 in the scripted random source, so whatever the race draws
    // repeats for a given seed.
    for (int i = 0; i < 2000; ++i) game.random.draws.push_back(static_cast<int>(rng() % 8) + 1);
    NewRaceSettings settings = Settings(players);
    settings.magnitOn = field;
    settings.xOn = false;
    settings.soundOn = false;
    QVERIFY(game.race.NewRace(settings).started);
    frmMain* w = game.Window();
    QVERIFY(QTest::qWaitForWindowActive(w));
    std::vector<Shown> at;
    // at[k] is the window at the start of turn k, taken after 0 to 3 blink ticks so that snapshots
    // catch the target in different blink phases, and taken before the key.
    for (int k = 0; k < moves && game.race.Window().open; ++k) {
      for (unsigned b = rng() % 4; b > 0; --b) Fire(w->TargTimer());
      at.push_back(ShownOf(game));
      ExpectBoardPicture(game, "before a key");
      QTest::keyClick(w, static_cast<Qt::Key>(Qt::Key_0 + SafeDigit(game, rng)));
      ExpectBoardPicture(game, "after a key");
      // Fire ends the turn change at once. It fails when the pause timer is not running, which
      // means the key was not taken as a move.
      QVERIFY(Fire(w->Pause()));
    }
    QVERIFY(game.race.Window().open);
    // at[moves] is the window after the last move; the last redo is compared with it.
    at.push_back(ShownOf(game));
    for (int u = 1; u <= undos; ++u) {
      QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
      // The u-th undo must give back the window of turn moves - u. With twelve moves, the first
      // Ctrl+Z shows at[11] and the twelfth shows at[0], the race's start.
      ExpectSame(ShownOf(game), at[static_cast<std::size_t>(moves - u)], moves - u);
      ExpectBoardPicture(game, "after an undo");
    }
    // Redo alternates Ctrl+Y and Ctrl+Shift+Z; after r of them the state must be that of turn
    // moves - undos + r, so 20 moves and 7 undos give turns 14 to 20. Here only the state text is
    // compared, and the picture is checked against a fresh painting.
    for (int r = 1; r <= undos; ++r) {
      if (r % 2 == 1)
        QTest::keyClick(w, Qt::Key_Y, Qt::ControlModifier);
      else
        QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
      const Shown now = ShownOf(game);
      QCOMPARE(now.state, at[static_cast<std::size_t>(moves - undos + r)].state);
      ExpectBoardPicture(game, "after a redo");
    }
    // Cleared trails, then the blink and more moves over them.
    auto* clear = w->findChild<QAction*>(QStringLiteral("mnuItemClear"));
    QVERIFY(clear != nullptr);
    clear->trigger();
    ExpectBoardPicture(game, "after the trails were cleared");
    for (int k = 0; k < 3 && game.race.Window().open; ++k) {
      Fire(w->TargTimer());
      ExpectBoardPicture(game, "after a blink over cleared trails");
      QTest::keyClick(w, static_cast<Qt::Key>(Qt::Key_0 + SafeDigit(game, rng)));
      QVERIFY(Fire(w->Pause()));
    }
    ExpectBoardPicture(game, "after moves over cleared trails");
  }

  // The menu entries do what the shortcuts do; a new key drops what could be redone.
  void menuEntriesAndANewKey() {
    Game game;
    QVERIFY(game.race.NewRace(Settings()).started);
    frmMain* w = game.Window();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The window before any move, for the undo through the menu entry.
    const Shown start = ShownOf(game);
    QTest::keyClick(w, Qt::Key_3);
    QVERIFY(Fire(w->Pause()));
    auto* undo = w->findChild<QAction*>(QStringLiteral("mnuItemUndo"));
    auto* redo = w->findChild<QAction*>(QStringLiteral("mnuItemRedo"));
    QVERIFY(undo != nullptr && redo != nullptr);
    QCOMPARE(undo->text(), QStringLiteral("Отменить ход"));
    QCOMPARE(redo->text(), QStringLiteral("Вернуть ход"));
    // The menu's undo must give the start back exactly, as Ctrl+Z does.
    undo->trigger();
    ExpectSame(ShownOf(game), start, 0);
    redo->trigger();
    // Done counts the turns in effect, so redo brings it back to 1.
    QCOMPARE(game.race.Turns().Done(), std::size_t{1});
    undo->trigger();
    // A new key after an undo replaces the undone move: the turn list holds one turn, with key 6,
    // and nothing is left to redo.
    QTest::keyClick(w, Qt::Key_6);
    QVERIFY(Fire(w->Pause()));
    QCOMPARE(game.race.Turns().Turns().size(), std::size_t{1});
    QCOMPARE(int(game.race.Turns().Turns().back().key), 6);
    QVERIFY(!game.race.CanRedo());
  }

  // Players placed by hand: every dot placed, then the race's first moves.
  void boardOfPlacedPlayers() {
    Game game;
    NewRaceSettings settings = Settings(3);
    settings.manual = true;
    settings.magnitOn = false;
    QVERIFY(game.race.NewRace(settings).started);
    frmMain* w = game.Window();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Each player is placed with its step key pressed twice and then Return. That makes three
    // placements, each checked against a fresh painting.
    for (const Qt::Key step : {Qt::Key_6, Qt::Key_2, Qt::Key_3}) {
      QTest::keyClick(w, step);
      QTest::keyClick(w, step);
      QTest::keyClick(w, Qt::Key_Return);
      ExpectBoardPicture(game, "after a player was placed");
    }
    QVERIFY(game.state.Placed);
    // Then come four turns with key 5, each ended by firing the pause.
    for (int k = 0; k < 4; ++k) {
      Fire(w->TargTimer());
      QTest::keyClick(w, Qt::Key_5);
      QVERIFY(Fire(w->Pause()));
      ExpectBoardPicture(game, "after a move");
    }
  }

  // A race whose undo is off (a race over the network) takes nothing back.
  void undoOff() {
    Game game;
    QVERIFY(game.race.NewRace(Settings()).started);
    frmMain* w = game.Window();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_3);
    QVERIFY(Fire(w->Pause()));
    // Undo is switched off after one move with key 3, which took player 1 one node, 300 twips,
    // from 0. Ctrl+Z then leaves one turn done and the player where it is.
    game.race.SetUndoAllowed(false);
    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(game.race.Turns().Done(), std::size_t{1});
    QCOMPARE(game.state.Gamers[1].CX, 300);
  }
};

QTEST_MAIN(RaceUndoTest)
#include "race_undo_test.moc"
