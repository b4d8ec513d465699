#pragma once

#include <QObject>
#include <QPointer>

#include "windows/frm_about.h"
#include "windows/frm_help.h"

namespace shm {

// The help and about windows and the enabling between them: the help window enables the
// options window when it closes, the about window enables the help window. Neither is modal,
// and each is created afresh when it is opened after it has closed.
class InfoWindows : public QObject {
  Q_OBJECT

 public:
  explicit InfoWindows(QWidget& options, QObject* parent = nullptr);
  // Windows still open go without their closing handlers, as at the end of the program.
  ~InfoWindows() override;

  // Shows the window, creating it if it is not open; an open one is only brought to the front.
  // Disabling the opener is the caller's business.
  frmHelp* ShowHelp();
  frmAbout* ShowAbout();

  frmHelp* Help() const { return help_; }
  frmAbout* About() const { return about_; }

 private:
  QWidget& options_;
  QPointer<frmHelp> help_;
  QPointer<frmAbout> about_;
};

// Brings a shown window to the front.
void BringToFront(QWidget& window);

}  // namespace shm
