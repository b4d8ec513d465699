#pragma once

#include <initializer_list>
#include <utility>

#include <QCursor>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QWidget>

class QDialog;
class QLabel;
class QSvgRenderer;

// Pieces the designed forms of the options, field, splash, help and about windows share.
namespace shm {

// A static picture of ours (an SVG resource), stretched to its place.
class SvgPicture : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString source READ source WRITE setSource)

 public:
  explicit SvgPicture(QWidget* parent = nullptr);
  ~SvgPicture() override;

  QString source() const { return source_; }
  void setSource(const QString& source);
  bool isValid() const;

  // The SVG drawn ahead of time (opaque pixels at a device pixel ratio of 1): shown in its
  // place while the place has its size and the ratio is 1; otherwise the SVG is drawn. The
  // SVG itself is read only when it has to be drawn.
  void setPicture(const QImage& picture);
  bool ShowsPicture() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSvgRenderer& Renderer() const;

  QString source_;
  QImage picture_;
  mutable QSvgRenderer* renderer_ = nullptr;
};

// A picture the build drew ahead of time (premultiplied ARGB pixels kept in a resource under
// ":/images/drawn/"), or a null image where the build drew none of that name and size.
QImage DrawnPicture(const QString& name, QSize size);

// An option button whose text wraps over several lines when its place is tall enough; the
// whole place takes the click.
class WrappingRadioButton : public QRadioButton {
  Q_OBJECT

 public:
  using QRadioButton::QRadioButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;
};

// A frame with a caption that groups option buttons: the caption stands on the frame's top
// line, half a text line below the frame's top, and the inside keeps the whole place below
// that line for the buttons at their designed places.
class CaptionFrame : public QGroupBox {
  Q_OBJECT

 public:
  using QGroupBox::QGroupBox;

  // Where the top line runs, in the frame's own pixels.
  int TopLineY() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A button whose face keeps one pixel of its place free all round: neighbours whose designed
// places touch or share an edge stay apart, and a line under that edge stays whole.
class FaceButton : public QPushButton {
  Q_OBJECT

 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A frame that reports clicks on its own background only: a click on one of its labels or
// pictures is that control's, not the frame's.
class ClickFrame : public QFrame {
  Q_OBJECT

 public:
  using QFrame::QFrame;

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool pressedOnBackground_ = false;
};

// The designed fonts name "MS Sans Serif" and "Arial"; this machine may have neither. Every
// widget of the window with a font of its own, and the window itself, gets the nearest
// available family, and the sizes that a form cannot hold (fractions of a point) are set
// from the list of (object name, point size). One-line labels are then fitted to their places.
void UseDesignFonts(QWidget* window,
                    std::initializer_list<std::pair<const char*, double>> pointSizes = {});

// While it lives, the window's own font becomes the nearest family at 8.25 points (as
// UseDesignFonts makes it) the moment its form sets the designed one. Made before the form's
// setupUi: line boxes lay their text out as they are made, and in the designed family, absent
// here, each font would be looked up through the system's fallbacks and then dropped.
class DesignFontWhileBuilding final : public QObject {
 public:
  explicit DesignFontWhileBuilding(QWidget* window);
  ~DesignFontWhileBuilding() override;
  DesignFontWhileBuilding(const DesignFontWhileBuilding&) = delete;
  DesignFontWhileBuilding& operator=(const DesignFontWhileBuilding&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  bool applying_ = false;
};

// Narrows a one-line label's font (its height stays) until its text fits `width` pixels: the
// fonts at hand are wider than the designed ones.
void FitLabelText(QLabel* label, int width);

// Where the glyphs of a one-line label stand, in the label's own pixels.
QRect LabelInk(const QLabel* label);

// Two labels whose places overlap: the text of `lower` goes down inside its place (as far as
// the place allows) until a pixel of air separates its glyphs from those of `upper`.
void KeepTextBelow(const QLabel* upper, QLabel* lower);

// Check boxes and option buttons designed lower than the style's indicator get an indicator
// as high as their place, so that it shows whole.
void FitIndicators(QWidget* window);

// Narrows an option button's or check box's font (its height stays) until its text fits on
// one line beside the indicator.
void FitButtonText(QAbstractButton* button);

// Every one-line text of the window's check boxes, option buttons and push buttons narrowed
// (as FitButtonText and FitPushButtonText do) where the font at hand is wider than its place:
// the layout is made for a condensed sans, and without one the texts would be cut or run under
// their neighbours. Texts that fit keep their font. Call once the indicators are fitted.
void FitButtonTexts(QWidget* window);

// Narrows a push button's font (its height stays) until its text fits inside the face.
void FitPushButtonText(QPushButton* button);

// A window caption that the window system shows exactly as given: Qt reads "[*]" in a caption
// as the place of the "modified" mark and drops it; doubled, it stands for itself.
QString ExactCaption(QString caption);

// The pencil pointer shown over the options window's bottom buttons.
QCursor PencilPointer();

// The icon every window of the game carries.
QIcon GameIcon();

// The frame of the game's small windows (help, about, the field dialog): a title with a close
// box and the system menu, no minimise or maximise.
inline constexpr Qt::WindowFlags kSmallWindowFlags =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// Finishes a small window laid out from its form: texts fitted to their places, its size fixed
// at the form's, the game's icon, and gone once closed. Call after UseDesignFonts and any
// fitting of its own.
void FinishSmallWindow(QDialog* window);

}  // namespace shm
