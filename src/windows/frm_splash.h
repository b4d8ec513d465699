#pragma once

#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QSize>

class QTimer;

namespace Ui {
class frmSplash;
}

namespace shm {

// The splash drawn ahead of time: its picture at one device pixel ratio, and the size of the
// window it fills.
struct SplashPicture {
  QImage image;  // its device pixel ratio set
  QSize size;    // the window's, in device-independent pixels
};

// The splash window: the product's name and version for 3000 ms or until its background is
// clicked; then `run` hands over to the options window.
class frmSplash : public QFrame {
  Q_OBJECT

 public:
  // The splash with its controls.
  explicit frmSplash(QWidget* parent = nullptr);
  // The splash shown first as a picture of itself, so that its first paint needs neither a
  // font nor the logo; `CompleteControls` then builds the controls behind it, which look the
  // same and take over. Until then the first press on it builds them and goes to the control
  // under the pointer, so a click means what it means on the controls.
  explicit frmSplash(const SplashPicture& picture, QWidget* parent = nullptr);
  ~frmSplash() override;

  QTimer* Timer() const { return timer_; }
  // Builds the controls if the splash was made from its picture; does nothing otherwise.
  void CompleteControls();
  bool HasControls() const { return ui_ != nullptr; }

  // Pictures travel as bytes: a short header and the pixels. Decode refuses anything that is
  // not exactly such a picture.
  static QByteArray Encode(const SplashPicture& picture);
  static SplashPicture Decode(QByteArrayView bytes);
  // As Decode, for bytes that stay where they are for the whole run (a resource kept
  // uncompressed): the picture shows the pixels where they lie, without a copy, when they are
  // aligned for it.
  static SplashPicture DecodeLasting(QByteArrayView bytes);
  // The picture made with the game for this device pixel ratio, or a null image.
  static SplashPicture Prepared(qreal devicePixelRatio);

 public slots:
  // Hands over: the options window is shown with its build label (handOver), then the splash
  // closes and its timer goes with it. Runs once, whichever of the tick and the click is first.
  void run();

 signals:
  void handOver();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  static SplashPicture DecodePicture(QByteArrayView bytes, bool lasting);
  void StartUp();
  void BuildControls();
  // What the look of the controls depends on outside the game: a picture is only used where
  // this is what it was made with.
  static QString LookKey();

  Ui::frmSplash* ui_ = nullptr;
  QImage picture_;
  QTimer* timer_;
  bool ran_ = false;
  void PassOn(const QMouseEvent& event);

  // The control under the press that built the controls, until that click ends: the rest of
  // the click goes there.
  QPointer<QWidget> pressedControl_;
  bool passing_ = false;
};

}  // namespace shm
