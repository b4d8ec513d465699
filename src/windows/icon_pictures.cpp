// A step of the build: the game's icon drawn from its SVG at the sizes the X window system is
// given a window's icon in (16, 32, 64 and 128 pixels at a device pixel ratio of 1), each kept
// as its pixels (premultiplied ARGB, 32 bits in the machine's byte order, row after row, no
// header: the size is in the name). The game's windows then take their icon from these, with no
// SVG parsed or drawn and no image file decoded while the game starts.
//   shm_icon_pictures <icon.svg> <folder> <size>...

#include "build_step_app.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char* argv[]) {
  if (argc < 4) {
    std::fputs("usage: shm_icon_pictures <icon.svg> <folder> <size>...\n", stderr);
    return 2;
  }
  shm::buildstep::DrawOffscreenAtRatioOne();
  QGuiApplication app(argc, argv);
  if (!shm::buildstep::AtRatioOne(app, "shm_icon_pictures")) return 1;
  const QIcon icon(QFile::decodeName(argv[1]));
  const QDir folder(QFile::decodeName(argv[2]));
  if (!folder.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "shm_icon_pictures: cannot make %s\n", argv[2]);
    return 1;
  }
  for (int i = 3; i < argc; ++i) {
    bool number = false;
    const int size = QByteArray(argv[i]).toInt(&number);
    if (!number || size < 1 || size > 1024) {
      std::fprintf(stderr, "shm_icon_pictures: not a size: %s\n", argv[i]);
      return 2;
    }
    // What QIcon gives the window system for a window icon of this size.
    const QImage image =
        icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.size() != QSize(size, size)) {
      std::fprintf(stderr, "shm_icon_pictures: %s gave no %d-pixel picture\n", argv[1], size);
      return 1;
    }
    QByteArray pixels;
    for (int y = 0; y < size; ++y)
      pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)), qsizetype(size) * 4);
    QSaveFile file(folder.filePath(QStringLiteral("%1.argb").arg(size)));
    if (!file.open(QIODevice::WriteOnly) || file.write(pixels) != pixels.size() || !file.commit()) {
      std::fprintf(stderr, "shm_icon_pictures: cannot write the %d-pixel picture: %s\n", size,
                   qPrintable(file.errorString()));
      return 1;
    }
  }
  return 0;
}
