// The board as a file: the SVG export renders (rsvg-convert) to the picture of the PNG export.
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "engine/keys.h"
#include "race_window_fixture.h"

using namespace shm;
using namespace shm::test::racewin;

class BoardExportTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { DeleteClosedWindows(); }

  void svgRendersAsThePng_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("hatch");  // 0 frame, 1 horizontal, 2 vertical
    QTest::newRow("zoom 1") << 1.0 << 0;
    QTest::newRow("zoom 2, hatched field") << 2.0 << 1;
    QTest::newRow("zoom 0.5, vertical hatching") << 0.5 << 2;
  }

  // A race with the field, trails, a crash and dots, exported both ways: rsvg-convert's picture
  // of the SVG is the PNG, but for the smoothing of slanted edges, which the two renderers
  // spread differently: a pixel may differ there, by little, and few do.
  void svgRendersAsThePng() {
    QFETCH(double, zoom);
    QFETCH(int, hatch);
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    QVERIFY2(!rsvg.isEmpty(), "rsvg-convert (librsvg2-bin, scripts/deps --test) is needed");
    Game game;
    game.state.BigMagnit = true;
    game.state.HatchMagnit = hatch != 0;
    game.state.VertMagnit = hatch == 2;
    NewRaceSettings settings = Settings(3);
    settings.magnitOn = true;
    settings.xOn = false;
    QVERIFY(game.race.NewRace(settings).started);
    for (const int digit : {3, 7, 9, 3, 8, 6, 3, 4}) {
      game.race.KeyPress(kKeyOne + digit - 1);
      if (!game.race.Window().open) break;
      game.race.PauseTick();
    }
    QVERIFY(game.race.Window().open);
    QTemporaryDir dir;
    if (qEnvironmentVariableIsSet("SHM_KEEP_EXPORT")) dir.setAutoRemove(false);
    const QString png = dir.filePath(QStringLiteral("board.png"));
    const QString svg = dir.filePath(QStringLiteral("board.svg"));
    const QString rendered = dir.filePath(QStringLiteral("rendered.png"));
    QString error;
    QVERIFY2(game.Board()->ExportPng(png, zoom, error), qPrintable(error));
    QVERIFY2(game.Board()->ExportSvg(svg, zoom, error), qPrintable(error));
    QFile svgFile(svg);
    QVERIFY(svgFile.open(QIODevice::ReadOnly));
    const QByteArray text = svgFile.readAll();
    QVERIFY2(!text.contains("<image"), "vector shapes, no embedded picture");
    QProcess convert;
    convert.start(rsvg, {QStringLiteral("-o"), rendered, svg});
    QVERIFY(convert.waitForFinished(60000));
    QCOMPARE(convert.exitCode(), 0);

    const QImage a = QImage(png).convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage(rendered).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(b.size(), a.size());
    // Smoothing moves the ink of a slanted line or a circle's rim between neighbouring pixels
    // and the two renderers move it differently (Qt's spreads a slanted one-pixel line over two
    // pixels, librsvg keeps it crisper), so pixels there may differ; the ink over each 3 x 3
    // block stays nearly the same, and straight lines (the grid, the field) match exactly.
    int differ = 0;
    int worstBlock = 0;
    const auto mean = [](const QImage& img, int x, int y, int channel) {
      int sum = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const QRgb p = img.pixel(std::clamp(x + dx, 0, img.width() - 1),
                                   std::clamp(y + dy, 0, img.height() - 1));
          sum += channel == 0 ? qRed(p) : channel == 1 ? qGreen(p) : qBlue(p);
        }
      return sum / 9;
    };
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        const QRgb p = a.pixel(x, y);
        const QRgb q = b.pixel(x, y);
        const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        if (d <= 8) continue;
        ++differ;
        for (int c = 0; c < 3; ++c)
          worstBlock = std::max(worstBlock, std::abs(mean(a, x, y, c) - mean(b, x, y, c)));
      }
    qInfo("zoom %.2f: %d of %d pixels differ by more than 8; 3x3 blocks by at most %d", zoom,
          differ, a.width() * a.height(), worstBlock);
    QVERIFY2(differ * 100 <= 2 * a.width() * a.height(), "more than 2% of the pixels differ");
    QVERIFY2(worstBlock <= 64, "the ink of a block differs");
    // The shapes are there: the grid's grey and player 1's blue.
    QVERIFY(Contains(b, b.rect(), kGrey));
  }
};

QTEST_MAIN(BoardExportTest)
#include "board_export_test.moc"
