// The colour-blind palette measured: the colour difference used, and the distances the palette
// keeps under each kind of dichromacy.
#include <QColor>
#include <QtTest>
#include <cmath>
#include <vector>

#include "colour_science.h"
#include "windows/board_view.h"

namespace shm {

// Each slot ending in _data supplies the rows that QFETCH reads in the slot of the same name,
// which runs once per row.
class ColourScienceTest : public QObject {
  Q_OBJECT
 private slots:
  void deltaE2000_data();
  void deltaE2000();
  void paletteDistances_data();
  void paletteDistances();
};

void ColourScienceTest::deltaE2000_data() {
  QTest::addColumn<double>("l1");
  QTest::addColumn<double>("a1");
  QTest::addColumn<double>("b1");
  QTest::addColumn<double>("l2");
  QTest::addColumn<double>("a2");
  QTest::addColumn<double>("b2");
  // The expected CIEDE2000 difference between the Lab colour (l1, a1, b1) and the Lab colour (l2,
  // a2, b2).
  QTest::addColumn<double>("expected");
  // Published reference pairs of the formula (Sharma, Wu and Dalal 2005).
  QTest::newRow("pair 1") << 50.0 << 2.6772 << -79.7751 << 50.0 << 0.0 << -82.7485 << 2.0425;
  QTest::newRow("pair 7") << 50.0 << 0.0 << 0.0 << 50.0 << -1.0 << 2.0 << 2.3669;
  QTest::newRow("pair 14") << 50.0 << 2.49 << -0.001 << 50.0 << -2.49 << 0.0011 << 7.2195;
  // The hues lie nearly opposite, so the hue wrap and the averaging across 0/360 are both
  // exercised.
  QTest::newRow("pair 16") << 50.0 << -0.001 << 2.49 << 50.0 << 0.0009 << -2.49 << 4.8045;
  QTest::newRow("pair 17") << 50.0 << 2.5 << 0.0 << 73.0 << 25.0 << -18.0 << 27.1492;
  QTest::newRow("pair 25") << 60.2574 << -34.0099 << 36.2677 << 60.4626 << -34.1751 << 39.4387
                           << 1.2644;
  QTest::newRow("pair 34") << 2.0776 << 0.0795 << -1.135 << 0.9033 << -0.0636 << -0.5514
                           << 0.9082;
  // Identical colours must give exactly the zero case, with no leftover from the rT term.
  QTest::newRow("the same colour") << 40.0 << 10.0 << -20.0 << 40.0 << 10.0 << -20.0 << 0.0;
}

void ColourScienceTest::deltaE2000() {
  QFETCH(double, l1);
  QFETCH(double, a1);
  QFETCH(double, b1);
  QFETCH(double, l2);
  QFETCH(double, a2);
  QFETCH(double, b2);
  QFETCH(double, expected);
  // The reference values have four decimals, so 5e-5 allows only rounding. The second check swaps
  // the arguments to test symmetry.
  QVERIFY(std::abs(DeltaE2000({l1, a1, b1}, {l2, a2, b2}) - expected) < 5e-5);
  QVERIFY(std::abs(DeltaE2000({l2, a2, b2}, {l1, a1, b1}) - expected) < 5e-5);
}

void ColourScienceTest::paletteDistances_data() {
  QTest::addColumn<int>("vision");
  QTest::addColumn<double>("designedAtLeast");  // the designed players' colours, for contrast
  QTest::addColumn<double>("designedBelow");
  // Bounds of 0 and 1e9 make the designed-palette checks pass for any value under normal vision.
  QTest::newRow("normal") << int(Vision::Normal) << 0.0 << 1e9;
  // Players 2 and 6, 3 and 8 of the designed palette run together.
  QTest::newRow("protanopia") << int(Vision::Protanopia) << 0.0 << 10.0;
  QTest::newRow("deuteranopia") << int(Vision::Deuteranopia) << 0.0 << 10.0;
  QTest::newRow("tritanopia") << int(Vision::Tritanopia) << 0.0 << 10.0;
}

void ColourScienceTest::paletteDistances() {
  QFETCH(int, vision);
  QFETCH(double, designedAtLeast);
  QFETCH(double, designedBelow);
  // The enum travels through the table as an int and is cast back here.
  const auto v = static_cast<Vision>(vision);
  const std::array<Rgb, 8>& palette = ColourBlindPalette();
  const double smallest = SmallestDifference(palette.data(), palette.size(), v);
  qInfo("colour-blind palette, vision %d: smallest CIEDE2000 difference %.2f", vision, smallest);
  // The colour-blind palette must keep every pair at least 10 apart under each vision, including
  // Normal.
  QVERIFY(smallest >= 10.0);
  // Every player's dot stands out from the board, its grid and the white ring.
  for (const Rgb& c : palette) {
    const Lab seen = ToLab(Simulate(c, v));
    // The lightest background needs the widest margin, and the mid grey the smallest.
    QVERIFY(DeltaE2000(seen, ToLab(Simulate({224, 224, 224}, v))) >= 30.0);
    QVERIFY(DeltaE2000(seen, ToLab(Simulate({128, 128, 128}, v))) >= 15.0);
    QVERIFY(DeltaE2000(seen, ToLab(Simulate({255, 255, 255}, v))) >= 20.0);
  }
  // The designed players' colours, 1 to 8: palette indices 1 2 3 4 5 6 11 8.
  std::vector<Rgb> designed;
  for (int index : {1, 2, 3, 4, 5, 6, 11, 8}) {
    const QColor c = PaletteColour(index);
    designed.push_back({static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                        static_cast<std::uint8_t>(c.blue())});
  }
  // Measured only to bound it from below and above, so a row with designedBelow 10 shows that the
  // designed colours do collide under that vision.
  const double before = SmallestDifference(designed.data(), designed.size(), v);
  qInfo("designed palette, vision %d: smallest CIEDE2000 difference %.2f", vision, before);
  QVERIFY(before >= designedAtLeast);
  QVERIFY(before < designedBelow);
  // Greys stay grey in every simulation.
  const Rgb grey = Simulate({128, 128, 128}, v);
  // Allows ±1 for rounding through Linear and Encoded; the matrix rows summing to 1 keep 128 near
  // 128.
  QVERIFY(std::abs(grey.r - 128) <= 1 && std::abs(grey.g - 128) <= 1 && std::abs(grey.b - 128) <= 1);
}

}  // namespace shm

QTEST_MAIN(shm::ColourScienceTest)
#include "colour_science_test.moc"
