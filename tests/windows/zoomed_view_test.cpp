// The race window's board shown at a zoom: how it is drawn (dots, lines on whole device pixels,
// even cells when it fits the window) and how the view follows the race.

#include <cmath>

#include "race_window_fixture.h"

using namespace shm;
using namespace shm::test::racewin;

namespace {

// Two players on the designed board or the whole-screen one, without the rules' sounds and
// crosses.
NewRaceSettings ZoomSettings(bool wholeScreen = false) {
  NewRaceSettings s = Settings(2);
  s.xOn = false;
  s.soundOn = false;
  s.maxMap = wholeScreen;
  return s;
}

// What the board shows now, as the screen gets it.
QImage Shown(BoardView* b) { return b->grab().toImage().convertToFormat(QImage::Format_RGB32); }

QPoint Offset(const BoardView* b) {
  return {b->horizontalScrollBar()->value(), b->verticalScrollBar()->value()};
}

// The part of the board's window that shows the board: its scroll area's viewport, above the
// labels.
QRect SeenPart(const frmMain* w) {
  const BoardView* b = w->Board();
  int bottom = b->viewport()->height();
  for (const QLabel* l : {w->Lbl(), w->LblMes(), w->LblPovr()})
    bottom = std::min(bottom, l->geometry().top());
  return {0, 0, b->viewport()->width(), bottom};
}

// Where an area given in twips shows in the board's window.
QRect InWindow(const BoardView* b, QRectF twips) {
  const double z = b->Zoom();
  const QRectF px(b->Scale().X(twips.left()) * z, b->Scale().Y(twips.top()) * z,
                  b->Scale().X(twips.width()) * z, b->Scale().Y(twips.height()) * z);
  return px.toAlignedRect().translated(-Offset(b));
}

QRect TargInWindow(const BoardView* b) {
  const auto& t = b->Targ();
  const auto d = [](std::int64_t v) { return static_cast<double>(v); };
  return InWindow(b, QRectF(QPointF(d(t[3].x1), d(t[3].y1)), QPointF(d(t[0].x2), d(t[0].y2))));
}

// A board shown at a zoom, scrolled to its top left corner.
void ShowAt(Game& game, double zoom) {
  QVERIFY(QTest::qWaitForWindowExposed(game.Window()));
  BoardView* b = game.Board();
  b->SetZoom(zoom);
  b->horizontalScrollBar()->setValue(0);
  b->verticalScrollBar()->setValue(0);
  Settle();
}

// Where the view draws a node's coordinate (pixels at zoom 1): the middle of the block of
// device pixels its pixel becomes.
int NodePixel(double px, double zoom) { return static_cast<int>(std::floor((px + 0.5) * zoom)); }

qint64 Area(const QRegion& region) {
  qint64 n = 0;
  for (const QRect& r : region) n += qint64{r.width()} * r.height();
  return n;
}

}  // namespace

class ZoomedViewTest : public QObject {
  Q_OBJECT
 private slots:
  void gridOnWholePixels_data();
  void gridOnWholePixels();
  void fitGivesEqualCells();
  void dotsClean_data();
  void dotsClean();
  void barsWhenTheBoardIsLarger_data();
  void barsWhenTheBoardIsLarger();
  void scrolledAtZoomOne();
  void viewFollowsTheTurn();
  void viewFollowsThePlacementCursor();
  void scrollMovesPixels();
  void drawnWhileZoomed();
};

void ZoomedViewTest::gridOnWholePixels_data() {
  QTest::addColumn<double>("zoom");
  for (double z : BoardView::kZoomSteps) QTest::addRow("zoom %g", z) << z;
}

// Across a grid line between two nodes: grey pixels as many as the zoom makes the designed one
// pixel, background around them, and no shade between the two.
void ZoomedViewTest::gridOnWholePixels() {
  QFETCH(double, zoom);
  Game game;
  QVERIFY(game.race.NewRace(ZoomSettings()).started);
  ShowAt(game, zoom);
  QCOMPARE(game.Board()->Zoom(), zoom);
  const QImage shown = Shown(game.Board());
  const double node = game.Board()->Scale().X(1500);   // a grid line, x and y alike
  const double between = game.Board()->Scale().X(1650);  // halfway to the next
  const int wide = static_cast<int>(std::max(1.0, std::round(zoom)));
  for (const bool vertical : {true, false}) {
    const int from = static_cast<int>(std::floor(node * zoom)) - 4;
    const int across = NodePixel(between, zoom);
    int grey = 0;
    QString seen;
    for (int i = from; i < from + wide + 9; ++i) {
      const QRgb p = vertical ? At(shown, i, across) : At(shown, across, i);
      seen += QStringLiteral(" %1").arg(p & 0xFFFFFF, 6, 16, QLatin1Char('0'));
      if (p == kGrey)
        ++grey;
      else
        QVERIFY2(p == kBackground, qPrintable(seen));
    }
    QVERIFY2(grey == wide, qPrintable(seen));
  }
}

// Fitted to the window, the board's cells are all as wide as each other, in device pixels.
void ZoomedViewTest::fitGivesEqualCells() {
  Game game;
  QVERIFY(game.race.NewRace(ZoomSettings()).started);
  QVERIFY(QTest::qWaitForWindowExposed(game.Window()));
  BoardView* b = game.Board();
  b->SetFitToWindow(true);
  Settle();
  QVERIFY(b->Zoom() > 1.0);
  const QImage shown = Shown(b);
  const int row = NodePixel(b->Scale().Y(1650), b->Zoom());
  // A line's pixels: any grey darker than the background, smoothed or not.
  const auto line = [&](int x) {
    const QRgb p = At(shown, x, row);
    return p != kBackground && qRed(p) == qGreen(p) && qGreen(p) == qBlue(p);
  };
  std::vector<int> starts;
  for (int x = 1; x < shown.width(); ++x)
    if (line(x) && !line(x - 1)) starts.push_back(x);
  QVERIFY(starts.size() >= 20);  // the 22 columns of the designed board
  for (std::size_t i = 2; i < 20; ++i)
    QCOMPARE(starts[i] - starts[i - 1], starts[1] - starts[0]);
}

void ZoomedViewTest::dotsClean_data() {
  QTest::addColumn<double>("zoom");
  for (double z : BoardView::kZoomSteps)
    if (z != 1.0) QTest::addRow("zoom %g", z) << z;
}

// The current player's dot lies on its frame's left side: the frame's dotted, inverting line
// shows along that side and stays off the dot, whose middle is the player's colour alone.
void ZoomedViewTest::dotsClean() {
  QFETCH(double, zoom);
  Game game;
  QVERIFY(game.race.NewRace(ZoomSettings()).started);
  game.Place(1, 1500, 1500, 300, 0);  // the frame's left side runs through (1500, 1500)
  game.race.FLoad();
  QVERIFY(game.Board()->TargVisible());
  ShowAt(game, zoom);
  const QImage shown = Shown(game.Board());
  const double px = game.Board()->Scale().X(1500);
  const QPoint centre(NodePixel(px, zoom), NodePixel(px, zoom));
  const double inside = game.Board()->Scale().X(kDotRadius) * zoom * 0.6;
  const int reach = static_cast<int>(inside);
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      if (dx * dx + dy * dy > inside * inside) continue;
      const QRgb p = At(shown, centre.x() + dx, centre.y() + dy);
      QVERIFY2(p == kBlue, qPrintable(QStringLiteral("(%1, %2): %3").arg(dx).arg(dy).arg(
                                p & 0xFFFFFF, 6, 16, QLatin1Char('0'))));
    }
  // The frame still shows on that side, above and below the dot.
  int red = 0;
  const int from = NodePixel(game.Board()->Scale().Y(1200), zoom);
  for (int y = from; y < centre.y() - reach * 2; ++y)
    for (int dx = -3; dx <= 3; ++dx)
      if (Reddish(At(shown, centre.x() + dx, y))) ++red;
  QVERIFY(red > 0);
}

void ZoomedViewTest::barsWhenTheBoardIsLarger_data() {
  QTest::addColumn<bool>("wholeScreen");
  QTest::addColumn<bool>("restored");
  QTest::addColumn<double>("zoom");
  QTest::addColumn<bool>("bars");
  QTest::newRow("designed board, maximised, zoom 1") << false << false << 1.0 << false;
  QTest::newRow("whole-screen board, maximised, zoom 1") << true << false << 1.0 << false;
  QTest::newRow("whole-screen board, restored, zoom 1") << true << true << 1.0 << true;
  QTest::newRow("designed board, restored, zoom 1") << false << true << 1.0 << false;
  QTest::newRow("designed board, restored, zoom 2") << false << true << 2.0 << true;
  QTest::newRow("whole-screen board, maximised, zoom 2") << true << false << 2.0 << true;
  QTest::newRow("whole-screen board, restored, zoom 0.5") << true << true << 0.5 << true;
  QTest::newRow("designed board, maximised, zoom 0.5") << false << false << 0.5 << false;
}

// Scroll bars show whenever the board is larger than the window's view of it, at any zoom.
void ZoomedViewTest::barsWhenTheBoardIsLarger() {
  QFETCH(bool, wholeScreen);
  QFETCH(bool, restored);
  QFETCH(double, zoom);
  QFETCH(bool, bars);
  Game game;
  QVERIFY(game.race.NewRace(ZoomSettings(wholeScreen)).started);
  frmMain* w = game.Window();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  if (restored) {
    w->showNormal();
    QTRY_COMPARE(w->size(), w->RestoredSize());
  }
  game.Board()->SetZoom(zoom);
  Settle();
  const BoardView* b = game.Board();
  QCOMPARE(BarShown(b->horizontalScrollBar()) || BarShown(b->verticalScrollBar()), bars);
  if (!bars) return;
  // Scrolled to the end, the board's far corner node is in sight.
  for (QScrollBar* bar : {b->horizontalScrollBar(), b->verticalScrollBar()})
    if (BarShown(bar)) bar->setValue(bar->maximum());
  const QPointF corner(static_cast<double>(game.state.MW) * kStep,
                      static_cast<double>(game.state.MH) * kStep);
  const QRect node = InWindow(b, QRectF(corner, QSizeF(1, 1)));
  QVERIFY2(QRect(QPoint(0, 0), b->size()).contains(node.center()),
           qPrintable(QStringLiteral("%1,%2").arg(node.x()).arg(node.y())));
}

// At zoom 1 a restored window scrolled over the whole-screen board shows the designed picture
// moved by whole pixels, and a click still finds its node.
void ZoomedViewTest::scrolledAtZoomOne() {
  Game game;
  QVERIFY(game.race.NewRace(ZoomSettings(true)).started);
  frmMain* w = game.Window();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  w->showNormal();
  QTRY_COMPARE(w->size(), w->RestoredSize());
  Settle();
  BoardView* b = game.Board();
  QCOMPARE(b->Zoom(), 1.0);
  QVERIFY(BarShown(b->horizontalScrollBar()));
  QVERIFY(BarShown(b->verticalScrollBar()));
  b->horizontalScrollBar()->setValue(37);
  b->verticalScrollBar()->setValue(23);
  Settle();
  const QPoint offset = Offset(b);
  QCOMPARE(offset, QPoint(37, 23));
  const QRect seen = SeenPart(w);
  const QImage shown = Shown(b).copy(seen);
  const QImage designed =
      b->Composed().convertToFormat(QImage::Format_RGB32).copy(seen.translated(offset));
  QVERIFY(shown == designed);

  // Player 1 at (0, 0) moves one step right and down by a click on the node (300, 300).
  QCOMPARE(game.state.Curg, 1);
  const QPoint node(static_cast<int>(b->Scale().X(300)), static_cast<int>(b->Scale().Y(300)));
  QTest::mouseClick(b->viewport(), Qt::LeftButton, {}, node - offset);
  QCOMPARE(game.state.Gamers[1].CX, 300);
  QCOMPARE(game.state.Gamers[1].CY, 300);
}

// When the turn passes, the view brings the next player's frame into sight, and leaves the view
// where it is when the frame is in sight already.
void ZoomedViewTest::viewFollowsTheTurn() {
  Game game;
  QVERIFY(game.race.NewRace(ZoomSettings(true)).started);
  frmMain* w = game.Window();
  ShowAt(game, 2.0);
  BoardView* b = game.Board();
  // Near each other: both frames fit in the view.
  game.Place(1, 1500, 1500);
  game.Place(2, 2100, 1800);
  game.race.FLoad();
  b->horizontalScrollBar()->setValue(50);
  b->verticalScrollBar()->setValue(40);
  QVERIFY(SeenPart(w).contains(TargInWindow(b)));
  QTest::keyClick(w, Qt::Key_5);
  QVERIFY(Fire(w->Pause()));
  QCOMPARE(game.state.Curg, 2);
  QVERIFY(SeenPart(w).contains(TargInWindow(b)));
  QCOMPARE(Offset(b), QPoint(50, 40));  // no jump

  // Far apart: the view goes to the frame of the player whose turn it is.
  const std::int32_t farX = game.state.MW * kStep - 600;
  const std::int32_t farY = game.state.MH * kStep - 600;
  game.Place(1, farX, farY);
  game.Place(2, 600, 600);
  game.race.FLoad();  // player 2's turn still: its frame at the top left
  QVERIFY(SeenPart(w).contains(TargInWindow(b)));
  QTest::keyClick(w, Qt::Key_5);
  QVERIFY(Fire(w->Pause()));
  QCOMPARE(game.state.Curg, 1);
  QVERIFY2(SeenPart(w).contains(TargInWindow(b)),
           qPrintable(QStringLiteral("%1 %2").arg(TargInWindow(b).x()).arg(TargInWindow(b).y())));
  QTest::keyClick(w, Qt::Key_5);
  QVERIFY(Fire(w->Pause()));
  QCOMPARE(game.state.Curg, 2);
  QVERIFY(SeenPart(w).contains(TargInWindow(b)));
}

// In manual placement the view keeps the cursor in sight.
void ZoomedViewTest::viewFollowsThePlacementCursor() {
  Game game;
  NewRaceSettings s = ZoomSettings(true);
  s.manual = true;
  QVERIFY(game.race.NewRace(s).started);
  frmMain* w = game.Window();
  ShowAt(game, 3.0);
  BoardView* b = game.Board();
  QVERIFY(b->CursorVisible());
  const auto cursor = [b] {
    const QPoint c = b->CursorCorner();
    return InWindow(b, QRectF(c.x(), c.y(), 255, 255));
  };
  // At the start the cursor stands on the corner node, half off the board.
  QVERIFY(SeenPart(w).intersects(cursor()));
  game.race.ManualPos(game.state.Curg, (game.state.MW - 2) * kStep, (game.state.MH - 2) * kStep);
  QCOMPARE(b->CursorCorner().x(), (game.state.MW - 2) * kStep - 150);
  QVERIFY(Offset(b) != QPoint(0, 0));
  QVERIFY(SeenPart(w).contains(cursor()));
}

// Scrolled step by step, the zoomed view shows what the whole board drawn at once shows there,
// and a step repaints the strip that comes in, not the window.
void ZoomedViewTest::scrollMovesPixels() {
  Game game;
  QVERIFY(game.race.NewRace(ZoomSettings()).started);
  frmMain* w = game.Window();
  for (Qt::Key k : {Qt::Key_3, Qt::Key_7, Qt::Key_3, Qt::Key_4, Qt::Key_6, Qt::Key_2}) {
    QTest::keyClick(w, k);
    QVERIFY(Fire(w->Pause()));
  }
  ShowAt(game, 2.0);
  BoardView* b = game.Board();
  b->HideTarg();
  QVERIFY(BarShown(b->horizontalScrollBar()));
  QVERIFY(BarShown(b->verticalScrollBar()));
  PaintRecorder recorder(b->viewport());
  for (const QPoint step : {QPoint(37, 0), QPoint(0, 23), QPoint(-11, 0), QPoint(0, 40),
                            QPoint(5, -7)}) {
    recorder.painted = QRegion();
    b->horizontalScrollBar()->setValue(b->horizontalScrollBar()->value() + step.x());
    b->verticalScrollBar()->setValue(b->verticalScrollBar()->value() + step.y());
    Settle();
    QVERIFY(Area(recorder.painted) < qint64{b->width()} * b->height() / 4);
  }
  const QRect seen = SeenPart(w);
  const QImage shown = Shown(b).copy(seen);
  const QImage whole = b->Replayed(2.0).convertToFormat(QImage::Format_RGB32);
  QVERIFY(shown == whole.copy(seen.translated(Offset(b))));
}

// Moves made while the board is zoomed go onto the parts of the view drawn already; scrolled
// over them and beyond, the view shows what the whole board drawn at once shows.
void ZoomedViewTest::drawnWhileZoomed() {
  Game game;
  QVERIFY(game.race.NewRace(ZoomSettings()).started);
  frmMain* w = game.Window();
  ShowAt(game, 2.0);
  BoardView* b = game.Board();
  (void)Shown(b);  // the view drawn before the moves
  for (Qt::Key k : {Qt::Key_3, Qt::Key_7, Qt::Key_3, Qt::Key_4, Qt::Key_6, Qt::Key_2}) {
    QTest::keyClick(w, k);
    QVERIFY(Fire(w->Pause()));
  }
  // The dot blinks a while (a smoothed blink circle drawn over the one before must not darken
  // its rim).
  for (int i = 0; i < 5; ++i) QVERIFY(Fire(w->TargTimer()));
  b->HideTarg();
  // The frame's timer ticks only when the test says, however slow the build.
  w->TargTimer()->stop();
  Settle();
  for (const QPoint step : {QPoint(0, 0), QPoint(60, 0), QPoint(0, 90), QPoint(-30, -50)}) {
    b->horizontalScrollBar()->setValue(b->horizontalScrollBar()->value() + step.x());
    b->verticalScrollBar()->setValue(b->verticalScrollBar()->value() + step.y());
    Settle();
    const QRect seen = SeenPart(w);
    const QImage whole = b->Replayed(2.0).convertToFormat(QImage::Format_RGB32);
    QVERIFY(Shown(b).copy(seen) == whole.copy(seen.translated(Offset(b))));
  }
}

QTEST_MAIN(ZoomedViewTest)
#include "zoomed_view_test.moc"
