// The race window's board shown at a zoom: how it is drawn (dots, lines on whole device pixels,
// even cells when it fits the window) and how the view follows the race.

#include <QLabel>
#include <QScrollBar>
#include <QtTest>
#include <cmath>
#include <functional>

#include "engine/race.h"
#include "players/computer_players.h"
#include "scripted_services.h"
#include "windows/race_window_host.h"

using namespace shm;

namespace {

[[maybe_unused]] constexpr QRgb kGrey = 0xFF808080;  // grid, palette 8
[[maybe_unused]] constexpr QRgb kBlue = 0xFF000080;  // player 1, palette 1
[[maybe_unused]] constexpr QRgb kBackground = 0xFFE0E0E0;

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
  frmMain* Window() const { return host.Window(); }
  BoardView* Board() const { return host.Window()->Board(); }
  void Place(int i, std::int32_t x, std::int32_t y, std::int32_t vx = 0, std::int32_t vy = 0) {
    Gamer& g = state.Gamers[static_cast<std::size_t>(i)];
    g.CX = x;
    g.CY = y;
    g.CVX = vx;
    g.CVY = vy;
  }
};

NewRaceSettings Settings(bool wholeScreen = false) {
  NewRaceSettings s;
  s.gamerCount = 2;
  s.names[0] = "Зяблик";
  s.names[1] = "Пончик";
  s.magnitOn = false;
  s.xOn = false;
  s.soundOn = false;
  s.maxMap = wholeScreen;
  return s;
}


void Settle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

[[maybe_unused]] QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000; }

// What the board shows now, as the screen gets it.
QImage Shown(BoardView* b) { return b->grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace

// A player's colour, and the frame's red over the grey background or the grid.
bool Reddish(QRgb p) { return qRed(p) == 255 && qGreen(p) < 0xA0 && qBlue(p) < 0xA0; }

// A board shown at a zoom, scrolled to its top left corner.
void ShowAt(Game& game, double zoom) {
  QVERIFY(QTest::qWaitForWindowExposed(game.Window()));
  BoardView* b = game.Board();
  b->SetZoom(zoom);
  b->HorizontalBar()->setValue(0);
  b->VerticalBar()->setValue(0);
  Settle();
}

// Where the view draws a node's coordinate (pixels at zoom 1): the middle of the block of
// device pixels its pixel becomes.
int NodePixel(double px, double zoom) { return static_cast<int>(std::floor((px + 0.5) * zoom)); }

class BoardZoomTest : public QObject {
  Q_OBJECT
 private slots:
  void gridOnWholePixels_data();
  void gridOnWholePixels();
  void fitGivesEqualCells();
  void dotsClean_data();
  void dotsClean();
};

void BoardZoomTest::gridOnWholePixels_data() {
  QTest::addColumn<double>("zoom");
  for (double z : BoardView::kZoomSteps) QTest::addRow("zoom %g", z) << z;
}

// Across a grid line between two nodes: grey pixels as many as the zoom makes the designed one
// pixel, background around them, and no shade between the two.
void BoardZoomTest::gridOnWholePixels() {
  QFETCH(double, zoom);
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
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
void BoardZoomTest::fitGivesEqualCells() {
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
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

void BoardZoomTest::dotsClean_data() {
  QTest::addColumn<double>("zoom");
  for (double z : BoardView::kZoomSteps)
    if (z != 1.0) QTest::addRow("zoom %g", z) << z;
}

// The current player's dot lies on its frame's left side: the frame's dotted, inverting line
// shows along that side and stays off the dot, whose middle is the player's colour alone.
void BoardZoomTest::dotsClean() {
  QFETCH(double, zoom);
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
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

QTEST_MAIN(BoardZoomTest)
#include "board_zoom_test.moc"
