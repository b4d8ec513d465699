/*
 * Builds the about window from its form, fits its design fonts and frame, then fills caption,
 * version line and disclaimer from translated texts. "OK" and Esc both go through close(), so they
 * and the close box all end in closeEvent, which reports closed.
 */
#include "windows/frm_about.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "engine/texts.h"
#include "files/terminal.h"
#include "ui_frm_about.h"
#include "windows/design_widgets.h"
#include "windows/option_texts.h"

namespace shm {

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, kSmallWindowFlags),
      ui_(new Ui::frmAbout) {
  ui_->setupUi(this);
  UseDesignFonts(this);
  // Comes after UseDesignFonts, as FinishSmallWindow requires.
  FinishSmallWindow(this);

  setWindowTitle(Text(Tr(optiontexts::kAboutCaption)) + Text(Tr(texts::kAppTitle)));
  ui_->lblVersion->setText(Text(Tr(optiontexts::kAboutVersion1)) +
                           QString::number(texts::kVersionMajor) +
                           Text(Tr(optiontexts::kAboutVersion2)) + QString::number(texts::kRevision));
  ui_->lblDisclaimer->setText(Text(Tr(optiontexts::kDisclaimer)));

  connect(ui_->cmdOK, &QPushButton::clicked, this, &QWidget::close);
}

frmAbout::~frmAbout() { delete ui_; }

void frmAbout::closeEvent(QCloseEvent* event) {
  event->accept();
  // Emitted on every accepted close, whichever way it came.
  emit closed();
}

void frmAbout::keyPressEvent(QKeyEvent* event) {
  // "OK" is the cancel button as well: Esc clicks it.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    // Clicking rather than closing keeps Esc on the button's own clicked path to close().
    ui_->cmdOK->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace shm
