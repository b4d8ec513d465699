#pragma once

#include <QColor>
#include <QImage>
#include <QAbstractScrollArea>
#include <QRectF>
#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/race.h"
#include "engine/window_ops.h"
#include "platform/twips.h"

namespace shm {

// The colour of a palette index of the 16-colour palette; black for anything else.
QColor PaletteColour(int index);

// The race window's client area: the retained board picture in twips and the overlay shapes
// above it (target frame, placement cursor, magnetic field). The overlays are drawn in
// paintEvent and never enter the picture, so the clipboard gets the board alone.
//
// The retained picture is always drawn pixel-exact at zoom 1 (the clipboard gets it, and every
// place on it is where it has always been). The drawing operations since the
// last clear are kept too (a display list), so that the board can be shown larger, or on a
// high-density screen, drawn anew at that scale with lines that follow it; at zoom 1 on a 1x
// screen the window shows the retained picture itself.
//
// The view scrolls (Qt's scroll area: its viewport shows the board, its bars move it) whenever
// the board is larger than the window. The window's labels are children of the board laid
// over its bottom at fixed places; the view keeps room for them.
class BoardView final : public QAbstractScrollArea {
  Q_OBJECT
 public:
  static constexpr QRgb kBackground = 0xFFE0E0E0;
  // The zoom steps of the menu and the shortcuts.
  static constexpr std::array<double, 9> kZoomSteps = {0.5, 0.75, 1.0, 1.25, 1.5,
                                                       2.0, 2.5,  3.0, 4.0};

  explicit BoardView(QWidget* parent = nullptr);

  // Sizes the picture (logical pixels) at the screen's resolution and clears it.
  void ResetPicture(QSize logicalSize);
  const TwipScale& Scale() const { return scale_; }

  // The retained picture.
  void ClearPicture();
  void Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, Ink ink);
  void SetFillStyle(FillStyle style) { fillStyle_ = style; }
  void SetFillColor(Ink ink) { fillColour_ = ink; }
  void Circle(std::int64_t x, std::int64_t y, int radius, Ink outline, CircleKind kind);

  // The board as a file: the grid, the field, the trails and the dots (no target frame, marks
  // or cursor) at a zoom, as a PNG picture or as SVG vector shapes that render to the same
  // picture. False with `error` when the file cannot be written.
  QSize ExportSize(double zoom) const;
  QImage ExportImage(double zoom);
  bool ExportPng(const QString& path, double zoom, QString& error);
  bool ExportSvg(const QString& path, double zoom, QString& error);

  // Undo: a mark where a move's drawing begins (the count of operations kept), and the picture
  // taken back to a mark. Only the part the later operations covered is drawn again, from the
  // operations that meet it, so going back is quick however long the race. False for a mark
  // beyond the list (the picture has been cleared since).
  std::uint32_t MoveMark();
  bool BackToMark(std::uint32_t mark);

  // The players' colours: the game's palette, or the one for colour-blind players. The
  // picture is drawn again in the new colours.
  void SetColourBlind(bool on);
  bool ColourBlind() const { return colourBlind_; }
  QColor Colour(Ink ink) const;

  // The whole retained picture, at device resolution.
  const QImage& Picture() const { return picture_; }
  // The part of the picture the window shows at zoom 1: what goes to the clipboard.
  QImage VisiblePicture() const;
  // The picture with the overlays over it, as the window paints it at zoom 1.
  QImage Composed() const;
  // The drawing operations since the last clear, drawn anew on a clean picture at a zoom and
  // pixel ratio: the picture's size times both.
  QImage Replayed(double zoom, double pixelRatio = 1.0) const;
  std::size_t OperationCount() const { return ops_.size(); }
  // The memory the display list holds, with its index by area.
  std::size_t DisplayListBytes() const;
  // The memory the zoomed picture's tiles hold.
  std::size_t ZoomedTileBytes() const;

  // The target frame: its four dotted sides, placed from their base square.
  struct TargLine {
    std::int64_t x1, y1, x2, y2;
  };
  void ShowTarg(std::int64_t left, std::int64_t top);
  void HideTarg();
  bool TargVisible() const { return targVisible_; }
  const std::array<TargLine, 4>& Targ() const { return targ_; }

  // The danger marks on the nodes of the target frame: a cross on a node that leads to a doomed
  // state, a ring on one that crushes another player. They belong to the frame shown: showing
  // it again or hiding it takes them away.
  void AddMark(const NodeMark& mark);
  void ClearMarks();
  const std::vector<NodeMark>& Marks() const { return marks_; }
  // The window area a mark covers, in logical pixels at zoom 1; empty when it is off the board.
  QRect MarkArea(const NodeMark& mark) const;

  // The placement cursor, a red disc placed by its top left corner.
  void ShowCursor(bool visible);
  void MoveCursor(std::int32_t left, std::int32_t top);
  bool CursorVisible() const { return cursorVisible_; }
  QPoint CursorCorner() const { return {cursorLeft_, cursorTop_}; }

  // The magnetic field's rectangle.
  void ShowField(const FieldRect& field);
  const FieldRect& Field() const { return field_; }

  // The board's size in twips (columns and rows times kStep): what "fit the window" fits.
  void SetBoardTwips(std::int64_t width, std::int64_t height);

  // Zoom: the steps, back to 1, or the largest zoom at which the board fits above the labels.
  double Zoom() const { return zoom_; }
  bool FitToWindow() const { return fit_; }
  void SetZoom(double zoom);
  void ZoomIn();
  void ZoomOut();
  void SetFitToWindow(bool fit);
  // A point of the window in board twips.
  QPointF ToTwips(QPointF windowPoint) const;

 signals:
  void resized();
  // The left button pressed (twice: double-clicked) on the board, at a point in twips.
  void clicked(QPointF twips, bool twice);
  void zoomChanged(double zoom, bool fit);
  void colourBlindChanged(bool on);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // One drawing operation of the picture, in twips.
  struct Op {
    bool circle;
    std::int64_t x1, y1, x2, y2;  // a line's ends; a circle's centre and radius in x2
    Ink outline;
    bool filled;
    Ink fill;
    bool blink;  // a circle of the blink
  };
  // How a picture is drawn: pixel-exact as the retained picture (one-pixel lines, no
  // smoothing), or smoothed at a scale.
  struct Look {
    double zoom = 1.0;
    bool pixelExact = true;
  };

  QRectF Bounds() const;  // the picture in logical pixels, with a margin for pen widths
  void GrowPicture(QSize logicalSize);
  void Draw(QPainter& painter, const Op& op, const Look& look) const;
  // `stamps`: dots and slanted trails laid from drawings kept per look (the view's tiles); off,
  // every shape is drawn as itself (the board exported as vector shapes).
  void DrawScaled(QPainter& painter, const Op& op, double k, bool stamps = true) const;
  void DrawScaledTarg(QPainter& painter, double k) const;
  void BeginDevicePixels(QPainter& painter) const;
  // The zoom nearest to `zoom` (down: the largest not above it) at which a step between nodes
  // is a whole number of device pixels; 1 stays 1.
  double WholeCells(double zoom, bool down) const;
  // Where an operation draws at zoom 1 (a line's box before clipping, a circle's bounds).
  QRectF OpBox(const Op& op) const;
  void Record(const Op& op, const QRectF& area);
  void DrawOverlays(QPainter& painter, const Look& look) const;
  void PaintExport(QPainter& painter, double zoom);  // background, operations, field
  void Touch(const QRectF& area);
  // The window areas the overlays cover now, in logical pixels at zoom 1; empty when hidden.
  QRect TargArea() const;
  QRect CursorArea(bool evenHidden = false) const;
  QRect FieldArea() const;
  // Repaints an area given in logical pixels at zoom 1.
  void UpdateArea(const QRect& area);
  void KeepInSight(const QRect& area);

  // Zoomed showing.
  bool Scaled() const;  // the window shows a drawing at a scale, not the picture itself
  Look ViewLook() const;
  QPoint ScrollOffset() const;
  void Relayout();       // scroll ranges and fit after a change of size or zoom
  void DrawWithin(QPainter& painter, const QRectF& area) const;
  // The zoomed picture, kept in tiles of kTile device pixels drawn when they first show.
  struct Tile {
    QImage image;
    std::uint64_t used = 0;  // when it last showed, for dropping the least recently shown
  };
  static constexpr int kTile = 256;
  const QImage& TileAt(int tx, int ty);
  void ForgetTiles();
  double TileScale() const;  // device pixels of a tile per logical pixel at zoom 1
  // Dots and slanted trails drawn once per look and scale and stamped where they stand: the
  // same pixels at every place (every point of the view sits on the same fraction of a device
  // pixel), without rasterising curves and smoothed edges again. A stamp's key says all it
  // draws: a circle's radii, or a line's run from its first end.
  struct StampKey {
    bool line;
    QRgb outline, fill;
    bool filled;
    double rx, ry, width, fx, fy;
    bool operator==(const StampKey& o) const = default;
  };
  struct StampHash {
    std::size_t operator()(const StampKey& k) const;
  };
  struct StampImage {
    QImage image;
    QPoint offset;  // from the whole pixel of the point it is placed by to its top left corner
    // Per row, the columns it covers, [first, last), and the opaque run among them.
    struct Row {
      int first, opaqueFirst, opaqueLast, last;
    };
    std::vector<Row> rows;
  };
  // The stamp of a key; null when it would be too large to keep.
  const StampImage* Stamp(const StampKey& key) const;
  static void Put(QPainter& painter, const StampImage& stamp, QPoint at);
  // The index by area: every cell of kCell logical pixels at zoom 1 lists, in order, the
  // operations whose boxes meet it. Truncating the display list at n drops the indices from
  // n on, at the end of every cell.
  static constexpr int kCell = 64;
  void IndexOp(std::uint32_t index);
  void RebuildIndex();
  QRect CellsOf(float left, float top, float right, float bottom) const;
  int LabelsTop() const; // the top of the labels laid over the board's bottom
  QSizeF ContentSize() const;  // logical pixels at zoom 1

  TwipScale scale_;
  QImage picture_;
  FillStyle fillStyle_ = FillStyle::Solid;
  Ink fillColour_;
  bool colourBlind_ = false;
  std::vector<Op> ops_;
  std::size_t markFloor_ = 0;  // operations before the last move's mark are never merged into
  // Where each operation draws at zoom 1, with a pixel of room: what a part of the view needs.
  struct Box {
    float left, top, right, bottom;
  };
  std::vector<Box> boxes_;
  // The nodes holding a circle of the picture, with the largest radius drawn there.
  std::map<std::pair<std::int64_t, std::int64_t>, int> circleNodes_;

  std::array<TargLine, 4> targ_{};
  bool targVisible_ = false;
  std::vector<NodeMark> marks_;
  bool cursorVisible_ = false;
  std::int32_t cursorLeft_ = -kCursorToNode;
  std::int32_t cursorTop_ = -kCursorToNode;
  FieldRect field_;

  std::int64_t boardWidth_ = 0;
  std::int64_t boardHeight_ = 0;
  double zoom_ = 1.0;
  bool fit_ = false;
  std::unordered_map<std::uint64_t, Tile> tiles_;
  double tilesZoom_ = 0.0;  // the scale the tiles are drawn at; 0: none drawn
  std::uint64_t tileClock_ = 0;
  mutable std::unordered_map<StampKey, StampImage, StampHash> stamps_;
  mutable std::size_t stampBytes_ = 0;
  std::vector<std::vector<std::uint32_t>> cells_;
  int cellColumns_ = 0;
  int cellRows_ = 0;
  bool relayingOut_ = false;
  bool holdRender_ = false;  // a zoom change draws the view once, when it is placed
};

}  // namespace shm
