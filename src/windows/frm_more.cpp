#include "windows/frm_more.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "ui_frm_more.h"
#include "windows/design_widgets.h"

namespace shm {

frmMore::frmMore(RaceState& state, QWidget* parent)
    : QDialog(parent, kSmallWindowFlags),
      state_(state),
      ui_(new Ui::frmMore) {
  ui_->setupUi(this);
  UseDesignFonts(this);
  // Each option stands on one line, except the long one designed to wrap.
  for (QRadioButton* option : {ui_->opSize_0, ui_->opSize_1, ui_->opOrient_0, ui_->opOrient_1,
                               ui_->opAppear_0})
    FitButtonText(option);
  FinishSmallWindow(this);

  // Index 0 stands for False, index 1 for True.
  (state_.BigMagnit ? ui_->opSize_1 : ui_->opSize_0)->setChecked(true);
  (state_.VertMagnit ? ui_->opOrient_1 : ui_->opOrient_0)->setChecked(true);
  (state_.HatchMagnit ? ui_->opAppear_1 : ui_->opAppear_0)->setChecked(true);

  connect(ui_->cmdOK, &QPushButton::clicked, this, &frmMore::Confirm);
  connect(ui_->cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

frmMore::~frmMore() { delete ui_; }

void frmMore::Confirm() {
  state_.BigMagnit = !ui_->opSize_0->isChecked();
  state_.VertMagnit = !ui_->opOrient_0->isChecked();
  state_.HatchMagnit = !ui_->opAppear_0->isChecked();
  close();
}

void frmMore::closeEvent(QCloseEvent* event) {
  event->accept();
  emit closed();
}

void frmMore::keyPressEvent(QKeyEvent* event) {
  // The dialog has no cancel button: Esc does nothing (a plain dialog would reject on it).
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace shm
