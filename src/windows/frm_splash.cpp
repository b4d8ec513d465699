#include "windows/frm_splash.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "engine/texts.h"
#include "files/terminal.h"
#include "ui_frm_splash.h"
#include "windows/design_widgets.h"
#include "windows/option_texts.h"

namespace shm {

namespace {

constexpr int kSplashMilliseconds = 3000;

}  // namespace

frmSplash::frmSplash(QWidget* parent)
    : QFrame(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      ui_(new Ui::frmSplash),
      timer_(new QTimer(this)) {
  ui_->setupUi(this);
  UseDesignFonts(this, {{"lblCompanyProduct", 13.5},
                        {"lblRegistered", 9.75},
                        {"lblProductName", 27.75},
                        {"lblNoNetwork", 13.5},
                        {"lblPlatform", 13.5}});
  setFixedSize(size());
  setWindowIcon(GameIcon());
  setAttribute(Qt::WA_DeleteOnClose);
  setCursor(Qt::WaitCursor);

  // Labels sized to their text, at their full width. The version label is right-aligned: it
  // grows to the left from the right edge it has with its designed text, so the longer version
  // text stays inside.
  for (QLabel* label :
       {ui_->lblCompanyProduct, ui_->lblProductName, ui_->lblPlatform, ui_->lblVersion}) {
    QFont font = label->font();
    font.setStretch(QFont::Unstretched);
    label->setFont(font);
    label->adjustSize();
  }
  const int versionRight = ui_->lblVersion->geometry().right();
  ui_->lblVersion->setText(Text(optiontexts::kSplashVersion1) +
                           QString::number(texts::kVersionMajor) +
                           Text(optiontexts::kSplashVersion2) + QString::number(texts::kRevision));
  ui_->lblVersion->adjustSize();
  QRect version = ui_->lblVersion->geometry();
  version.moveRight(versionRight);
  ui_->lblVersion->setGeometry(version);

  // The company name ends where its "®" begins; the product name stays inside the frame.
  QLabel* company = ui_->lblCompanyProduct;
  FitLabelText(company, ui_->lblRegistered->x() - company->x());
  company->adjustSize();
  constexpr int kInnerMargin = 6;
  QLabel* name = ui_->lblProductName;
  FitLabelText(name, ui_->Frame1->width() - kInnerMargin - name->x());
  name->adjustSize();

  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  connect(ui_->Frame1, &ClickFrame::clicked, this, &frmSplash::run);
  timer_->setInterval(kSplashMilliseconds);
  connect(timer_, &QTimer::timeout, this, &frmSplash::run);
  timer_->start();
}

frmSplash::~frmSplash() { delete ui_; }

void frmSplash::run() {
  if (ran_) return;
  ran_ = true;
  timer_->stop();
  emit handOver();
  close();
}

}  // namespace shm
