#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QWidget>
#include <array>
#include <cstdint>

#include "engine/window_ops.h"
#include "platform/twips.h"

namespace shm {

// The colour of a palette index of the 16-colour palette; black for anything else.
QColor PaletteColour(int index);

// The race window's client area: the retained board picture in twips and the overlay shapes
// above it (target frame, placement cursor, magnetic field). The overlays are drawn in
// paintEvent and never enter the picture, so the clipboard gets the board alone.
class BoardView final : public QWidget {
  Q_OBJECT
 public:
  static constexpr QRgb kBackground = 0xFFE0E0E0;

  explicit BoardView(QWidget* parent = nullptr);

  // Sizes the picture (logical pixels) at the screen's resolution and clears it.
  void ResetPicture(QSize logicalSize);
  const TwipScale& Scale() const { return scale_; }

  // The retained picture.
  void ClearPicture();
  void Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, QColor colour);
  void SetFillStyle(FillStyle style) { fillStyle_ = style; }
  void SetFillColor(QColor colour) { fillColour_ = colour; }
  void Circle(std::int64_t x, std::int64_t y, int radius, QColor outline);

  // The whole retained picture, at device resolution.
  const QImage& Picture() const { return picture_; }
  // The part of the picture the window shows: what goes to the clipboard.
  QImage VisiblePicture() const;
  // The picture with the overlays over it, as the window paints it.
  QImage Composed() const;

  // The target frame: lines targ(0) to targ(3), placed from their base square.
  struct TargLine {
    std::int64_t x1, y1, x2, y2;
  };
  void ShowTarg(std::int64_t left, std::int64_t top);
  void HideTarg();
  bool TargVisible() const { return targVisible_; }
  const std::array<TargLine, 4>& Targ() const { return targ_; }

  // The placement cursor shpTarg, a red disc placed by its top left corner.
  void ShowCursor(bool visible);
  void MoveCursor(std::int32_t left, std::int32_t top);
  bool CursorVisible() const { return cursorVisible_; }
  QPoint CursorCorner() const { return {cursorLeft_, cursorTop_}; }

  // The magnetic field's rectangle MagnitShape.
  void ShowField(const FieldRect& field);
  const FieldRect& Field() const { return field_; }

  // A point of the window in board twips.
  QPointF ToTwips(QPointF windowPoint) const;

 signals:
  void resized();
  // The left button pressed (twice: double-clicked) on the board, at a point in twips.
  void clicked(QPointF twips, bool twice);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QRectF Bounds() const;  // the picture in logical pixels, with a margin for pen widths
  void GrowPicture(QSize logicalSize);
  void DrawOverlays(QPainter& painter) const;
  void Touch(const QRectF& area);
  // The window areas the overlays cover now, in logical pixels; empty when hidden.
  QRect TargArea() const;
  QRect CursorArea(bool evenHidden = false) const;
  QRect FieldArea() const;
  void UpdateArea(const QRect& area);

  TwipScale scale_;
  QImage picture_;
  FillStyle fillStyle_ = FillStyle::Solid;
  QColor fillColour_ = Qt::black;

  std::array<TargLine, 4> targ_{};
  bool targVisible_ = false;
  bool cursorVisible_ = false;
  std::int32_t cursorLeft_ = -150;
  std::int32_t cursorTop_ = -150;
  FieldRect field_;
};

}  // namespace shm
