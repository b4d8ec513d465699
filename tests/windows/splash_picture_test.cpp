// The splash drawn ahead of time: at each device pixel ratio the game has a picture for, the
// picture shows exactly what the splash's controls show, and the controls take over from it
// without a pixel changing; a picture is refused where the controls would look different, and
// its bytes are read only when they are exactly a picture.
// Clicks go through the window as the window system's do, so the press picks its control there.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QBackingStore>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QResource>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "app/start.h"
#include "windows/design_widgets.h"
#include "windows/frm_splash.h"

using namespace shm;

namespace {

// The window as the screen shows it: its backing store, in device pixels.
QImage OnScreen(QWidget& window) {
  QCoreApplication::processEvents();
  QPaintDevice* shown = window.backingStore()->paintDevice();
  if (shown->devType() != QInternal::Image) return {};
  return static_cast<QImage*>(shown)->convertToFormat(QImage::Format_RGB32);
}

// Where two pictures first differ, or an empty string.
QString FirstDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size())
    return QStringLiteral("sizes %1x%2 and %3x%4")
        .arg(a.width())
        .arg(a.height())
        .arg(b.width())
        .arg(b.height());
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        return QStringLiteral("pixel %1,%2: %3 and %4")
            .arg(x)
            .arg(y)
            .arg(a.pixel(x, y), 8, 16)
            .arg(b.pixel(x, y), 8, 16);
  return {};
}

qreal Ratio() { return QGuiApplication::primaryScreen()->devicePixelRatio(); }

bool RatioHasPicture() {
  const QStringList ratios = QStringLiteral(SHM_SPLASH_RATIOS).split(QLatin1Char(','));
  return ratios.contains(QString::number(qRound(Ratio() * 100)));
}

}  // namespace

class SplashPictureTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets()) delete w;
  }

  void pictureShowsWhatTheControlsShow();
  void gameStartsWithThePictureWhereThereIsOne();
  void pictureRefusedWhereTheLookDiffers();
  void pictureSplashHandsOver();
  void pictureSplashClickedBeforeItsControls_data();
  void pictureSplashClickedBeforeItsControls();
  void gameIconDrawnAheadOfTime_data();
  void gameIconDrawnAheadOfTime();
  void bytesRoundTrip();
  void bytesRefused_data();
  void bytesRefused();
};

void SplashPictureTest::pictureShowsWhatTheControlsShow() {
  if (!RatioHasPicture()) QSKIP("no picture is made for this ratio");
  const SplashPicture picture = frmSplash::Prepared(Ratio());
  QVERIFY(!picture.image.isNull());
  // At ratio 1 the program's file keeps the picture uncompressed, and the picture shows its
  // pixels where they lie.
  const QResource resource(QStringLiteral(":/splash/%1.picture").arg(qRound(Ratio() * 100)));
  if (resource.compressionAlgorithm() == QResource::NoCompression) {
    const auto* bits = reinterpret_cast<const char*>(picture.image.constBits());
    const auto* data = reinterpret_cast<const char*>(resource.data());
    QVERIFY(bits > data && bits < data + resource.size());
  }
  QCOMPARE(resource.compressionAlgorithm() == QResource::NoCompression, qFuzzyCompare(Ratio(), 1.0));

  frmSplash controls;
  controls.show();
  QVERIFY(QTest::qWaitForWindowExposed(&controls));
  const QImage expected = OnScreen(controls);
  controls.hide();

  frmSplash first(picture);
  QVERIFY(!first.HasControls());
  QVERIFY(first.findChildren<QLabel*>().isEmpty());
  QCOMPARE(first.size(), controls.size());
  first.show();
  QVERIFY(QTest::qWaitForWindowExposed(&first));
  QCOMPARE(FirstDifference(OnScreen(first), expected), QString());
  QCOMPARE(expected.size(), controls.size() * Ratio());

  first.CompleteControls();
  QVERIFY(first.HasControls());
  QCOMPARE(first.findChildren<QLabel*>().size(), controls.findChildren<QLabel*>().size());
  QVERIFY(first.findChild<QFrame*>(QStringLiteral("Frame1"))->isVisible());
  QCOMPARE(FirstDifference(OnScreen(first), expected), QString());
  QCOMPARE(first.windowIcon().cacheKey() != 0, true);
}

void SplashPictureTest::gameStartsWithThePictureWhereThereIsOne() {
  QPointer<frmSplash> splash = MakeSplash();
  QVERIFY(splash != nullptr);
  QCOMPARE(!splash->HasControls(), RatioHasPicture());
  QCOMPARE(splash->windowType(), Qt::SplashScreen);
  QCOMPARE(splash->cursor().shape(), Qt::WaitCursor);
  QVERIFY(splash->Timer()->isActive());
  QCOMPARE(splash->size(), QSize(7380 / 15, 4170 / 15));
  delete splash.data();
}

void SplashPictureTest::pictureRefusedWhereTheLookDiffers() {
  if (!RatioHasPicture()) QSKIP("no picture is made for this ratio");
  QVERIFY(!frmSplash::Prepared(Ratio()).image.isNull());
  // A desktop whose colours differ: the frame and the texts would be drawn in them.
  const QPalette before = QApplication::palette();
  QPalette dark = before;
  dark.setColor(QPalette::WindowText, Qt::white);
  QApplication::setPalette(dark);
  const bool refused = frmSplash::Prepared(Ratio()).image.isNull();
  QPointer<frmSplash> splash = MakeSplash();
  const bool live = splash->HasControls();
  delete splash.data();
  QApplication::setPalette(before);
  QVERIFY(refused);
  QVERIFY(live);
  // A ratio without a picture of its own.
  QVERIFY(frmSplash::Prepared(1.1).image.isNull());
  QVERIFY(frmSplash::Prepared(0).image.isNull());
}

void SplashPictureTest::pictureSplashHandsOver() {
  if (!RatioHasPicture()) QSKIP("no picture is made for this ratio");
  auto* splash = new frmSplash(frmSplash::Prepared(Ratio()));
  QPointer<frmSplash> alive = splash;
  QSignalSpy handOver(splash, &frmSplash::handOver);
  splash->show();
  QVERIFY(QTest::qWaitForWindowExposed(splash));
  splash->CompleteControls();
  splash->CompleteControls();  // once only
  auto* frame = splash->findChild<ClickFrame*>(QStringLiteral("Frame1"));
  QVERIFY(frame != nullptr);
  QCOMPARE(splash->findChildren<ClickFrame*>().size(), 1);
  const QPoint bare(frame->width() - 12, 12);
  QVERIFY(frame->childAt(bare) == nullptr);
  QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, bare);
  QCOMPARE(handOver.count(), 1);
  QVERIFY(alive.isNull() || !alive->isVisible());  // the press may have closed it for good
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(alive.isNull());  // closed for good
}

void SplashPictureTest::pictureSplashClickedBeforeItsControls_data() {
  QTest::addColumn<QString>("target");  // a control's name; "" for the splash's own margin
  QTest::addColumn<bool>("handsOver");
  QTest::newRow("frame's background") << "Frame1" << true;
  QTest::newRow("product name") << "lblProductName" << false;
  QTest::newRow("version") << "lblVersion" << false;
  QTest::newRow("warning") << "lblWarning" << false;
  QTest::newRow("logo") << "imgLogo" << false;
  QTest::newRow("margin outside the frame") << "" << false;
}

// The first click on a splash still shown as its picture means what it means on the controls.
void SplashPictureTest::pictureSplashClickedBeforeItsControls() {
  QFETCH(QString, target);
  QFETCH(bool, handsOver);
  if (!RatioHasPicture()) QSKIP("no picture is made for this ratio");
  // Where the target lies, from a splash built with its controls.
  QPoint at;
  {
    frmSplash controls;
    auto* frame = controls.findChild<ClickFrame*>(QStringLiteral("Frame1"));
    QVERIFY(frame != nullptr);
    if (target.isEmpty()) {
      at = QPoint(frame->x() / 2, controls.height() / 2);
      QVERIFY(controls.childAt(at) == nullptr);
    } else if (target == QLatin1String("Frame1")) {
      const QPoint bare(frame->width() - 12, 12);
      QVERIFY(frame->childAt(bare) == nullptr);
      at = frame->mapTo(&controls, bare);
    } else {
      auto* control = controls.findChild<QWidget*>(target);
      QVERIFY(control != nullptr);
      at = control->mapTo(&controls, control->rect().center());
    }
  }

  auto* splash = new frmSplash(frmSplash::Prepared(Ratio()));
  QPointer<frmSplash> alive = splash;
  QSignalSpy handOver(splash, &frmSplash::handOver);
  splash->show();
  QVERIFY(QTest::qWaitForWindowExposed(splash));
  QVERIFY(!splash->HasControls());
  QTest::mouseClick(splash, Qt::LeftButton, Qt::NoModifier, at);
  QCOMPARE(handOver.count(), handsOver ? 1 : 0);
  if (handsOver) {
    QVERIFY(alive.isNull() || !alive->isVisible());  // closed for good
    return;
  }
  QVERIFY(alive != nullptr);
  QVERIFY(splash->HasControls());
  QVERIFY(splash->isVisible());
  QVERIFY(splash->Timer()->isActive());
  // The next click on the background closes it as on any splash.
  auto* frame = splash->findChild<ClickFrame*>(QStringLiteral("Frame1"));
  QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(frame->width() - 12, 12));
  QCOMPARE(handOver.count(), 1);
  delete alive.data();
}

void SplashPictureTest::gameIconDrawnAheadOfTime_data() {
  QTest::addColumn<int>("size");
  for (const int size : {16, 32, 64, 128}) QTest::addRow("%d pixels", size) << size;
}

// The window icon the window system is given (its pixels as ARGB, as the xcb platform sends
// them) is the SVG's, whether drawn ahead of time or now; at ratio 1 it comes from the pictures.
void SplashPictureTest::gameIconDrawnAheadOfTime() {
  QFETCH(int, size);
  const QIcon icon = GameIcon();
  const QIcon svg(QStringLiteral(":/images/icon.svg"));
  if (qFuzzyCompare(Ratio(), 1.0)) {
    QCOMPARE(icon.availableSizes(),
             (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(64, 64), QSize(128, 128)}));
  } else {
    QVERIFY(icon.availableSizes().isEmpty());  // drawn from the SVG at whatever size is asked
  }
  const QImage given = icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage drawn = svg.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
  QCOMPARE(given.size(), QSize(size, size) * Ratio());
  QCOMPARE(FirstDifference(given, drawn), QString());
}

void SplashPictureTest::bytesRoundTrip() {
  SplashPicture drawn;
  drawn.size = QSize(40, 30);
  drawn.image = QImage(60, 45, QImage::Format_RGB32);
  for (int y = 0; y < drawn.image.height(); ++y)
    for (int x = 0; x < drawn.image.width(); ++x) drawn.image.setPixel(x, y, qRgb(x * 4, y * 5, x ^ y));
  drawn.image.setDevicePixelRatio(1.5);
  const SplashPicture read = frmSplash::Decode(frmSplash::Encode(drawn));
  QCOMPARE(read.size, drawn.size);
  QCOMPARE(read.image.devicePixelRatio(), 1.5);
  QCOMPARE(FirstDifference(read.image, drawn.image), QString());
}

void SplashPictureTest::bytesRefused_data() {
  QTest::addColumn<QByteArray>("bytes");
  SplashPicture small;
  small.size = QSize(3, 2);
  small.image = QImage(3, 2, QImage::Format_RGB32);
  small.image.fill(Qt::white);
  const QByteArray good = frmSplash::Encode(small);
  QVERIFY(!frmSplash::Decode(good).image.isNull());
  // Little-endian numbers after the 8-byte mark: ratio, width, height, pixels wide and high,
  // key length.
  const auto with = [&](int field, quint32 value) {
    QByteArray bytes = good;
    for (int i = 0; i < 4; ++i)
      bytes[8 + field * 4 + i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
    return bytes;
  };
  QByteArray badKey = good;
  badKey[32] = static_cast<char>(badKey[32] ^ 1);

  QTest::newRow("empty") << QByteArray();
  QTest::newRow("header cut") << good.left(20);
  QTest::newRow("other mark") << QByteArray("SHMSPLSX").append(good.mid(8));
  QTest::newRow("a byte short") << good.chopped(1);
  QTest::newRow("a byte over") << good + '\0';
  QTest::newRow("ratio 0") << with(0, 0);
  QTest::newRow("no width") << with(1, 0);
  QTest::newRow("pixels wider than said") << with(3, 4);
  QTest::newRow("pixels 2^32-1 high") << with(4, 0xFFFFFFFFu);
  QTest::newRow("key beyond the end") << with(5, 0xFFFFFFF0u);
  QTest::newRow("made for another look") << badKey;
  // The key's length is not a multiple of four here: zero bytes follow it.
  const qsizetype keyBytes = static_cast<quint8>(good[28]) | (static_cast<quint8>(good[29]) << 8);
  if (keyBytes % 4 != 0) {
    QByteArray badPadding = good;
    badPadding[32 + keyBytes] = 'x';
    QTest::newRow("padding not zero") << badPadding;
  }
}

void SplashPictureTest::bytesRefused() {
  QFETCH(QByteArray, bytes);
  QVERIFY(frmSplash::Decode(bytes).image.isNull());
}

QTEST_MAIN(SplashPictureTest)
#include "splash_picture_test.moc"
