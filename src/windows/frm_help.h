#pragma once

#include <QDialog>

namespace Ui {
class frmHelp;
}

namespace shm {

// The help window: the fixed help text, read-only but selectable and copyable.
class frmHelp : public QDialog {
  Q_OBJECT

 public:
  explicit frmHelp(QWidget* parent = nullptr);
  ~frmHelp() override;

 signals:
  // "О программе" was clicked; the help window has already disabled itself.
  void aboutRequested();
  // The window has closed, by "ОК" or its close box.
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Ui::frmHelp* ui_;
};

}  // namespace shm
