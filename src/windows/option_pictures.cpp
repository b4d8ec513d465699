// A step of the build: the options window's two pictures and the pencil pointer drawn from
// their SVGs ahead of time, so that the window shows them without an SVG parsed or drawn while
// the game starts. Each is kept as its pixels (premultiplied ARGB, 32 bits in the machine's
// byte order, row after row, no header; the size is in the name):
//   banner_WxH.argb        the banner at its place's size (it covers its place: opaque)
//   emblem_WxH_at_X_Y.argb the emblem as it shows over the banner, X and Y pixels from the
//                          banner's corner (so opaque too: its corners show the banner)
//   pointer.argb           the pencil pointer, 64 pixels square, on a clear background
// At a device pixel ratio of 1 only; the windows draw the SVGs where nothing fits.
//   shm_option_pictures <banner.svg> <emblem.svg> <pointer.svg> <folder> W H X Y EW EH

#include "build_step_app.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>
#include <QSvgRenderer>
#include <cstdio>

#include "windows/svg_drawing.h"

namespace {

bool Save(const QDir& folder, const QString& name, const QImage& image) {
  QByteArray pixels;
  const qsizetype row = qsizetype(image.width()) * 4;
  for (int y = 0; y < image.height(); ++y)
    pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)), row);
  QSaveFile file(folder.filePath(name));
  if (!file.open(QIODevice::WriteOnly) || file.write(pixels) != pixels.size() || !file.commit()) {
    std::fprintf(stderr, "shm_option_pictures: cannot write %s: %s\n", qPrintable(name),
                 qPrintable(file.errorString()));
    return false;
  }
  return true;
}

bool Opaque(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 255) return false;
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 11) {
    std::fputs("usage: shm_option_pictures <banner.svg> <emblem.svg> <pointer.svg> <folder> "
               "W H X Y EW EH\n",
               stderr);
    return 2;
  }
  shm::buildstep::DrawOffscreenAtRatioOne();
  QGuiApplication app(argc, argv);
  if (!shm::buildstep::AtRatioOne(app, "shm_option_pictures")) return 1;
  int numbers[6] = {};
  for (int i = 0; i < 6; ++i) {
    bool number = false;
    numbers[i] = QByteArray(argv[5 + i]).toInt(&number);
    if (!number || numbers[i] < 0 || numbers[i] > 4096) {
      std::fprintf(stderr, "shm_option_pictures: not a size: %s\n", argv[5 + i]);
      return 2;
    }
  }
  const auto [w, h, x, y, ew, eh] = numbers;
  const QRect banner(0, 0, w, h);
  const QRect emblem(x, y, ew, eh);
  if (banner.isEmpty() || emblem.isEmpty() || !banner.contains(emblem)) {
    std::fputs("shm_option_pictures: the emblem does not lie on the banner\n", stderr);
    return 2;
  }
  const QDir folder(QFile::decodeName(argv[4]));
  if (!folder.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "shm_option_pictures: cannot make %s\n", argv[4]);
    return 1;
  }
  QSvgRenderer bannerSvg(QFile::decodeName(argv[1]));
  QSvgRenderer emblemSvg(QFile::decodeName(argv[2]));
  QSvgRenderer pointerSvg(QFile::decodeName(argv[3]));
  if (!bannerSvg.isValid() || !emblemSvg.isValid() || !pointerSvg.isValid()) {
    std::fputs("shm_option_pictures: a picture cannot be read\n", stderr);
    return 1;
  }

  // The banner must cover its place: nothing under it shows.
  QImage cover(banner.size(), QImage::Format_ARGB32_Premultiplied);
  cover.fill(Qt::transparent);
  {
    QPainter painter(&cover);
    shm::svg::DrawStretched(painter, bannerSvg, QRectF(banner));
  }
  if (!Opaque(cover)) {
    std::fputs("shm_option_pictures: the banner does not cover its place\n", stderr);
    return 1;
  }
  // Drawn as the window draws it, on an opaque page (a window's backing store holds no alpha);
  // the emblem over the banner's pixels under it, drawn from its own corner as a control
  // paints itself (a gradient drawn through a shifted painter rounds differently).
  QImage page(banner.size(), QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    QPainter painter(&page);
    shm::svg::DrawStretched(painter, bannerSvg, QRectF(banner));
  }
  const QImage bannerPixels = page.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage under = page.copy(emblem);
  {
    QPainter painter(&under);
    shm::svg::DrawStretched(painter, emblemSvg, QRectF(QPointF(0, 0), QSizeF(emblem.size())));
  }
  const QImage emblemPixels = under.convertToFormat(QImage::Format_ARGB32_Premultiplied);

  // The pointer exactly as PencilPointer draws it live.
  constexpr int side = shm::svg::kPointerSize * shm::svg::kPointerScale;
  QPixmap pointer(side, side);
  pointer.fill(Qt::transparent);
  {
    QPainter painter(&pointer);
    shm::svg::DrawPointer(painter, pointerSvg);
  }
  const QImage pointerPixels = pointer.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);

  const bool saved =
      Save(folder, QStringLiteral("banner_%1x%2.argb").arg(w).arg(h), bannerPixels) &&
      Save(folder, QStringLiteral("emblem_%1x%2_at_%3_%4.argb").arg(ew).arg(eh).arg(x).arg(y),
           emblemPixels) &&
      Save(folder, QStringLiteral("pointer.argb"), pointerPixels);
  return saved ? 0 : 1;
}
