#pragma once

#include <QDialog>

#include "engine/race_state.h"

namespace Ui {
class frmMore;
}

namespace shm {

// The magnetic field dialog: size, orientation and look of the field. Created afresh at every
// opening, so it always shows the current flags; it changes them only on "OK".
class frmMore : public QDialog {
  Q_OBJECT

 public:
  explicit frmMore(RaceState& state, QWidget* parent = nullptr);
  ~frmMore() override;

 signals:
  // The dialog has closed, by either button or its close box.
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Confirm();

  RaceState& state_;
  Ui::frmMore* ui_;
};

}  // namespace shm
