#include "windows/frm_help.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "files/terminal.h"
#include "ui_frm_help.h"
#include "windows/design_widgets.h"
#include "windows/help_text.h"

namespace shm {

frmHelp::frmHelp(QWidget* parent)
    : QDialog(parent, kSmallWindowFlags),
      ui_(new Ui::frmHelp) {
  ui_->setupUi(this);
  UseDesignFonts(this);
  FinishSmallWindow(this);

  // The text box shows lines, not line ends: every CR LF of the text becomes a line break, so
  // the last line is followed by an empty one, as in a box that holds the text as it is. What
  // is new follows the text as it always was, after an empty line.
  QString text = Text(Tr(helptext::kHelpText)) + QStringLiteral("\r\n") + Text(Tr(helptext::kNewHelpText));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  ui_->Text1->setPlainText(text);

  connect(ui_->cmdOK, &QPushButton::clicked, this, &QWidget::close);
  connect(ui_->cmdAbout, &QPushButton::clicked, this, [this] {
    setEnabled(false);
    emit aboutRequested();
  });
}

frmHelp::~frmHelp() { delete ui_; }

void frmHelp::closeEvent(QCloseEvent* event) {
  // A disabled window takes no input: while the about window opened from it is up, its close
  // box does nothing.
  if (!isEnabled() && event->spontaneous()) {
    event->ignore();
    return;
  }
  event->accept();
  emit closed();
}

void frmHelp::keyPressEvent(QKeyEvent* event) {
  // No cancel button: Esc does nothing here.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace shm
