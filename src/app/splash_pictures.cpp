// A step of the build: takes the picture of the splash with its controls as the screen shows it
// at one device pixel ratio, for the game to show before it has loaded a font. The splash is
// shown on the offscreen platform scaled to that ratio, with the build machine's fonts, which are
// the ones the game finds when it runs there; a picture whose look key does not match where the
// game runs is not used (see frmSplash::Prepared).
//   shm_splash_pictures <file> <ratio in hundredths>

#include <QApplication>
#include <QBackingStore>
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <cstdio>

#include "windows/frm_splash.h"

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fputs("usage: shm_splash_pictures <file> <ratio in hundredths>\n", stderr);
    return 2;
  }
  bool number = false;
  const int hundredths = QByteArray(argv[2]).toInt(&number);
  if (!number || hundredths < 50 || hundredths > 400) {
    std::fprintf(stderr, "shm_splash_pictures: not a ratio in hundredths: %s\n", argv[2]);
    return 2;
  }
  // The same pictures whatever the shell of the build sets for its own Qt programs.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_SCALE_FACTOR", QByteArray::number(hundredths / 100.0));
  for (const char* name : {"QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_SCREEN_SCALE_FACTORS",
                           "QT_FONT_DPI", "QT_USE_PHYSICAL_DPI", "QT_ENABLE_HIGHDPI_SCALING",
                           "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_AUTO_SCREEN_SCALE_FACTOR"})
    qunsetenv(name);
  QApplication app(argc, argv);

  shm::frmSplash splash;
  splash.Timer()->stop();
  splash.show();
  QElapsedTimer waited;
  waited.start();
  while (!splash.windowHandle()->isExposed() && waited.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  QCoreApplication::processEvents();
  const qreal ratio = splash.devicePixelRatio();
  if (!splash.windowHandle()->isExposed() || std::abs(ratio * 100 - hundredths) > 0.01) {
    std::fprintf(stderr, "shm_splash_pictures: the splash was not shown at ratio %s\n", argv[2]);
    return 1;
  }

  shm::SplashPicture picture;
  picture.size = splash.size();
  // The pixels the window system was given: the window's backing store, in device pixels.
  QPaintDevice* shown = splash.backingStore() != nullptr ? splash.backingStore()->paintDevice()
                                                         : nullptr;
  if (shown == nullptr || shown->devType() != QInternal::Image) {
    std::fputs("shm_splash_pictures: the window's pixels cannot be read\n", stderr);
    return 1;
  }
  picture.image = static_cast<QImage*>(shown)->copy();
  picture.image.setDevicePixelRatio(ratio);
  if (picture.image.size() != picture.size * ratio) {
    std::fprintf(stderr, "shm_splash_pictures: the picture taken is %dx%d\n",
                 picture.image.width(), picture.image.height());
    return 1;
  }
  const QByteArray bytes = shm::frmSplash::Encode(picture);
  QSaveFile file(QFile::decodeName(argv[1]));
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    std::fprintf(stderr, "shm_splash_pictures: cannot write %s: %s\n", argv[1],
                 qPrintable(file.errorString()));
    return 1;
  }
  return 0;
}
