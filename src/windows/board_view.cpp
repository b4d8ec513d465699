#include "board_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <optional>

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

QPen OnePixel(const QColor& colour) {
  QPen pen(colour);
  pen.setWidth(1);
  pen.setCosmetic(true);
  return pen;
}

}  // namespace

QColor PaletteColour(int index) {
  if (index < 0 || index >= static_cast<int>(kPalette.size())) return QColor(Qt::black);
  return QColor::fromRgb(kPalette[static_cast<std::size_t>(index)]);
}

BoardView::BoardView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  targ_ = kTargBase;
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
  update();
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

void BoardView::ClearPicture() {
  picture_.fill(kBackground);
  update();
}

void BoardView::Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                     QColor colour) {
  const auto line = Clip(scale_.Point(D(x1), D(y1)), scale_.Point(D(x2), D(y2)), Bounds());
  if (!line) return;
  QPainter painter(&picture_);
  painter.setPen(OnePixel(colour));
  painter.drawLine(*line);
  Touch(QRectF(line->p1(), line->p2()).normalized());
}

void BoardView::Circle(std::int64_t x, std::int64_t y, int radius, QColor outline) {
  const QPointF centre = scale_.Point(D(x), D(y));
  const double rx = scale_.X(radius);
  const double ry = scale_.Y(radius);
  const QRectF area(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry);
  if (!area.intersects(Bounds())) return;
  QPainter painter(&picture_);
  painter.setPen(OnePixel(outline));
  painter.setBrush(fillStyle_ == FillStyle::Solid ? QBrush(fillColour_) : QBrush(Qt::NoBrush));
  painter.drawEllipse(centre, rx, ry);
  Touch(area);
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
  DrawOverlays(painter);
  return out;
}

// Every overlay change repaints the place the shape left and the place it takes, nothing more:
// on a whole-screen board a repaint of the window costs more than the key's own work.
void BoardView::ShowTarg(std::int64_t left, std::int64_t top) {
  const QRect before = TargArea();
  for (std::size_t i = 0; i < targ_.size(); ++i) {
    // Loaded races may hold any 32-bit position; the sums stay far inside 64 bits.
    targ_[i] = {kTargBase[i].x1 + left, kTargBase[i].y1 + top, kTargBase[i].x2 + left,
                kTargBase[i].y2 + top};
  }
  targVisible_ = true;
  UpdateArea(before);
  UpdateArea(TargArea());
}

void BoardView::HideTarg() {
  UpdateArea(TargArea());
  targVisible_ = false;
  targ_ = kTargBase;
}

void BoardView::ShowCursor(bool visible) {
  if (visible == cursorVisible_) return;
  cursorVisible_ = visible;
  UpdateArea(CursorArea(true));
}

void BoardView::MoveCursor(std::int32_t left, std::int32_t top) {
  const QRect before = CursorArea();
  cursorLeft_ = left;
  cursorTop_ = top;
  UpdateArea(before);
  UpdateArea(CursorArea());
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
  if (!area.isEmpty()) update(area);
}

void BoardView::DrawOverlays(QPainter& painter) const {
  painter.save();
  if (field_.visible && field_.width > 0 && field_.height > 0) {
    QRectF rect(scale_.X(field_.left), scale_.Y(field_.top), scale_.X(field_.width),
                scale_.Y(field_.height));
    rect = rect.adjusted(0, 0, -1, -1) & Bounds();
    if (!rect.isEmpty()) {
      painter.setPen(OnePixel(kFieldColour));
      switch (field_.hatch) {
        case Hatch::Frame: painter.setBrush(Qt::NoBrush); break;
        case Hatch::Horizontal: painter.setBrush(QBrush(kFieldColour, Qt::HorPattern)); break;
        case Hatch::Vertical: painter.setBrush(QBrush(kFieldColour, Qt::VerPattern)); break;
      }
      painter.drawRect(rect);
    }
  }

  if (cursorVisible_) {
    const QRectF disc(scale_.X(cursorLeft_), scale_.Y(cursorTop_), scale_.X(kCursorSizeTwips),
                      scale_.Y(kCursorSizeTwips));
    if (disc.intersects(Bounds())) {
      painter.setPen(OnePixel(kCursorColour));
      painter.setBrush(kCursorColour);
      painter.drawEllipse(disc.adjusted(0, 0, -1, -1));
    }
  }

  if (targVisible_) {
    // Pen OR NOT screen keeps the frame visible over grey, grid and dots alike.
    QPen pen(kTargColour);
    pen.setWidth(kTargWidthPx);
    pen.setStyle(Qt::DotLine);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setCompositionMode(QPainter::RasterOp_SourceOrNotDestination);
    for (const TargLine& l : targ_) {
      const auto line =
          Clip(scale_.Point(D(l.x1), D(l.y1)), scale_.Point(D(l.x2), D(l.y2)), Bounds());
      if (line) painter.drawLine(*line);
    }
  }
  painter.restore();
}

void BoardView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QSizeF logical = picture_.deviceIndependentSize();
  const QRect pictureRect(0, 0, static_cast<int>(logical.width()),
                          static_cast<int>(logical.height()));
  const QRegion damaged = event->region();
  // The retained picture goes straight to the window, rectangle by damaged rectangle; the
  // overlays are drawn over it, clipped to the same region.
  const qreal dpr = picture_.devicePixelRatio();
  for (const QRect& area : damaged & pictureRect) {
    const QRectF source(area.x() * dpr, area.y() * dpr, area.width() * dpr, area.height() * dpr);
    painter.drawImage(QRectF(area), picture_, source);
  }
  for (const QRect& rest : damaged.subtracted(QRegion(pictureRect)))
    painter.fillRect(rest, QColor::fromRgb(kBackground));
  DrawOverlays(painter);
}

QPointF BoardView::ToTwips(QPointF windowPoint) const {
  return {scale_.TwipsX(windowPoint.x()), scale_.TwipsY(windowPoint.y())};
}

void BoardView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  event->accept();
  emit clicked(ToTwips(event->position()), false);
}

void BoardView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
  event->accept();
  emit clicked(ToTwips(event->position()), true);
}

void BoardView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  GrowPicture(size());
  emit resized();
}

}  // namespace shm
