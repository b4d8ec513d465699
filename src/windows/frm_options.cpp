#include "windows/frm_options.h"

#include <exception>

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "engine/texts.h"
#include "files/number.h"
#include "files/terminal.h"
#include "platform/preferences.h"
#include "ui_frm_options.h"
#include "windows/design_widgets.h"
#include "windows/option_texts.h"
#include "windows/replay_window.h"
#include "files/file_texts.h"

namespace shm {

namespace {

// A size box read as a 16-bit whole number; a text that does not begin with a number reads as
// 0. Two characters always fit, but a failure must not escape a click handler all the same.
std::int16_t SizeBox(const QLineEdit& box) {
  try {
    return ReadWhole16(box.text());
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

frmOptions::frmOptions(RaceState& state, Race& race, RaceWindowOps& ops, MessageBoxes& boxes,
                       FileDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      state_(state),
      race_(race),
      ops_(ops),
      boxes_(boxes),
      dialogs_(dialogs),
      ui_(new Ui::frmOptions),
      cfgPath_(Text(kCfgPath)),
      startCfgPath_(cfgPath_),
      info_(*this) {
  {
    const DesignFontWhileBuilding designFont(this);
    ui_->setupUi(this);
  }
  // The banner and the emblem over it as the build drew them, where the form's places are the
  // ones it drew them for.
  const QRect banner = ui_->imgBanner->geometry();
  const QRect emblem = ui_->imgEmblem->geometry().translated(-banner.topLeft());
  ui_->imgBanner->setPicture(DrawnPicture(
      QStringLiteral("banner_%1x%2.argb").arg(banner.width()).arg(banner.height()), banner.size()));
  ui_->imgEmblem->setPicture(
      DrawnPicture(QStringLiteral("emblem_%1x%2_at_%3_%4.argb")
                       .arg(emblem.width())
                       .arg(emblem.height())
                       .arg(emblem.x())
                       .arg(emblem.y()),
                   emblem.size()));
  UseDesignFonts(this, {{"lblCompany", 9.75}, {"lblBuild", 8.25}});
  // The fonts at hand are taller than the designed ones: the title keeps clear of the company
  // line that overlaps its place.
  KeepTextBelow(ui_->lblCompany, ui_->lblTitle);
  FitIndicators(this);
  FitButtonTexts(this);
  setFixedSize(size());
  setWindowIcon(GameIcon());

  txt_ = {ui_->txt_0, ui_->txt_1, ui_->txt_2, ui_->txt_3,
          ui_->txt_4, ui_->txt_5, ui_->txt_6, ui_->txt_7};
  opGamers_ = {ui_->opGamers_0, ui_->opGamers_1, ui_->opGamers_2, ui_->opGamers_3,
               ui_->opGamers_4, ui_->opGamers_5, ui_->opGamers_6};

  // Who plays each slot: a small box in the free space right of each name box, reached by Tab
  // right after it. The designed controls keep their places and sizes.
  for (std::size_t k = 0; k < who_.size(); ++k) {
    auto* box = new WhoPlaysBox(static_cast<int>(k) + 1, this);
    box->setObjectName(QStringLiteral("who_%1").arg(k));
    const QRect name = txt_[k]->geometry();
    box->setGeometry(name.right() + 3, name.top(), name.height(), name.height());
    QWidget* after = txt_[k]->nextInFocusChain();
    QWidget::setTabOrder(txt_[k], box);
    if (after != nullptr && after != box) QWidget::setTabOrder(box, after);
    connect(box, &WhoPlaysBox::levelChosen, this, [this, k](int level) {
      if (!preferences_) return;
      preferences_->SetValue(prefkeys::WhoPlays(static_cast<int>(k)), level);
      preferences_->Sync();
    });
    who_[k] = box;
  }

  const QCursor pencil = PencilPointer();
  for (QPushButton* button : {ui_->cmdStart, ui_->cmdLoad, ui_->cmdHelp, ui_->cmdExit})
    button->setCursor(pencil);

  connect(ui_->cmdStart, &QPushButton::clicked, this, &frmOptions::NewRace);
  connect(ui_->cmdLoad, &QPushButton::clicked, this, &frmOptions::LoadRace);
  connect(ui_->cmdHelp, &QPushButton::clicked, this, &frmOptions::ShowHelpFromHere);
  connect(ui_->cmdMore, &QPushButton::clicked, this, &frmOptions::ShowMoreDialog);
  connect(ui_->cmdExit, &QPushButton::clicked, this, &QWidget::close);

  // Check box handlers run at every change, also when the program makes it.
  connect(ui_->chkAdv, &QCheckBox::toggled, this, [this](bool checked) { state_.AdvOn = checked; });
  connect(ui_->chkMagnit, &QCheckBox::toggled, ui_->cmdMore, &QWidget::setEnabled);
  connect(ui_->chkMaxMap, &QCheckBox::toggled, this, [this](bool checked) {
    for (QWidget* control : std::initializer_list<QWidget*>{ui_->txtW, ui_->txtH, ui_->lblW,
                                                            ui_->lblH})
      control->setEnabled(!checked);
  });

  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  ui_->cmdStart->setFocus();
}

frmOptions::~frmOptions() {
  // Windows still open end with this one, without their closing handlers.
  delete splash_.data();
  delete more_.data();
  delete ui_;
}

void frmOptions::Load(frmSplash* shown) {
  setWindowTitle(Text(Tr(texts::kAppTitle)));
  state_.GamerCount = 2;
  cfgPath_ = startCfgPath_;
  state_.Placed = false;
  hide();

  splash_ = shown != nullptr ? shown : new frmSplash();
  connect(splash_, &frmSplash::handOver, this, &frmOptions::ShowAfterSplash);
  splash_->show();

  boxes_.SetBusy(true);
  LoadSettings(cfgPath_, *this, boxes_);  // restores the normal pointer itself
}

void frmOptions::ShowAfterSplash() {
  BringToFront(*this);
  ui_->lblBuild->setText(Text(Tr(optiontexts::kBuild)) + QString::number(texts::kRevision));
}

void frmOptions::ShowOptions(bool visible) {
  if (visible)
    BringToFront(*this);
  else
    hide();
}

void frmOptions::ShowHelp() { info_.ShowHelp(); }

void frmOptions::ShowAbout() { info_.ShowAbout(); }

void frmOptions::ShowHelpFromHere() {
  setEnabled(false);
  info_.ShowHelp();
}

void frmOptions::ShowMoreDialog() {
  setEnabled(false);
  if (more_ == nullptr) {
    more_ = new frmMore(state_);
    connect(more_, &frmMore::closed, this, [this] {
      more_.clear();
      setEnabled(true);
    });
  }
  BringToFront(*more_);
}

void frmOptions::ReplayRace() {
  const QString path = dialogs_.ShowOpen(
      this, {{Text(filetexts::kRaceFilter), Text(filetexts::kRacePattern)},
             {Text(filetexts::kAllFilter), Text(filetexts::kAllPattern)}},
      Text(filetexts::kDialogTitle), Text(filetexts::kDefaultExtension));
  if (!path.isEmpty()) OpenReplay(path, ops_);
}

void frmOptions::LoadRace() { OpenRace(race_, ops_, dialogs_, this, ChosenLoadOptions()); }

void frmOptions::SaveRace() { SaveRaceAs(static_cast<const Race&>(race_), ops_, dialogs_, this); }

void frmOptions::SetPreferences(Preferences* preferences) {
  preferences_ = preferences;
  if (!preferences_) return;
  for (std::size_t k = 0; k < who_.size(); ++k)
    who_[k]->SetLevel(
        preferences_->Int(prefkeys::WhoPlays(static_cast<int>(k)), 0, 0, WhoPlaysBox::kNetwork));
}

WhoPlaysBox* frmOptions::WhoPlays(int index) const {
  if (index < 0 || index >= kMaxGamers) return nullptr;
  return who_[static_cast<std::size_t>(index)];
}

LoadOptions frmOptions::ChosenLoadOptions() const {
  return {ui_->chkX->isChecked(), ui_->chkSelTarg->isChecked()};
}

NewRaceSettings frmOptions::ReadControls() const {
  NewRaceSettings settings;
  // The first chosen of the buttons for 2 to 7 players gives the count; none of them means 8.
  settings.gamerCount = kMaxGamers;
  for (int i = 0; i < 6; ++i) {
    if (opGamers_[static_cast<std::size_t>(i)]->isChecked()) {
      settings.gamerCount = i + 2;
      break;
    }
  }
  for (std::size_t k = 0; k < txt_.size(); ++k) settings.names[k] = txt_[k]->text().toStdString();
  for (std::size_t k = 0; k < who_.size(); ++k) settings.computer[k] = who_[k]->Level();
  settings.xOn = ui_->chkX->isChecked();
  settings.selTargOn = ui_->chkSelTarg->isChecked();
  settings.soundOn = ui_->chkSound->isChecked();
  settings.magnitOn = ui_->chkMagnit->isChecked();
  settings.advOn = ui_->chkAdv->isChecked();
  settings.manual = ui_->chkManual->isChecked();
  settings.maxMap = ui_->chkMaxMap->isChecked();
  settings.columns = SizeBox(*ui_->txtW);
  settings.rows = SizeBox(*ui_->txtH);
  return settings;
}

void frmOptions::NewRace() {
  const NewRaceSettings settings = ReadControls();
  const BeginRaceResult result = race_.NewRace(settings);
  // Typed sizes that passed the checks go back into their boxes; the whole-screen size does
  // not touch them.
  if (result.started && !settings.maxMap) {
    ui_->txtW->setText(QString::number(result.columns));
    ui_->txtH->setText(QString::number(result.rows));
  }
}

void frmOptions::closeEvent(QCloseEvent* event) {
  // A disabled window takes no input: its close box does nothing while the help window or the
  // field dialog opened from it is up.
  if (!isEnabled() && event->spontaneous()) {
    event->ignore();
    return;
  }
  if (state_.AdvOn && boxes_.Message(std::string(Tr(optiontexts::kExitQuestion)), Icon::Information,
                                     Buttons::YesNo) != Answer::Yes) {
    event->ignore();
    return;
  }
  boxes_.SetBusy(true);
  // The settings folder is made when missing; when it cannot be, the write says so.
  QDir().mkpath(QFileInfo(cfgPath_).absolutePath());
  SaveSettings(cfgPath_, *this, state_.GamerCount, boxes_);
  boxes_.SetBusy(false);
  event->accept();
  emit programEnding();
}

void frmOptions::keyPressEvent(QKeyEvent* event) {
  // "Новая гонка" is the default button: Enter anywhere in the window clicks it, unless another
  // button has the focus (the buttons take their own Enter).
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    event->accept();
    if (ui_->cmdStart->isEnabled()) ui_->cmdStart->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

// OptionControls.

QString frmOptions::NameBox(int index) const {
  if (index < 0 || index >= kMaxGamers) return {};
  return txt_[static_cast<std::size_t>(index)]->text();
}

void frmOptions::SetNameBox(int index, const QString& text) {
  if (index < 0 || index >= kMaxGamers) return;
  txt_[static_cast<std::size_t>(index)]->setText(text);
}

void frmOptions::ChooseCountButton(int index) {
  if (index < 0 || index >= static_cast<int>(opGamers_.size())) return;
  opGamers_[static_cast<std::size_t>(index)]->setChecked(true);
}

bool frmOptions::ChkX() const { return ui_->chkX->isChecked(); }
void frmOptions::SetChkX(bool checked) { ui_->chkX->setChecked(checked); }
bool frmOptions::ChkSelTarg() const { return ui_->chkSelTarg->isChecked(); }
void frmOptions::SetChkSelTarg(bool checked) { ui_->chkSelTarg->setChecked(checked); }
bool frmOptions::ChkAdv() const { return ui_->chkAdv->isChecked(); }
void frmOptions::SetChkAdv(bool checked) { ui_->chkAdv->setChecked(checked); }

}  // namespace shm
