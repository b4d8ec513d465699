#include "windows/info_windows.h"

namespace shm {

void BringToFront(QWidget& window) {
  if (!window.isVisible()) {
    window.show();
  } else {
    if (window.isMinimized()) window.showNormal();
    window.raise();
  }
  window.activateWindow();
}

InfoWindows::InfoWindows(QWidget& options, QObject* parent) : QObject(parent), options_(options) {}

InfoWindows::~InfoWindows() {
  delete about_.data();
  delete help_.data();
}

frmHelp* InfoWindows::ShowHelp() {
  if (help_ == nullptr) {
    // No parent: a disabled parent would disable its child windows with it.
    help_ = new frmHelp();
    connect(help_, &frmHelp::aboutRequested, this, &InfoWindows::ShowAbout);
    connect(help_, &frmHelp::closed, this, [this] {
      // The closed window deletes itself; the next opening creates a fresh one.
      help_.clear();
      options_.setEnabled(true);
    });
  }
  BringToFront(*help_);
  return help_;
}

frmAbout* InfoWindows::ShowAbout() {
  if (about_ == nullptr) {
    about_ = new frmAbout();
    connect(about_, &frmAbout::closed, this, [this] {
      about_.clear();
      if (help_ != nullptr) help_->setEnabled(true);
    });
  }
  BringToFront(*about_);
  return about_;
}

}  // namespace shm
