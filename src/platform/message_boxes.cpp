/*
 * Shows the game's message boxes and busy pointer through Qt. Message builds a modal QMessageBox
 * over the active modal widget or window, with plain text and translated Yes/No or OK buttons, and
 * maps the click back to an Answer. SetBusy pushes or pops one wait cursor on Qt's override stack,
 * tracked by busy_, and the destructor pops it if it is still pushed.
 */
#include "message_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include "engine/texts.h"
#include "files/terminal.h"
#include "platform/platform_texts.h"

namespace shm {

namespace {

QMessageBox::Icon ToQt(Icon icon) {
  switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

// An open modal dialog comes first, so a box asked for while a dialog is up sits over that dialog;
// with no active window at all the box has no owner.
QWidget* Owner() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

}  // namespace

QtMessageBoxes::~QtMessageBoxes() {
  // Restored only while the application object still exists.
  if (busy_ && qApp) QApplication::restoreOverrideCursor();
}

Answer QtMessageBoxes::Message(const std::string& text, Icon icon, Buttons buttons,
                               const std::string& title) {
  // An empty title falls back to the game's own title.
  const QString caption = Text(title.empty() ? Tr(texts::kAppTitle) : std::string_view(title));
  // Texts join CR LF pairs; names come from files, so nothing is read as markup.
  QString body = Text(text);
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

  QMessageBox box(ToQt(icon), caption, body, QMessageBox::NoButton, Owner());
  box.setTextFormat(Qt::PlainText);

  QPushButton* yes = nullptr;
  QPushButton* no = nullptr;
  if (buttons == Buttons::YesNo) {
    yes = box.addButton(QMessageBox::Yes);
    no = box.addButton(QMessageBox::No);
    yes->setText(Text(Tr(platform_texts::kYes)));
    no->setText(Text(Tr(platform_texts::kNo)));
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
  } else {
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    ok->setText(Text(Tr(platform_texts::kOk)));
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
  }

  box.exec();
  if (buttons == Buttons::Ok) return Answer::Ok;
  // With Yes/No, Escape presses No and anything but a click on Yes reads as No.
  return box.clickedButton() == yes ? Answer::Yes : Answer::No;
}

void QtMessageBoxes::SetBusy(bool busy) {
  // Callers may ask for the normal pointer twice; the override stack must not be unwound twice.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy)
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  else
    QApplication::restoreOverrideCursor();
}

}  // namespace shm
