#include "windows/frm_about.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "engine/texts.h"
#include "ui_frm_about.h"
#include "windows/design_widgets.h"
#include "windows/option_texts.h"

namespace shm {

namespace {

QString U(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      ui_(new Ui::frmAbout) {
  ui_->setupUi(this);
  UseDesignFonts(this);
  setFixedSize(size());
  setWindowIcon(GameIcon());
  setAttribute(Qt::WA_DeleteOnClose);

  setWindowTitle(U(optiontexts::kAboutCaption) + U(texts::kAppTitle));
  ui_->lblVersion->setText(U(optiontexts::kAboutVersion1) +
                           QString::number(texts::kVersionMajor) +
                           U(optiontexts::kAboutVersion2) + QString::number(texts::kRevision));
  ui_->lblDisclaimer->setText(U(optiontexts::kDisclaimer));

  connect(ui_->cmdOK, &QPushButton::clicked, this, &QWidget::close);
}

frmAbout::~frmAbout() { delete ui_; }

void frmAbout::closeEvent(QCloseEvent* event) {
  event->accept();
  emit closed();
}

void frmAbout::keyPressEvent(QKeyEvent* event) {
  // "OK" is the cancel button as well: Esc clicks it.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    ui_->cmdOK->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace shm
