#include "board_view.h"

#include <QBuffer>
#include <QImageWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "windows/colour_blind_palette.h"

namespace shm {

namespace {

constexpr std::array<QRgb, 16> kPalette = {
    0xFF000000, 0xFF000080, 0xFF008000, 0xFF008080, 0xFF800000, 0xFF800080,
    0xFF808000, 0xFFC0C0C0, 0xFF808080, 0xFF0000FF, 0xFF00FF00, 0xFF00FFFF,
    0xFFFF0000, 0xFFFF00FF, 0xFFFFFF00, 0xFFFFFFFF,
};

const QColor kTargColour(255, 0, 0);
const QColor kCursorColour(255, 0, 0);
const QColor kFieldColour(0, 0, 255);
// The danger marks: a dark red cross, a dark green ring, as large as a third of a square.
const QColor kDoomedColour(176, 0, 0);
const QColor kCrushColour(0, 128, 0);
constexpr double kMarkHalfTwips = 75.0;
constexpr int kMarkWidthPx = 2;
constexpr int kTargWidthPx = 2;
constexpr int kCursorSizeTwips = 255;

// The base square of the target frame: right, bottom, top, left.
constexpr std::array<BoardView::TargLine, 4> kTargBase = {{
    {600, 0, 600, 600},
    {0, 600, 600, 600},
    {0, 0, 600, 0},
    {0, 0, 0, 600},
}};

double D(std::int64_t v) { return static_cast<double>(v); }

// Cuts a segment to a box (Liang-Barsky), so that points far off the board, which a loaded
// race may hold, never reach the rasteriser; the visible part keeps its slope.
std::optional<QLineF> Clip(QPointF a, QPointF b, const QRectF& box) {
  double t0 = 0.0;
  double t1 = 1.0;
  const double dx = b.x() - a.x();
  const double dy = b.y() - a.y();
  const std::array<double, 4> p = {-dx, dx, -dy, dy};
  const std::array<double, 4> q = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(),
                                   box.bottom() - a.y()};
  for (std::size_t i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return std::nullopt;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return std::nullopt;
  }
  return QLineF(a.x() + t0 * dx, a.y() + t0 * dy, a.x() + t1 * dx, a.y() + t1 * dy);
}

// The retained picture's pen: one device pixel, whatever the transformation.
QPen OnePixel(const QColor& colour) {
  QPen pen(colour);
  pen.setWidth(1);
  pen.setCosmetic(true);
  return pen;
}

// A pen `width` logical pixels wide at zoom 1: the one-pixel pen at zoom 1 on a 1x
// screen, else a pen that grows with the zoom and the pixel ratio (never under one device
// pixel).
QPen ScaledPen(const QColor& colour, double width, bool pixelExact, double zoom, double dpr) {
  if (pixelExact) {
    QPen pen = OnePixel(colour);
    if (width > 1.0) {
      pen.setCosmetic(false);
      pen.setWidthF(width);
    }
    return pen;
  }
  QPen pen(colour);
  pen.setCosmetic(false);
  pen.setWidthF(std::max(width, 1.0 / std::max(zoom * dpr, 1e-6)));
  return pen;
}

// The target frame's dotted pen, drawn "pen OR NOT screen", which keeps the frame visible over
// grey, grid and dots alike; smoothed edges would mix the inverted colours, so it stays sharp.
void UseTargPen(QPainter& painter, QPen pen) {
  pen.setStyle(Qt::DotLine);
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setCompositionMode(QPainter::RasterOp_SourceOrNotDestination);
}

// A coordinate of the picture at zoom 1 on the device pixels of a view drawn `k` device pixels
// to a pixel at zoom 1: the middle of the block its pixel becomes, moved by half a pixel where
// the pen is an even number of pixels wide, so that a pen `w` wide covers whole pixels.
double Snap(double v, double k, double w) {
  return std::round((std::floor(v) + 0.5) * k - w / 2) + w / 2;
}

// The pen of the view at a scale: the picture's one pixel grown to whole device pixels.
double PenPixels(double k) { return std::max(1.0, std::round(k)); }

constexpr double kMinZoom = 0.25;
constexpr double kHatchStep = 8.0;  // pixels between the lines of Qt's hatch patterns
constexpr double kMaxZoom = 8.0;
// Room beyond the board's last nodes: the target frame reaches a step past them.
constexpr double kBoardMarginTwips = 330.0;
// The zoomed picture keeps at most this many bytes of tiles: at least a view of a 4K screen.
constexpr std::size_t kTileBudgetBytes = std::size_t{64} << 20;

}  // namespace

QColor PaletteColour(int index) {
  if (index < 0 || index >= static_cast<int>(kPalette.size())) return QColor(Qt::black);
  return QColor::fromRgb(kPalette[static_cast<std::size_t>(index)]);
}

BoardView::BoardView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameStyle(QFrame::NoFrame);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  setFocusPolicy(Qt::NoFocus);
  viewport()->setFocusPolicy(Qt::NoFocus);
  targ_ = kTargBase;
  horizontalScrollBar()->setObjectName(QStringLiteral("boardHorizontalBar"));
  verticalScrollBar()->setObjectName(QStringLiteral("boardVerticalBar"));
  for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
    bar->setFocusPolicy(Qt::NoFocus);
  ResetPicture(QSize(1, 1));
}

void BoardView::ResetPicture(QSize logicalSize) {
  scale_ = TwipScale(logicalDpiX(), logicalDpiY());
  const qreal dpr = std::max<qreal>(1.0, devicePixelRatioF());
  const QSize device(std::max(1, static_cast<int>(std::ceil(logicalSize.width() * dpr))),
                     std::max(1, static_cast<int>(std::ceil(logicalSize.height() * dpr))));
  picture_ = QImage(device, QImage::Format_RGB32);
  picture_.setDevicePixelRatio(dpr);
  picture_.fill(kBackground);
  RebuildIndex();
  ForgetTiles();
  viewport()->update();
}

void BoardView::GrowPicture(QSize logicalSize) {
  const QSizeF have = picture_.deviceIndependentSize();
  if (logicalSize.width() <= have.width() && logicalSize.height() <= have.height()) return;
  const QImage old = picture_;
  ResetPicture(QSize(std::max(logicalSize.width(), static_cast<int>(std::ceil(have.width()))),
                     std::max(logicalSize.height(), static_cast<int>(std::ceil(have.height())))));
  QPainter painter(&picture_);
  painter.drawImage(QPointF(0, 0), old);
}

QRectF BoardView::Bounds() const {
  const QSizeF size = picture_.deviceIndependentSize();
  return QRectF(-4.0, -4.0, size.width() + 8.0, size.height() + 8.0);
}

void BoardView::Touch(const QRectF& area) {
  // A line may be a single point: its box has no size until the margin is added.
  UpdateArea(area.toAlignedRect().adjusted(-2, -2, 2, 2) & Bounds().toAlignedRect());
}

// ---------------------------------------------------------------- the picture

void BoardView::ClearPicture() {
  picture_.fill(kBackground);
  ops_.clear();
  boxes_.clear();
  circleNodes_.clear();
  markFloor_ = 0;
  for (auto& cell : cells_) cell.clear();
  ForgetTiles();
  viewport()->update();
}

// ---------------------------------------------------------------- the board as a file

QSize BoardView::ExportSize(double zoom) const {
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  const QSizeF logical = boardWidth_ > 0 && boardHeight_ > 0
                             ? QSizeF(scale_.X(D(boardWidth_)) + 2.0, scale_.Y(D(boardHeight_)) + 2.0)
                             : picture_.deviceIndependentSize();
  return {std::max(1, static_cast<int>(std::ceil(logical.width() * zoom))),
          std::max(1, static_cast<int>(std::ceil(logical.height() * zoom)))};
}

void BoardView::PaintExport(QPainter& painter, double zoom) {
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  painter.fillRect(QRect(QPoint(0, 0), ExportSize(zoom)), QColor::fromRgb(kBackground));
  for (const Op& op : ops_) DrawScaled(painter, op, zoom, false);
  // The field alone of the overlays: the frame, the marks and the cursor are the window's.
  const bool targ = targVisible_;
  const bool cursor = cursorVisible_;
  targVisible_ = false;
  cursorVisible_ = false;
  DrawOverlays(painter, Look{zoom, false});
  targVisible_ = targ;
  cursorVisible_ = cursor;
}

QImage BoardView::ExportImage(double zoom) {
  QImage out(ExportSize(zoom), QImage::Format_RGB32);
  out.fill(kBackground);
  QPainter painter(&out);
  PaintExport(painter, zoom);
  return out;
}

bool BoardView::ExportPng(const QString& path, double zoom, QString& error) {
  QImageWriter writer(path, "png");
  if (writer.write(ExportImage(zoom))) return true;
  error = writer.errorString();
  return false;
}

bool BoardView::ExportSvg(const QString& path, double zoom, QString& error) {
  const QSize size = ExportSize(zoom);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setResolution(96);
  svg.setTitle(QStringLiteral("Шмякалки"));
  {
    QPainter painter(&svg);
    PaintExport(painter, zoom);
  }
  // The generator gives the size in millimetres, which renderers round up to one pixel more:
  // the size is given in pixels instead.
  QByteArray text = buffer.data();
  const qsizetype from = text.indexOf("width=\"");
  const qsizetype to = text.indexOf("viewBox=", from);
  if (from >= 0 && to > from)
    text.replace(from, to - from,
                 "width=\"" + QByteArray::number(size.width()) + "\" height=\"" +
                     QByteArray::number(size.height()) + "\"\n ");
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
    error = file.errorString();
    return false;
  }
  return true;
}

std::uint32_t BoardView::MoveMark() {
  markFloor_ = ops_.size();
  return static_cast<std::uint32_t>(std::min<std::size_t>(ops_.size(), UINT32_MAX));
}

bool BoardView::BackToMark(std::uint32_t mark) {
  if (mark > ops_.size()) return false;
  // The area the operations after the mark drew on, and the nodes of their circles.
  QRectF area;
  std::vector<std::pair<std::int64_t, std::int64_t>> gone;
  for (std::size_t i = mark; i < ops_.size(); ++i) {
    const Box& b = boxes_[i];
    area |= QRectF(QPointF(b.left, b.top), QPointF(b.right, b.bottom));
    if (ops_[i].circle) gone.push_back({ops_[i].x1, ops_[i].y1});
  }
  ops_.resize(mark);
  boxes_.resize(mark);
  markFloor_ = mark;
  for (const auto& node : gone) circleNodes_.erase(node);
  if (!gone.empty()) {
    for (const Op& op : ops_) {
      if (!op.circle || std::find(gone.begin(), gone.end(), std::make_pair(op.x1, op.y1)) == gone.end())
        continue;
      int& radius = circleNodes_[{op.x1, op.y1}];
      radius = static_cast<int>(std::clamp<std::int64_t>(op.x2, radius, 1'000'000));
    }
  }
  const QRect pixels = area.toAlignedRect().adjusted(-1, -1, 1, 1) & Bounds().toAlignedRect();
  if (!pixels.isEmpty()) {
    // That area drawn again from the operations that meet it, clipped to it: the same pixels
    // as when they were drawn first.
    QPainter painter(&picture_);
    painter.setClipRect(pixels);
    painter.fillRect(pixels, QColor::fromRgb(kBackground));
    const QRectF wanted(pixels);
    for (std::size_t i = 0; i < ops_.size(); ++i) {
      const Box& b = boxes_[i];
      if (b.right < wanted.left() || b.left > wanted.right() || b.bottom < wanted.top() ||
          b.top > wanted.bottom())
        continue;
      Draw(painter, ops_[i], Look{});
    }
  }
  // The index by area loses the operations cut off (each cell lists its operations in order),
  // and the zoomed tiles are drawn again as they show.
  for (auto& cell : cells_)
    while (!cell.empty() && cell.back() >= mark) cell.pop_back();
  ForgetTiles();
  viewport()->update();
  return true;
}

void BoardView::Draw(QPainter& painter, const Op& op, const Look& look) const {
  if (!look.pixelExact) return DrawScaled(painter, op, look.zoom * painter.device()->devicePixelRatioF());
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(OnePixel(Colour(op.outline)));
  if (!op.circle) {
    const auto line =
        Clip(scale_.Point(D(op.x1), D(op.y1)), scale_.Point(D(op.x2), D(op.y2)), Bounds());
    if (line) painter.drawLine(*line);
    return;
  }
  painter.setBrush(op.filled ? QBrush(Colour(op.fill)) : QBrush(Qt::NoBrush));
  painter.drawEllipse(scale_.Point(D(op.x1), D(op.y1)), scale_.X(D(op.x2)), scale_.Y(D(op.x2)));
}

// Drawn on device pixels (the painter's unit is one device pixel), every point placed on the
// block of pixels its pixel at zoom 1 becomes: straight lines, the grid above all, cover whole
// pixels and keep equal distances, and dots sit centred on the crossings.
void BoardView::DrawScaled(QPainter& painter, const Op& op, double k, bool stamps) const {
  const double w = PenPixels(k);
  const QRgb outline = Colour(op.outline).rgb();
  if (!op.circle) {
    const auto line =
        Clip(scale_.Point(D(op.x1), D(op.y1)), scale_.Point(D(op.x2), D(op.y2)), Bounds());
    if (!line) return;
    const QPointF a(Snap(line->x1(), k, w), Snap(line->y1(), k, w));
    const QPointF b(Snap(line->x2(), k, w), Snap(line->y2(), k, w));
    // A straight line needs no smoothing and gets none: it stays on whole pixels. A slanted
    // one is smoothed, with round ends where trails meet.
    const bool straight = a.x() == b.x() || a.y() == b.y();
    const QPoint whole(static_cast<int>(std::floor(a.x())), static_cast<int>(std::floor(a.y())));
    const StampImage* stamp =
        straight || !stamps ? nullptr
                 : Stamp(StampKey{true, outline, 0u, false, b.x() - a.x(), b.y() - a.y(), w,
                                  a.x() - whole.x(), a.y() - whole.y()});
    if (stamp) return Put(painter, *stamp, whole);
    QPen pen(QColor::fromRgb(outline));
    pen.setWidthF(w);
    pen.setCapStyle(straight ? Qt::SquareCap : Qt::RoundCap);
    painter.setRenderHint(QPainter::Antialiasing, !straight);
    painter.setPen(pen);
    painter.drawLine(QLineF(a, b));
    return;
  }
  const QPointF centre = scale_.Point(D(op.x1), D(op.y1));
  const QPointF c(Snap(centre.x(), k, w), Snap(centre.y(), k, w));
  const QPoint whole(static_cast<int>(std::floor(c.x())), static_cast<int>(std::floor(c.y())));
  const StampKey key{false,
                     outline,
                     op.filled ? Colour(op.fill).rgb() : 0u,
                     op.filled,
                     std::min(scale_.X(D(op.x2)) * k, 4096.0),
                     std::min(scale_.Y(D(op.x2)) * k, 4096.0),
                     w,
                     c.x() - whole.x(),
                     c.y() - whole.y()};
  if (const StampImage* stamp = stamps ? Stamp(key) : nullptr) return Put(painter, *stamp, whole);
  QPen pen(QColor::fromRgb(outline));
  pen.setWidthF(w);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(pen);
  painter.setBrush(op.filled ? QBrush(Colour(op.fill)) : QBrush(Qt::NoBrush));
  painter.drawEllipse(c, key.rx, key.ry);
}

std::size_t BoardView::StampHash::operator()(const StampKey& k) const {
  std::size_t h = std::hash<double>()(k.rx) ^ (std::hash<double>()(k.ry) * 0x9E3779B97F4A7C15u);
  h ^= (std::size_t{k.outline} << 1) ^ (std::size_t{k.fill} * 31u) ^ (k.line ? 0x55u : 0u);
  h ^= std::hash<double>()(k.width + 8 * k.fx + 64 * k.fy) * 0xC2B2AE3D27D4EB4Fu;
  return h ^ (k.filled ? 0xAAu : 0u);
}

const BoardView::StampImage* BoardView::Stamp(const StampKey& key) const {
  auto found = stamps_.find(key);
  if (found == stamps_.end()) {
    // Room for the pen and its smoothed edge around what is drawn.
    const int pad = static_cast<int>(std::ceil(key.width)) + 2;
    const double spanX = key.line ? std::abs(key.rx) : 2 * key.rx;
    const double spanY = key.line ? std::abs(key.ry) : 2 * key.ry;
    constexpr double kLargest = 256.0;  // device pixels a stamp may span
    if (!(spanX <= kLargest && spanY <= kLargest)) return nullptr;
    const QSize size(static_cast<int>(std::ceil(spanX)) + 2 * pad + 2,
                     static_cast<int>(std::ceil(spanY)) + 2 * pad + 2);
    constexpr std::size_t kStampBudgetBytes = std::size_t{16} << 20;
    const auto bytes = static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()) * 4;
    if (stampBytes_ + bytes > kStampBudgetBytes) {  // looks of another zoom or a loaded race
      stamps_.clear();
      stampBytes_ = 0;
    }
    // The point the stamp is placed by, in the stamp.
    const QPoint corner(pad + (key.line ? static_cast<int>(std::ceil(std::max(0.0, -key.rx)))
                                        : static_cast<int>(std::ceil(key.rx))),
                        pad + (key.line ? static_cast<int>(std::ceil(std::max(0.0, -key.ry)))
                                        : static_cast<int>(std::ceil(key.ry))));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing, true);
      QPen pen(QColor::fromRgb(key.outline));
      pen.setWidthF(key.width);
      const QPointF at(corner.x() + key.fx, corner.y() + key.fy);
      if (key.line) {
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawLine(QLineF(at, at + QPointF(key.rx, key.ry)));
      } else {
        painter.setPen(pen);
        painter.setBrush(key.filled ? QBrush(QColor::fromRgb(key.fill)) : QBrush(Qt::NoBrush));
        painter.drawEllipse(at, key.rx, key.ry);
      }
    }
    // Most of a trail's box is clear: only the covered run of every row is blended.
    // Most of a trail's box is clear: only the covered run of every row is laid, and the
    // opaque middle of a dot's row is copied.
    std::vector<StampImage::Row> rows(static_cast<std::size_t>(size.height()));
    for (int y = 0; y < size.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      int first = 0;
      int last = size.width();
      while (first < last && qAlpha(line[first]) == 0) ++first;
      while (last > first && qAlpha(line[last - 1]) == 0) --last;
      int opaqueFirst = first;
      while (opaqueFirst < last && qAlpha(line[opaqueFirst]) != 255) ++opaqueFirst;
      int opaqueLast = opaqueFirst;
      while (opaqueLast < last && qAlpha(line[opaqueLast]) == 255) ++opaqueLast;
      rows[static_cast<std::size_t>(y)] = {first, opaqueFirst, opaqueLast, last};
    }
    stampBytes_ += bytes + rows.size() * sizeof(rows.front());
    found = stamps_.emplace(key, StampImage{image, -corner, std::move(rows)}).first;
  }
  return &found->second;
}

namespace {

// Qt's own product of a colour's four bytes and an alpha.
inline std::uint32_t ByteMul(std::uint32_t x, std::uint32_t a) {
  std::uint32_t t = (x & 0xff00ffu) * a;
  t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
  x = ((x >> 8) & 0xff00ffu) * a;
  x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
  return x | t;
}

}  // namespace

// A stamp laid over the picture (source over): row by row over the runs it covers, straight
// on the image where the painter draws on an opaque image by whole pixels, else through it.
void BoardView::Put(QPainter& painter, const StampImage& stamp, QPoint at) {
  QPaintDevice* device = painter.device();
  const QTransform& to = painter.deviceTransform();
  auto* image = device && device->devType() == QInternal::Image ? static_cast<QImage*>(device)
                                                               : nullptr;
  const bool direct = image && image->format() == QImage::Format_RGB32 && !painter.hasClipping() &&
                      to.type() <= QTransform::TxTranslate && to.dx() == std::round(to.dx()) &&
                      to.dy() == std::round(to.dy()) &&
                      painter.compositionMode() == QPainter::CompositionMode_SourceOver;
  if (!direct) return painter.drawImage(at + stamp.offset, stamp.image);
  const QPoint corner =
      at + stamp.offset + QPoint(static_cast<int>(to.dx()), static_cast<int>(to.dy()));
  const int width = image->width();
  const int height = image->height();
  uchar* bits = image->bits();
  const qsizetype stride = image->bytesPerLine();
  const uchar* from = stamp.image.constBits();
  const qsizetype fromStride = stamp.image.bytesPerLine();
  const auto blend = [](const QRgb* source, QRgb* target, int count) {
    for (int x = 0; x < count; ++x) {
      const QRgb p = source[x];
      const std::uint32_t alpha = qAlpha(p);
      if (alpha == 255)
        target[x] = p;
      else if (alpha != 0)
        target[x] = p + ByteMul(target[x], 255 - alpha);
    }
  };
  const int rows = std::min(stamp.image.height(), height - corner.y());
  for (int y = std::max(0, -corner.y()); y < rows; ++y) {
    const StampImage::Row& row = stamp.rows[static_cast<std::size_t>(y)];
    const int begin = std::max(row.first, -corner.x());
    const int end = std::min(row.last, width - corner.x());
    if (begin >= end) continue;
    const auto* source = reinterpret_cast<const QRgb*>(from + y * fromStride);
    // The image's row from the stamp's column `begin` on, which lies on the image.
    auto* target = reinterpret_cast<QRgb*>(bits + (corner.y() + y) * stride) + (corner.x() + begin);
    source += begin;
    const int opaqueBegin = std::clamp(row.opaqueFirst, begin, end) - begin;
    const int opaqueEnd = std::clamp(row.opaqueLast, begin + opaqueBegin, end) - begin;
    blend(source, target, opaqueBegin);
    if (opaqueEnd > opaqueBegin)
      std::memcpy(target + opaqueBegin, source + opaqueBegin,
                  static_cast<std::size_t>(opaqueEnd - opaqueBegin) * sizeof(QRgb));
    blend(source + opaqueEnd, target + opaqueEnd, end - begin - opaqueEnd);
  }
}

// The view's painter draws in device pixels of the board at the zoom, from the scroll offset.
void BoardView::BeginDevicePixels(QPainter& painter) const {
  painter.translate(-QPointF(ScrollOffset()));
  const double dpr = painter.device()->devicePixelRatioF();
  painter.scale(1.0 / dpr, 1.0 / dpr);
}

void BoardView::Record(const Op& op, const QRectF& area) {
  // The blink draws a filled circle every 400 ms on the current player's node, each hiding the
  // dot or blink circle before it whole: the list keeps only the last.
  const bool hides = op.blink && op.filled && ops_.size() > markFloor_ && ops_.back().circle &&
                     ops_.back().x1 == op.x1 && ops_.back().y1 == op.y1 && ops_.back().x2 == op.x2;
  const QRectF box = OpBox(op).adjusted(-1, -1, 1, 1);
  const Box b{static_cast<float>(box.left()), static_cast<float>(box.top()),
              static_cast<float>(box.right()), static_cast<float>(box.bottom())};
  if (hides) {
    ops_.back() = op;
    boxes_.back() = b;  // the same node and radius: the same box and cells
  } else {
    ops_.push_back(op);
    boxes_.push_back(b);
    IndexOp(static_cast<std::uint32_t>(ops_.size() - 1));
  }
  if (op.circle) {
    int& radius = circleNodes_[{op.x1, op.y1}];
    radius = static_cast<int>(std::clamp<std::int64_t>(op.x2, radius, 1'000'000));
  }
  {
    QPainter painter(&picture_);
    Draw(painter, op, Look{});
  }
  // The zoomed tiles drawn already get it too, over what they hold.
  if (Scaled() && !tiles_.empty() && tilesZoom_ == TileScale()) {
    const double k = tilesZoom_;
    const QRectF shown(b.left * k, b.top * k, (b.right - b.left) * k, (b.bottom - b.top) * k);
    for (auto it = tiles_.begin(); it != tiles_.end();) {
      const std::uint64_t key = it->first;
      Tile& tile = it->second;
      const QPoint at(static_cast<int>(static_cast<std::int32_t>(key >> 32)) * kTile,
                      static_cast<int>(static_cast<std::int32_t>(key & 0xFFFFFFFFu)) * kTile);
      if (!shown.intersects(QRectF(at, QSizeF(kTile, kTile)))) {
        ++it;
        continue;
      }
      // A smoothed blink circle laid over the one before it would darken that one's rim a
      // little more at every blink: the tiles it meets are drawn again from the list as they
      // show, the way the list keeps it.
      if (hides) {
        it = tiles_.erase(it);
        continue;
      }
      ++it;
      QPainter painter(&tile.image);
      const double dpr = tile.image.devicePixelRatio();
      painter.scale(1.0 / dpr, 1.0 / dpr);
      painter.translate(-at);
      Draw(painter, op, ViewLook());
    }
  }
  Touch(area);
}

void BoardView::Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                     Ink ink) {
  const auto line = Clip(scale_.Point(D(x1), D(y1)), scale_.Point(D(x2), D(y2)), Bounds());
  if (!line) return;
  Record(Op{false, x1, y1, x2, y2, ink, false, Ink{}, false},
         QRectF(line->p1(), line->p2()).normalized());
}

void BoardView::Circle(std::int64_t x, std::int64_t y, int radius, Ink outline,
                       CircleKind kind) {
  const Op op{true,    x, y, radius, 0, outline, fillStyle_ == FillStyle::Solid, fillColour_,
              kind == CircleKind::Blink};
  const QRectF area = OpBox(op);
  if (!area.intersects(Bounds())) return;
  Record(op, area);
}

QRectF BoardView::OpBox(const Op& op) const {
  if (!op.circle)
    return QRectF(scale_.Point(D(op.x1), D(op.y1)), scale_.Point(D(op.x2), D(op.y2))).normalized();
  const QPointF centre = scale_.Point(D(op.x1), D(op.y1));
  const double rx = scale_.X(D(op.x2));
  const double ry = scale_.Y(D(op.x2));
  return {centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry};
}

QColor BoardView::Colour(Ink ink) const {
  if (colourBlind_ && ink.player >= 1 && ink.player <= kMaxGamers) {
    const Rgb c = ColourBlindPalette()[static_cast<std::size_t>(ink.player - 1)];
    return QColor(c.r, c.g, c.b);
  }
  return PaletteColour(ink.colour);
}

void BoardView::SetColourBlind(bool on) {
  if (on == colourBlind_) return;
  colourBlind_ = on;
  // The operations drawn again give the picture they drew, now in the other colours.
  picture_.fill(kBackground);
  {
    QPainter painter(&picture_);
    for (const Op& op : ops_) Draw(painter, op, Look{});
  }
  ForgetTiles();
  viewport()->update();
  emit colourBlindChanged(on);
}

QImage BoardView::VisiblePicture() const {
  const QSizeF logical = picture_.deviceIndependentSize();
  if (width() <= 1 || height() <= 1) return picture_;
  const qreal dpr = picture_.devicePixelRatio();
  const int w = static_cast<int>(std::ceil(std::min<double>(width(), logical.width()) * dpr));
  const int h = static_cast<int>(std::ceil(std::min<double>(height(), logical.height()) * dpr));
  QImage visible = picture_.copy(0, 0, w, h);
  visible.setDevicePixelRatio(dpr);
  return visible;
}

QImage BoardView::Composed() const {
  QImage out = picture_.copy();
  QPainter painter(&out);
  DrawOverlays(painter, Look{});
  return out;
}

std::size_t BoardView::DisplayListBytes() const {
  // A map node holds its key and value beside three pointers and a colour.
  constexpr std::size_t kMapNode = 4 * sizeof(void*) + sizeof(std::pair<std::int64_t, std::int64_t>) +
                                   sizeof(int);
  std::size_t cells = cells_.capacity() * sizeof(cells_.front());
  for (const auto& cell : cells_) cells += cell.capacity() * sizeof(std::uint32_t);
  return ops_.capacity() * sizeof(Op) + boxes_.capacity() * sizeof(Box) +
         circleNodes_.size() * kMapNode + cells;
}

std::size_t BoardView::ZoomedTileBytes() const {
  std::size_t bytes = 0;
  for (const auto& entry : tiles_) bytes += static_cast<std::size_t>(entry.second.image.sizeInBytes());
  return bytes;
}

QImage BoardView::Replayed(double zoom, double pixelRatio) const {
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  pixelRatio = std::clamp(pixelRatio, 1.0, 4.0);
  const QSizeF logical = picture_.deviceIndependentSize();
  QImage out(std::max(1, static_cast<int>(std::ceil(logical.width() * zoom * pixelRatio))),
             std::max(1, static_cast<int>(std::ceil(logical.height() * zoom * pixelRatio))),
             QImage::Format_RGB32);
  out.setDevicePixelRatio(pixelRatio);
  out.fill(kBackground);
  QPainter painter(&out);
  const Look look{zoom, zoom == 1.0 && pixelRatio == 1.0};
  if (!look.pixelExact) painter.scale(1.0 / pixelRatio, 1.0 / pixelRatio);
  for (const Op& op : ops_) Draw(painter, op, look);
  return out;
}

// ---------------------------------------------------------------- overlays

// Every overlay change repaints the place the shape left and the place it takes, nothing more:
// on a whole-screen board a repaint of the window costs more than the key's own work.
void BoardView::ShowTarg(std::int64_t left, std::int64_t top) {
  ClearMarks();
  const QRect before = TargArea();
  for (std::size_t i = 0; i < targ_.size(); ++i) {
    // Loaded races may hold any 32-bit position; the sums stay far inside 64 bits.
    targ_[i] = {kTargBase[i].x1 + left, kTargBase[i].y1 + top, kTargBase[i].x2 + left,
                kTargBase[i].y2 + top};
  }
  targVisible_ = true;
  UpdateArea(before);
  UpdateArea(TargArea());
  KeepInSight(TargArea());
}

void BoardView::HideTarg() {
  UpdateArea(TargArea());
  ClearMarks();
  targVisible_ = false;
  targ_ = kTargBase;
}

void BoardView::AddMark(const NodeMark& mark) {
  marks_.push_back(mark);
  if (targVisible_) UpdateArea(MarkArea(mark));
}

void BoardView::ClearMarks() {
  for (const NodeMark& m : marks_) UpdateArea(MarkArea(m));
  marks_.clear();
}

QRect BoardView::MarkArea(const NodeMark& mark) const {
  const QPointF centre = scale_.Point(D(mark.x), D(mark.y));
  const QRectF box(centre - scale_.Point(kMarkHalfTwips, kMarkHalfTwips),
                   centre + scale_.Point(kMarkHalfTwips, kMarkHalfTwips));
  const QRectF shown = box & Bounds();
  if (shown.isEmpty()) return {};
  return shown.toAlignedRect().adjusted(-kMarkWidthPx - 1, -kMarkWidthPx - 1, kMarkWidthPx + 1,
                                        kMarkWidthPx + 1);
}

void BoardView::ShowCursor(bool visible) {
  if (visible == cursorVisible_) return;
  cursorVisible_ = visible;
  UpdateArea(CursorArea(true));
  KeepInSight(CursorArea());
}

void BoardView::MoveCursor(std::int32_t left, std::int32_t top) {
  const QRect before = CursorArea();
  cursorLeft_ = left;
  cursorTop_ = top;
  UpdateArea(before);
  UpdateArea(CursorArea());
  KeepInSight(CursorArea());
}

void BoardView::ShowField(const FieldRect& field) {
  const QRect before = FieldArea();
  field_ = field;
  UpdateArea(before);
  UpdateArea(FieldArea());
}

QRect BoardView::TargArea() const {
  if (!targVisible_) return {};
  QRectF area;
  for (const TargLine& l : targ_) {
    const auto line =
        Clip(scale_.Point(D(l.x1), D(l.y1)), scale_.Point(D(l.x2), D(l.y2)), Bounds());
    if (line) area |= QRectF(line->p1(), line->p2()).normalized();
  }
  if (area.isNull()) return {};
  return area.toAlignedRect().adjusted(-kTargWidthPx - 1, -kTargWidthPx - 1, kTargWidthPx + 1,
                                       kTargWidthPx + 1);
}

QRect BoardView::CursorArea(bool evenHidden) const {
  if (!cursorVisible_ && !evenHidden) return {};
  const QRectF disc(scale_.X(cursorLeft_), scale_.Y(cursorTop_), scale_.X(kCursorSizeTwips),
                    scale_.Y(kCursorSizeTwips));
  return (disc & Bounds()).toAlignedRect().adjusted(-2, -2, 2, 2);
}

QRect BoardView::FieldArea() const {
  if (!field_.visible || field_.width <= 0 || field_.height <= 0) return {};
  const QRectF rect(scale_.X(field_.left), scale_.Y(field_.top), scale_.X(field_.width),
                    scale_.Y(field_.height));
  return (rect & Bounds()).toAlignedRect().adjusted(-2, -2, 2, 2);
}

void BoardView::UpdateArea(const QRect& area) {
  if (area.isEmpty()) return;
  if (!Scaled()) {
    viewport()->update(area.translated(-ScrollOffset()));
    return;
  }
  const QRectF shown(QPointF(area.topLeft()) * zoom_ - QPointF(ScrollOffset()),
                     QSizeF(area.size()) * zoom_);
  viewport()->update(shown.toAlignedRect().adjusted(-1, -1, 1, 1));
}

void BoardView::DrawOverlays(QPainter& painter, const Look& look) const {
  painter.save();
  const double dpr = painter.device()->devicePixelRatioF();
  // At a scale the painter comes in device pixels; the shapes other than the frame are drawn
  // at zoom 1 through a scale.
  const double k = look.zoom * dpr;
  if (!look.pixelExact) painter.scale(k, k);
  painter.setRenderHint(QPainter::Antialiasing, !look.pixelExact);
  if (field_.visible && field_.width > 0 && field_.height > 0) {
    QRectF rect(scale_.X(field_.left), scale_.Y(field_.top), scale_.X(field_.width),
                scale_.Y(field_.height));
    rect = rect.adjusted(0, 0, -1, -1) & Bounds();
    if (!rect.isEmpty()) {
      painter.setPen(ScaledPen(kFieldColour, 1.0, look.pixelExact, look.zoom, dpr));
      painter.setBrush(Qt::NoBrush);
      if (look.pixelExact) {
        if (field_.hatch == Hatch::Horizontal) painter.setBrush(QBrush(kFieldColour, Qt::HorPattern));
        if (field_.hatch == Hatch::Vertical) painter.setBrush(QBrush(kFieldColour, Qt::VerPattern));
      } else if (field_.hatch != Hatch::Frame) {
        // A pattern brush would be resampled at the zoom: the hatching is drawn as lines, as
        // far apart as the pattern's.
        const bool across = field_.hatch == Hatch::Horizontal;
        const double from = across ? rect.top() : rect.left();
        const double to = across ? rect.bottom() : rect.right();
        for (double at = std::ceil(from / kHatchStep) * kHatchStep; at <= to; at += kHatchStep)
          painter.drawLine(across ? QLineF(rect.left(), at, rect.right(), at)
                                  : QLineF(at, rect.top(), at, rect.bottom()));
      }
      painter.drawRect(rect);
    }
  }

  if (cursorVisible_) {
    const QRectF disc(scale_.X(cursorLeft_), scale_.Y(cursorTop_), scale_.X(kCursorSizeTwips),
                      scale_.Y(kCursorSizeTwips));
    if (disc.intersects(Bounds())) {
      painter.setPen(ScaledPen(kCursorColour, 1.0, look.pixelExact, look.zoom, dpr));
      painter.setBrush(kCursorColour);
      painter.drawEllipse(disc.adjusted(0, 0, -1, -1));
    }
  }

  if (targVisible_) {
    for (const NodeMark& m : marks_) {
      const QPointF c = scale_.Point(D(m.x), D(m.y));
      const QPointF half = scale_.Point(kMarkHalfTwips, kMarkHalfTwips);
      if (!QRectF(c - half, c + half).intersects(Bounds())) continue;
      const bool doomed = m.kind == MarkKind::Doomed;
      QPen pen = ScaledPen(doomed ? kDoomedColour : kCrushColour, kMarkWidthPx, look.pixelExact,
                           look.zoom, dpr);
      pen.setCapStyle(Qt::FlatCap);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      if (doomed) {
        painter.drawLine(QLineF(c - half, c + half));
        painter.drawLine(QLineF(c.x() - half.x(), c.y() + half.y(), c.x() + half.x(),
                                c.y() - half.y()));
      } else {
        painter.drawEllipse(c, half.x(), half.y());
      }
    }
    if (!look.pixelExact) {
      painter.restore();
      DrawScaledTarg(painter, k);
      return;
    }
    UseTargPen(painter, ScaledPen(kTargColour, kTargWidthPx, look.pixelExact, look.zoom, dpr));
    for (const TargLine& l : targ_) {
      const auto line =
          Clip(scale_.Point(D(l.x1), D(l.y1)), scale_.Point(D(l.x2), D(l.y2)), Bounds());
      if (line) painter.drawLine(*line);
    }
  }
  painter.restore();
}

// The frame at a scale: on whole device pixels like the grid, and kept off the dots on its
// nodes. Its inverting pen would otherwise leave a square of the dot's inverse (yellow on a
// blue dot, magenta on a green one) inside every dot it crosses, as large as the zoom makes
// the pen.
void BoardView::DrawScaledTarg(QPainter& painter, double k) const {
  painter.save();
  const double w = PenPixels(kTargWidthPx * k);
  const double dot = PenPixels(k);
  QPainterPath open;
  open.setFillRule(Qt::OddEvenFill);
  open.addRect(QRectF(-1e7, -1e7, 2e7, 2e7));
  bool holes = false;
  for (const TargLine& l : targ_) {
    for (int i = 0; i <= 2; ++i) {
      const std::int64_t x = l.x1 + (l.x2 - l.x1) * i / 2;
      const std::int64_t y = l.y1 + (l.y2 - l.y1) * i / 2;
      const auto found = circleNodes_.find({x, y});
      if (found == circleNodes_.end()) continue;
      const QPointF c = scale_.Point(D(x), D(y));
      const double r = scale_.X(found->second) * k + dot;
      open.addEllipse(QPointF(Snap(c.x(), k, dot), Snap(c.y(), k, dot)), r, r);
      holes = true;
    }
  }
  if (holes) painter.setClipPath(open, Qt::IntersectClip);
  QPen pen(kTargColour);
  pen.setWidthF(w);
  UseTargPen(painter, pen);
  for (const TargLine& l : targ_) {
    const auto line =
        Clip(scale_.Point(D(l.x1), D(l.y1)), scale_.Point(D(l.x2), D(l.y2)), Bounds());
    if (!line) continue;
    painter.drawLine(QLineF(Snap(line->x1(), k, w), Snap(line->y1(), k, w),
                            Snap(line->x2(), k, w), Snap(line->y2(), k, w)));
  }
  painter.restore();
}

// ---------------------------------------------------------------- showing

bool BoardView::Scaled() const {
  return zoom_ != 1.0 || devicePixelRatioF() != 1.0;
}

BoardView::Look BoardView::ViewLook() const { return Look{zoom_, false}; }

QPoint BoardView::ScrollOffset() const {
  return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void BoardView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRegion damaged = event->region();
  if (Scaled()) {
    // The tiles under every damaged rectangle, drawn now where they show for the first time.
    const QPoint offset = ScrollOffset();
    const double dpr = std::max<qreal>(1.0, devicePixelRatioF());
    for (const QRect& area : damaged) {
      const QRect device =
          QRectF(QPointF(area.topLeft() + offset) * dpr, QSizeF(area.size()) * dpr).toAlignedRect();
      for (int ty = std::max(0, device.top() / kTile); ty <= device.bottom() / kTile; ++ty) {
        for (int tx = std::max(0, device.left() / kTile); tx <= device.right() / kTile; ++tx) {
          const QRect part = device & QRect(tx * kTile, ty * kTile, kTile, kTile);
          if (part.isEmpty()) continue;
          const QRectF target(QPointF(part.topLeft()) / dpr - QPointF(offset),
                              QSizeF(part.size()) / dpr);
          painter.drawImage(target, TileAt(tx, ty),
                            QRectF(part.translated(-tx * kTile, -ty * kTile)));
        }
      }
    }
    BeginDevicePixels(painter);
    DrawOverlays(painter, ViewLook());
    return;
  }
  const QSizeF logical = picture_.deviceIndependentSize();
  const QRect pictureRect(0, 0, static_cast<int>(logical.width()),
                          static_cast<int>(logical.height()));
  // The retained picture goes straight to the window, rectangle by damaged rectangle, moved by
  // whole pixels where a window smaller than the board is scrolled; the overlays are drawn over
  // it, clipped to the same region.
  const QPoint offset = ScrollOffset();
  painter.translate(-offset);
  const QRegion wanted = damaged.translated(offset);
  const qreal dpr = picture_.devicePixelRatio();
  for (const QRect& area : wanted & pictureRect) {
    const QRectF source(area.x() * dpr, area.y() * dpr, area.width() * dpr, area.height() * dpr);
    painter.drawImage(QRectF(area), picture_, source);
  }
  for (const QRect& rest : wanted.subtracted(QRegion(pictureRect)))
    painter.fillRect(rest, QColor::fromRgb(kBackground));
  DrawOverlays(painter, Look{});
}

// A scroll step moves the shown pixels on the screen; the strip that comes in is painted from
// the tiles. A change of zoom or size repaints the whole view once it is placed.
void BoardView::scrollContentsBy(int dx, int dy) {
  if (relayingOut_ || holdRender_) return;
  const QPointF device = QPointF(dx, dy) * std::max<qreal>(1.0, devicePixelRatioF());
  const bool whole = device.x() == std::round(device.x()) && device.y() == std::round(device.y());
  if (!whole || std::abs(dx) >= viewport()->width() || std::abs(dy) >= viewport()->height())
    return viewport()->update();
  // The labels laid over the view would make Qt repaint the whole view instead of moving its
  // pixels: what lies above them is moved, the strip beside and under them repainted.
  const QRect above(0, 0, viewport()->width(), std::min(LabelsTop(), viewport()->height()));
  viewport()->scroll(dx, dy, above);
  if (above.bottom() + 1 < viewport()->height())
    viewport()->update(QRect(QPoint(0, above.bottom() + 1), viewport()->rect().bottomRight()));
}

double BoardView::TileScale() const { return zoom_ * std::max<qreal>(1.0, devicePixelRatioF()); }

void BoardView::ForgetTiles() {
  tiles_.clear();
  tilesZoom_ = 0.0;
}

const QImage& BoardView::TileAt(int tx, int ty) {
  const double k = TileScale();
  if (tilesZoom_ != k) {
    ForgetTiles();
    tilesZoom_ = k;
  }
  const std::uint64_t key = (std::uint64_t{static_cast<std::uint32_t>(tx)} << 32) |
                            std::uint64_t{static_cast<std::uint32_t>(ty)};
  auto found = tiles_.find(key);
  if (found != tiles_.end()) {
    found->second.used = ++tileClock_;
    return found->second.image;
  }
  constexpr std::size_t kTileBytes = std::size_t{kTile} * kTile * 4;
  if (tiles_.size() + 1 > kTileBudgetBytes / kTileBytes) {
    auto oldest = tiles_.begin();
    for (auto it = tiles_.begin(); it != tiles_.end(); ++it)
      if (it->second.used < oldest->second.used) oldest = it;
    tiles_.erase(oldest);
  }
  const qreal dpr = std::max<qreal>(1.0, devicePixelRatioF());
  QImage image(kTile, kTile, QImage::Format_RGB32);
  image.setDevicePixelRatio(dpr);
  image.fill(kBackground);
  {
    QPainter painter(&image);
    painter.scale(1.0 / dpr, 1.0 / dpr);
    painter.translate(-tx * kTile, -ty * kTile);
    // Only what can show: the tile at zoom 1, with room for the pens.
    const QRectF area(tx * kTile / k, ty * kTile / k, kTile / k, kTile / k);
    DrawWithin(painter, area.adjusted(-3, -3, 3, 3));
  }
  Tile& tile = tiles_[key];
  tile.image = std::move(image);
  tile.used = ++tileClock_;
  return tile.image;
}

QRect BoardView::CellsOf(float left, float top, float right, float bottom) const {
  const auto cell = [](float v, int count) {
    const float at = std::floor(v / static_cast<float>(kCell));
    if (!(at > 0.0f)) return 0;  // NaN too
    return at >= static_cast<float>(count - 1) ? count - 1 : static_cast<int>(at);
  };
  return QRect(QPoint(cell(left, cellColumns_), cell(top, cellRows_)),
               QPoint(cell(right, cellColumns_), cell(bottom, cellRows_)));
}

void BoardView::IndexOp(std::uint32_t index) {
  if (cells_.empty()) return;
  const Box& b = boxes_[index];
  const QRect cells = CellsOf(b.left, b.top, b.right, b.bottom);
  for (int y = cells.top(); y <= cells.bottom(); ++y)
    for (int x = cells.left(); x <= cells.right(); ++x)
      cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(cellColumns_) +
             static_cast<std::size_t>(x)]
          .push_back(index);
}

void BoardView::RebuildIndex() {
  const QSizeF size = picture_.deviceIndependentSize();
  cellColumns_ = std::max(1, static_cast<int>(std::ceil(size.width() / kCell)) + 1);
  cellRows_ = std::max(1, static_cast<int>(std::ceil(size.height() / kCell)) + 1);
  cells_.assign(static_cast<std::size_t>(cellColumns_) * static_cast<std::size_t>(cellRows_), {});
  for (std::size_t i = 0; i < ops_.size(); ++i) IndexOp(static_cast<std::uint32_t>(i));
}

// The operations whose boxes meet an area (logical pixels at zoom 1), in their order.
void BoardView::DrawWithin(QPainter& painter, const QRectF& area) const {
  const auto left = static_cast<float>(area.left());
  const auto top = static_cast<float>(area.top());
  const auto right = static_cast<float>(area.right());
  const auto bottom = static_cast<float>(area.bottom());
  const QRect cells = CellsOf(left, top, right, bottom);
  std::vector<std::uint32_t> found;
  for (int y = cells.top(); y <= cells.bottom(); ++y) {
    for (int x = cells.left(); x <= cells.right(); ++x) {
      for (const std::uint32_t i : cells_[static_cast<std::size_t>(y) *
                                              static_cast<std::size_t>(cellColumns_) +
                                          static_cast<std::size_t>(x)]) {
        const Box& b = boxes_[i];
        if (b.right < left || b.left > right || b.bottom < top || b.top > bottom) continue;
        found.push_back(i);
      }
    }
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  const Look look = ViewLook();
  for (const std::uint32_t i : found) Draw(painter, ops_[i], look);
}

// ---------------------------------------------------------------- zoom

void BoardView::SetBoardTwips(std::int64_t width, std::int64_t height) {
  boardWidth_ = std::max<std::int64_t>(0, width);
  boardHeight_ = std::max<std::int64_t>(0, height);
  Relayout();
}

QSizeF BoardView::ContentSize() const {
  if (boardWidth_ <= 0 || boardHeight_ <= 0) return picture_.deviceIndependentSize();
  return {scale_.X(D(boardWidth_) + kBoardMarginTwips),
          scale_.Y(D(boardHeight_) + kBoardMarginTwips)};
}

int BoardView::LabelsTop() const {
  int top = height();
  for (const QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    top = std::min(top, label->geometry().top());
  return std::max(1, top);
}

double BoardView::WholeCells(double zoom, bool down) const {
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  if (zoom == 1.0) return zoom;  // the retained picture itself
  const double dpr = std::max<qreal>(1.0, devicePixelRatioF());
  const double step = scale_.X(kStep) * dpr;
  if (!(step > 0.0)) return zoom;
  const double cells = down ? std::floor(step * zoom + 1e-9) : std::round(step * zoom);
  return std::clamp(std::max(1.0, cells) / step, kMinZoom, kMaxZoom);
}

void BoardView::SetZoom(double zoom) {
  fit_ = false;
  zoom = WholeCells(zoom, false);
  if (zoom == zoom_) {
    emit zoomChanged(zoom_, fit_);
    return;
  }
  // The middle of what shows stays in the middle. The view is drawn once, at the new place.
  const QPointF middle = (QPointF(ScrollOffset()) + QPointF(width(), height()) / 2) / zoom_;
  zoom_ = zoom;
  holdRender_ = true;
  Relayout();
  const QPointF offset = middle * zoom_ - QPointF(width(), height()) / 2;
  horizontalScrollBar()->setValue(static_cast<int>(std::lround(offset.x())));
  verticalScrollBar()->setValue(static_cast<int>(std::lround(offset.y())));
  holdRender_ = false;
  viewport()->update();
  emit zoomChanged(zoom_, fit_);
}

void BoardView::ZoomIn() {
  for (double step : kZoomSteps)
    if (WholeCells(step, false) > zoom_ + 1e-9) return SetZoom(step);
}

void BoardView::ZoomOut() {
  for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
    if (WholeCells(*it, false) < zoom_ - 1e-9) return SetZoom(*it);
}

void BoardView::SetFitToWindow(bool fit) {
  fit_ = fit;
  if (!fit) return SetZoom(1.0);
  Relayout();
  emit zoomChanged(zoom_, fit_);
}

void BoardView::Relayout() {
  if (relayingOut_) return;
  relayingOut_ = true;
  const QSizeF content = ContentSize();
  if (fit_ && content.width() > 0 && content.height() > 0) {
    const double byWidth = width() / content.width();
    const double byHeight = LabelsTop() / content.height();
    zoom_ = std::clamp(std::min(byWidth, byHeight), kMinZoom, kMaxZoom);
    // A fit within a hair of 1 is 1: the retained picture itself, pixel-exact.
    if (std::abs(zoom_ - 1.0) < 0.01)
      zoom_ = 1.0;
    else
      zoom_ = WholeCells(zoom_, true);  // never larger than what fits
  }
  // The zoomed board, with the strip under the labels, against the window. At zoom 1 the
  // labels lie over the board as in the maximised window, and what has to be reachable is the
  // board's nodes and dots on the picture: the maximised window shows all of it and has no
  // scroll bars, a smaller one scrolls.
  double wide = content.width() * zoom_;
  double tall = content.height() * zoom_ + (height() - LabelsTop());
  if (zoom_ == 1.0) {
    const QSizeF picture = picture_.deviceIndependentSize();
    const bool board = boardWidth_ > 0 && boardHeight_ > 0;
    wide = board ? std::min(picture.width(), std::ceil(scale_.X(D(boardWidth_) + kDotRadius)) + 1)
                 : 0.0;
    tall = board ? std::min(picture.height(), std::ceil(scale_.Y(D(boardHeight_) + kDotRadius)) + 1)
                 : 0.0;
  }
  // A bar shows where the board is larger than the view, each taking room from the other's way.
  QScrollBar* across = horizontalScrollBar();
  QScrollBar* down = verticalScrollBar();
  const int barH = across->sizeHint().height();
  const int barW = down->sizeHint().width();
  bool needH = wide > width();
  const bool needV = tall > height() - (needH ? barH : 0);
  needH = wide > width() - (needV ? barW : 0);
  const int viewW = width() - (needV ? barW : 0);
  const int viewH = height() - (needH ? barH : 0);
  setHorizontalScrollBarPolicy(needH ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(needV ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  across->setRange(0, needH ? std::max(0, static_cast<int>(std::ceil(wide)) - viewW) : 0);
  down->setRange(0, needV ? std::max(0, static_cast<int>(std::ceil(tall)) - viewH) : 0);
  across->setPageStep(std::max(1, viewW));
  down->setPageStep(std::max(1, viewH));
  across->setSingleStep(std::max(1, static_cast<int>(scale_.X(kStep) * zoom_)));
  down->setSingleStep(std::max(1, static_cast<int>(scale_.Y(kStep) * zoom_)));
  // Above the labels laid over the board's bottom.
  across->parentWidget()->raise();
  down->parentWidget()->raise();
  relayingOut_ = false;
  if (holdRender_) return;
  viewport()->update();
}

// ---------------------------------------------------------------- events

QPointF BoardView::ToTwips(QPointF windowPoint) const {
  const QPointF atZoomOne = (windowPoint + QPointF(ScrollOffset())) / zoom_;
  return {scale_.TwipsX(atZoomOne.x()), scale_.TwipsY(atZoomOne.y())};
}

void BoardView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return event->ignore();
  event->accept();
  emit clicked(ToTwips(event->position()), false);
}

void BoardView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return event->ignore();
  event->accept();
  emit clicked(ToTwips(event->position()), true);
}

void BoardView::wheelEvent(QWheelEvent* event) {
  const int steps = event->angleDelta().y() / 120;
  if (event->modifiers() & Qt::ControlModifier) {
    if (steps > 0) ZoomIn();
    if (steps < 0) ZoomOut();
    event->accept();
    return;
  }
  QScrollBar* bar =
      (event->modifiers() & Qt::ShiftModifier) ? horizontalScrollBar() : verticalScrollBar();
  if (bar->maximum() <= bar->minimum()) return event->ignore();
  bar->setValue(bar->value() - steps * bar->singleStep());
  event->accept();
}

void BoardView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  GrowPicture(size());
  emit resized();
  Relayout();
}

// Scrolls as little as brings an area (logical pixels at zoom 1) into the part of the window
// above the labels, with a step of room around it; an area in sight already stays where it is.
void BoardView::KeepInSight(const QRect& area) {
  QScrollBar* across = horizontalScrollBar();
  QScrollBar* down = verticalScrollBar();
  if (area.isEmpty() || (across->maximum() == 0 && down->maximum() == 0)) return;
  const QRectF shown(QPointF(area.topLeft()) * zoom_, QSizeF(area.size()) * zoom_);
  const double room = std::min(scale_.X(kStep), scale_.Y(kStep)) * zoom_ / 2;
  const auto follow = [](QScrollBar* bar, double from, double to, int seen, double margin) {
    if (bar->maximum() <= bar->minimum() || seen <= 0) return;
    const double first = bar->value();
    if (from >= first && to <= first + seen) return;
    double value = from < first ? from - margin : to - seen + margin;
    if (to - from + 2 * margin > seen) value = (from + to - seen) / 2;  // larger than the view
    bar->setValue(static_cast<int>(std::lround(value)));
  };
  follow(across, shown.left(), shown.right(), viewport()->width(), room);
  follow(down, shown.top(), shown.bottom(), std::min(LabelsTop(), viewport()->height()), room);
}

}  // namespace shm
