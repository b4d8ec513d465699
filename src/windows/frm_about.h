#pragma once

#include <QDialog>

namespace Ui {
class frmAbout;
}

namespace shm {

// The about window: title, version and the disclaimer. "OK", Enter and Esc close it.
class frmAbout : public QDialog {
  Q_OBJECT

 public:
  explicit frmAbout(QWidget* parent = nullptr);
  ~frmAbout() override;

 signals:
  // The window has closed, by "OK", Enter, Esc or its close box.
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Ui::frmAbout* ui_;
};

}  // namespace shm
