#pragma once

#include <QFrame>

class QTimer;

namespace Ui {
class frmSplash;
}

namespace shm {

// The splash window: the product's name and version for 3000 ms or until its background is
// clicked; then `run` hands over to the options window.
class frmSplash : public QFrame {
  Q_OBJECT

 public:
  explicit frmSplash(QWidget* parent = nullptr);
  ~frmSplash() override;

  QTimer* Timer() const { return timer_; }

 public slots:
  // Hands over: the options window is shown with its build label (handOver), then the splash
  // closes and its timer goes with it. Runs once, whichever of the tick and the click is first.
  void run();

 signals:
  void handOver();

 private:
  Ui::frmSplash* ui_;
  QTimer* timer_;
  bool ran_ = false;
};

}  // namespace shm
