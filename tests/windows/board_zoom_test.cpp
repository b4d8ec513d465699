#include "race_window_fixture.h"

using namespace shm;
using namespace shm::test::racewin;

class BoardZoomTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { DeleteClosedWindows(); }

  void zoomReplaysTheOperations();
  void zoomedWindow();
  void newLabelTextLeavesTheBarsAlone_data();
  void newLabelTextLeavesTheBarsAlone();
  void zoomSteps();
  void fitTheWindow();
  void zoomRemembered();
  void colourBlindBoard();
};

// ---------------------------------------------------------------- zoom

namespace {

// A race with a few moves: trails, rings, dots and a blink.
void PlayAFewMoves(Game& game) {
  frmMain* w = game.Window();
  for (Qt::Key k : {Qt::Key_3, Qt::Key_7, Qt::Key_3, Qt::Key_4}) {
    QTest::keyClick(w, k);
    QVERIFY(Fire(w->Pause()));
  }
  QVERIFY(Fire(w->TargTimer()));
}

}  // namespace

void BoardZoomTest::zoomReplaysTheOperations() {
  Game game;
  NewRaceSettings s = Settings();
  s.magnitOn = true;
  QVERIFY(game.race.NewRace(s).started);
  PlayAFewMoves(game);
  BoardView* b = game.Board();
  QVERIFY(b->OperationCount() > 40u);
  QCOMPARE(b->devicePixelRatioF(), 1.0);

  // At zoom 1 the operations drawn again give the retained picture, pixel for pixel.
  const QImage once = game.Picture();
  const QImage again = b->Replayed(1.0).convertToFormat(QImage::Format_RGB32);
  QCOMPARE(again.size(), once.size());
  QVERIFY(again == once);

  // At zoom 2 the picture is twice the size, every node twice as far from the corner.
  const QImage twice = b->Replayed(2.0).convertToFormat(QImage::Format_RGB32);
  QCOMPARE(twice.size(), once.size() * 2);
  const Gamer& p1 = game.state.Gamers[1];
  const Gamer& p2 = game.state.Gamers[2];
  QCOMPARE(At(twice, 2 * Px(game, p2.CX), 2 * Py(game, p2.CY)), kGreen);
  QCOMPARE(At(twice, 2 * Px(game, p1.CX), 2 * Py(game, p1.CY)),
           At(once, Px(game, p1.CX), Py(game, p1.CY)));
  // The grid lines are two pixels wide.
  const int x = 2 * Px(game, 1500);
  const int y = 2 * Py(game, 1650);
  const int wide = CountIn(twice, QRect(x - 3, y, 7, 1), [](QRgb c) { return c != kBackground; });
  QVERIFY2(wide >= 2 && wide <= 3, qPrintable(QString::number(wide)));
  // The blink's discs on one node hide each other: the list keeps the last, and the replay
  // still gives the picture.
  const std::size_t ops = b->OperationCount();
  for (int i = 0; i < 6; ++i) QVERIFY(Fire(game.Window()->TargTimer()));
  QCOMPARE(b->OperationCount(), ops);
  QVERIFY(b->Replayed(1.0).convertToFormat(QImage::Format_RGB32) == game.Picture());
  // After a clear nothing is left to replay.
  game.Board()->ClearPicture();
  QCOMPARE(b->OperationCount(), 0u);
}

void BoardZoomTest::zoomedWindow() {
  Game game;
  NewRaceSettings s = Settings();
  s.maxMap = true;  // larger than the window at zoom 2
  QVERIFY(game.race.NewRace(s).started);
  frmMain* w = game.Window();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  BoardView* b = game.Board();
  const QRect lbl = w->Lbl()->geometry();
  const QRect mes = w->LblMes()->geometry();
  const QFont font = w->Lbl()->font();
  QVERIFY(!BarShown(b->horizontalScrollBar()));

  for (int i = 0; i < 3; ++i) Trigger(w, "mnuItemZoomIn");  // 1.25, 1.5, 2
  QCOMPARE(b->Zoom(), 2.0);
  QVERIFY(BarShown(b->horizontalScrollBar()));
  QVERIFY(BarShown(b->verticalScrollBar()));
  // The labels keep their places and sizes.
  QCOMPARE(w->Lbl()->geometry(), lbl);
  QCOMPARE(w->LblMes()->geometry(), mes);
  QCOMPARE(w->Lbl()->font(), font);

  // Scrolled to the top left corner, the window shows player 1's dot twice as far out.
  b->horizontalScrollBar()->setValue(0);
  b->verticalScrollBar()->setValue(0);
  const Gamer& p1 = game.state.Gamers[1];
  QCOMPARE(p1.CX, 0);
  QCOMPARE(At(b->grab().toImage().convertToFormat(QImage::Format_RGB32), Px(game, 300) * 2,
              Py(game, 300) * 2), kGrey);  // a crossing of the grid
  QTest::keyClick(w, Qt::Key_3);  // player 1 to (300, 300)
  const QImage shown = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QCOMPARE(At(shown, Px(game, 300) * 2, Py(game, 300) * 2), kBlue);
  // The clipboard's picture stays the designed one.
  QCOMPARE(game.Board()->VisiblePicture().size().width(),
           std::min(b->width(), game.Picture().width()));
  QCOMPARE(At(game.Picture(), Px(game, 300), Py(game, 300)), kBlue);

  // Scrolled, a click still finds its node: player 2 moves by the mouse.
  QVERIFY(Fire(w->Pause()));
  const Gamer& p2 = game.state.Gamers[2];
  const QPoint target(Px(game, p2.CX - 300) * 2, Py(game, p2.CY - 300) * 2);  // key 7
  b->horizontalScrollBar()->setValue(target.x() - b->width() / 2);
  b->verticalScrollBar()->setValue(target.y() - b->height() / 2);
  const QPoint offset(b->horizontalScrollBar()->value(), b->verticalScrollBar()->value());
  const std::int32_t x2 = p2.CX;
  QTest::mouseClick(b->viewport(), Qt::LeftButton, {}, target - offset);
  QCOMPARE(game.state.Gamers[2].CX, x2 - 300);
  QCOMPARE(game.state.Curg, 1);

  Trigger(w, "mnuItemZoomReset");
  QCOMPARE(b->Zoom(), 1.0);
  QVERIFY(!BarShown(b->horizontalScrollBar()));
}

namespace {

// Counts the paint events a widget gets.
class PaintCount final : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace

void BoardZoomTest::newLabelTextLeavesTheBarsAlone_data() {
  QTest::addColumn<QString>("label");
  QTest::newRow("turn") << QStringLiteral("lbl");
  QTest::newRow("commentary") << QStringLiteral("lblMes");
  QTest::newRow("survivors") << QStringLiteral("lblPovr");
}

// Every turn sets the labels' texts: with the board scrolled, that repaints the label and what
// lies under it, not the scroll bars whole.
void BoardZoomTest::newLabelTextLeavesTheBarsAlone() {
  QFETCH(QString, label);
  Game game;
  NewRaceSettings s = Settings();
  s.maxMap = true;
  QVERIFY(game.race.NewRace(s).started);
  frmMain* w = game.Window();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  BoardView* b = game.Board();
  for (int i = 0; i < 3; ++i) Trigger(w, "mnuItemZoomIn");
  QVERIFY(BarShown(b->horizontalScrollBar()));
  QVERIFY(BarShown(b->verticalScrollBar()));
  QLabel* l = w->findChild<QLabel*>(label);
  QVERIFY(l != nullptr);
  const QRect place = l->geometry();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

  PaintCount labelPaints, barPaints;
  l->installEventFilter(&labelPaints);
  b->horizontalScrollBar()->installEventFilter(&barPaints);
  b->verticalScrollBar()->installEventFilter(&barPaints);
  l->setText(l->text() + QStringLiteral(" и ещё немного текста"));
  QTRY_VERIFY(labelPaints.paints > 0);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  QCOMPARE(barPaints.paints, 0);
  QCOMPARE(l->geometry(), place);
}

void BoardZoomTest::zoomSteps() {
  BoardView b;
  QCOMPARE(b.Zoom(), 1.0);
  std::vector<double> seen;
  for (int i = 0; i < 10; ++i) {
    b.ZoomIn();
    seen.push_back(b.Zoom());
  }
  QCOMPARE(seen, (std::vector<double>{1.25, 1.5, 2, 2.5, 3, 4, 4, 4, 4, 4}));
  seen.clear();
  for (int i = 0; i < 9; ++i) {
    b.ZoomOut();
    seen.push_back(b.Zoom());
  }
  QCOMPARE(seen, (std::vector<double>{3, 2.5, 2, 1.5, 1.25, 1, 0.75, 0.5, 0.5}));
  // Ctrl with the wheel steps too; the wheel alone does not zoom.
  b.SetZoom(1.0);
  const auto wheel = [&b](int delta, Qt::KeyboardModifiers mods) {
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton,
                      mods, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(b.viewport(), &event);
  };
  wheel(120, Qt::ControlModifier);
  QCOMPARE(b.Zoom(), 1.25);
  wheel(-120, Qt::ControlModifier);
  wheel(-120, Qt::ControlModifier);
  QCOMPARE(b.Zoom(), 0.75);
  wheel(120, Qt::NoModifier);
  QCOMPARE(b.Zoom(), 0.75);
}

void BoardZoomTest::fitTheWindow() {
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);  // the designed 22 x 19 board
  frmMain* w = game.Window();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  BoardView* b = game.Board();
  QSignalSpy changed(b, &BoardView::zoomChanged);
  Trigger(w, "mnuItemZoomFit");
  auto* fit = w->findChild<QAction*>(QStringLiteral("mnuItemZoomFit"));
  QVERIFY(fit->isChecked());
  QVERIFY(b->FitToWindow());
  QCOMPARE(changed.count(), 1);
  // Larger than designed, and the board's far corner stays on the window above the labels.
  QVERIFY(b->Zoom() > 1.5);
  const QPointF corner(Px(game, 6600) * b->Zoom(), Py(game, 5700) * b->Zoom());
  QVERIFY(corner.x() < b->width());
  QVERIFY(corner.y() < w->LblMes()->geometry().top());
  QVERIFY(!BarShown(b->horizontalScrollBar()));
  QVERIFY(!BarShown(b->verticalScrollBar()));
  QCOMPARE(At(b->grab().toImage().convertToFormat(QImage::Format_RGB32),
              static_cast<int>(Px(game, 6600) * b->Zoom()),
              static_cast<int>(Py(game, 5700) * b->Zoom())),
           kGreen);
  // A step of zoom ends the fit.
  Trigger(w, "mnuItemZoomOut");
  QVERIFY(!fit->isChecked());
  QVERIFY(!b->FitToWindow());
}

void BoardZoomTest::zoomRemembered() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("preferences.conf"));
  {
    Preferences preferences(file);
    Game game;
    game.host.SetPreferences(&preferences);
    QVERIFY(game.race.NewRace(Settings()).started);
    QCOMPARE(game.Board()->Zoom(), 1.0);
    QVERIFY(QTest::qWaitForWindowActive(game.Window()));
    QTest::keyClick(game.Window(), Qt::Key_Plus, Qt::ControlModifier);
    Trigger(game.Window(), "mnuItemZoomIn");
    QCOMPARE(game.Board()->Zoom(), 1.5);
  }
  {
    Preferences preferences(file);
    QCOMPARE(preferences.Real(prefkeys::BoardZoom(), 0, 0, 10), 1.5);
    Game game;
    game.host.SetPreferences(&preferences);
    QVERIFY(game.race.NewRace(Settings()).started);
    QCOMPARE(game.Board()->Zoom(), 1.5);
    Trigger(game.Window(), "mnuItemZoomFit");
  }
  Preferences preferences(file);
  Game game;
  game.host.SetPreferences(&preferences);
  QVERIFY(game.race.NewRace(Settings()).started);
  QVERIFY(game.Board()->FitToWindow());
  QVERIFY(game.Window()->findChild<QAction*>(QStringLiteral("mnuItemZoomFit"))->isChecked());
}

// ---------------------------------------------------------------- the colour-blind palette

void BoardZoomTest::colourBlindBoard() {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("preferences.conf"));
  const auto rgb = [](Rgb c) { return qRgb(c.r, c.g, c.b); };
  const std::array<Rgb, 8>& cb = ColourBlindPalette();
  {
    Preferences preferences(file);
    Game game;
    game.host.SetPreferences(&preferences);
    QVERIFY(game.race.NewRace(Settings(8)).started);
    BoardView* b = game.Board();
    QVERIFY(!b->ColourBlind());  // the designed palette is the default
    QTest::keyClick(game.Window(), Qt::Key_3);
    const QPoint trail(Px(game, 150), Py(game, 150));
    QCOMPARE(At(game.Picture(), trail.x(), trail.y()), kBlue);

    Trigger(game.Window(), "mnuItemColourBlind");
    QVERIFY(b->ColourBlind());
    const QImage p = game.Picture();
    // Player 1's trail and dot, and every start dot, in the new colours; the grid stays grey.
    QCOMPARE(At(p, trail.x(), trail.y()), rgb(cb[0]));
    QCOMPARE(At(p, Px(game, 300), Py(game, 300)), rgb(cb[0]));
    for (int k = 2; k <= 8; ++k) {
      const Gamer& g = game.state.Gamers[static_cast<std::size_t>(k)];
      QCOMPARE(At(p, Px(game, g.CX), Py(game, g.CY)), rgb(cb[static_cast<std::size_t>(k - 1)]));
    }
    QCOMPARE(At(p, Px(game, 1500), Py(game, 1650)), kGrey);
    // The blink's rim stays the designed red around another player's colour.
    QVERIFY(Fire(game.Window()->Pause()));
    QVERIFY(Fire(game.Window()->TargTimer()));  // player 2's colour, red rim
    const Gamer& g2 = game.state.Gamers[2];
    const QRect around(Px(game, g2.CX) - 4, Py(game, g2.CY) - 4, 9, 9);
    QVERIFY(Contains(game.Picture(), around, kRim));
    QCOMPARE(At(game.Picture(), Px(game, g2.CX), Py(game, g2.CY)), rgb(cb[1]));
  }
  // Remembered: the next window starts with it.
  Preferences preferences(file);
  Game game;
  game.host.SetPreferences(&preferences);
  QVERIFY(game.race.NewRace(Settings()).started);
  QVERIFY(game.Board()->ColourBlind());
  QVERIFY(game.Window()->findChild<QAction*>(QStringLiteral("mnuItemColourBlind"))->isChecked());
  QCOMPARE(At(game.Picture(), Px(game, 0) + 1, Py(game, 0) + 1), rgb(cb[0]));
}

QTEST_MAIN(BoardZoomTest)
#include "board_zoom_test.moc"
