#include "frm_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "engine/texts.h"
#include "files/terminal.h"
#include "windows/race_input.h"
#include "ui_frm_main.h"

namespace shm {

namespace {

// How long a size given by the window manager must stand before the restored size comes back.
constexpr int kSettleMs = 250;
constexpr double kRestoredWidthTwips = 8760;
constexpr double kRestoredHeightTwips = 6135;
constexpr std::int64_t kLabelsAboveBottomTwips = 1000;
// The form's places are drawn at 96 dpi.
constexpr int kDesignTwipsPerPixel = 15;

// "MS Sans Serif" 8.25 pt bold; where the font is missing the nearest sans serif stands in.
QFont LabelFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(8.25);
  font.setBold(true);
  return font;
}

int Round(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent), ui_(std::make_unique<Ui::frmMain>()) {
  ui_->setupUi(this);
  setWindowTitle(Text(Tr(texts::kWindowCaption)));
  setWindowIcon(QIcon(QStringLiteral(":/images/icon.svg")));

  const QFont font = LabelFont();
  labels_ = {{{ui_->lbl, {}}, {ui_->lblMes, {}}, {ui_->lblPovr, {}}}};
  for (LabelPlace& place : labels_) {
    const QRect designed = place.label->geometry();
    place.twips = QRect(designed.x() * kDesignTwipsPerPixel, designed.y() * kDesignTwipsPerPixel,
                        designed.width() * kDesignTwipsPerPixel,
                        designed.height() * kDesignTwipsPerPixel);
    place.label->setFont(font);
    place.label->setText(QString());
  }
  ui_->lblMes->setText(Text(Tr(texts::kInitialCommentary)));

  pause_.setObjectName(QStringLiteral("Pause"));
  pause_.setInterval(kPauseMs);
  targTimer_.setObjectName(QStringLiteral("TargTimer"));
  targTimer_.setInterval(kBlinkMs);
  keepRestoredSize_.setSingleShot(true);
  keepRestoredSize_.setInterval(kSettleMs);
  connect(&keepRestoredSize_, &QTimer::timeout, this, &frmMain::KeepRestoredSize);

  const std::array<std::pair<QAction*, MenuItem>, 7> items = {{
      {ui_->mnuItemSave, MenuItem::Save},
      {ui_->mnuItemLoad, MenuItem::Load},
      {ui_->mnuItemExit, MenuItem::Exit},
      {ui_->mnuItemClear, MenuItem::Clear},
      {ui_->mnuItemCopyToBuf, MenuItem::CopyToBuf},
      {ui_->mnuItemContent, MenuItem::Content},
      {ui_->mnuItemAbout, MenuItem::About},
  }};
  for (const auto& [action, item] : items)
    connect(action, &QAction::triggered, this, [this, which = item] { emit menuChosen(which); });
  AddShortcuts();
  AddServiceEntries();
  AddUndoEntries();
  LeaveMenuBarWithItsMenus();

  // The picture covers the client area of the maximised window, whatever size the window has.
  const QScreen* scr = screen();
  const QSize available = scr ? scr->availableGeometry().size() : QSize(1024, 768);
  ui_->board->ResetPicture(available);
  ApplyLabelPlaces();
  connect(ui_->board, &BoardView::resized, this, &frmMain::ApplyLabelPlaces);
  connect(ui_->board, &BoardView::clicked, this, &frmMain::OnBoardClick);

  const TwipScale& scale = ui_->board->Scale();
  restored_ = QSize(Round(scale.X(kRestoredWidthTwips)), Round(scale.Y(kRestoredHeightTwips)));
  resize(restored_);
  if (scr) move(scr->availableGeometry().center() - rect().center());
  ApplyBorder();

  // Keys reach the window before any of its controls.
  qApp->installEventFilter(this);
}

frmMain::~frmMain() = default;

BoardView* frmMain::Board() const { return ui_->board; }
QLabel* frmMain::Lbl() const { return ui_->lbl; }
QLabel* frmMain::LblMes() const { return ui_->lblMes; }
QLabel* frmMain::LblPovr() const { return ui_->lblPovr; }

TwipSize frmMain::MaximisedOuterSize() const {
  const QScreen* scr = screen();
  const QSize px = scr ? scr->availableGeometry().size() : QSize(1024, 768);
  const TwipScale& scale = ui_->board->Scale();
  return {static_cast<std::int32_t>(std::lround(scale.TwipsX(px.width()))),
          static_cast<std::int32_t>(std::lround(scale.TwipsY(px.height())))};
}

QRect frmMain::LabelTwips(const QLabel* label) const {
  for (const LabelPlace& place : labels_)
    if (place.label == label) return place.twips;
  return {};
}

void frmMain::PlaceLabels(std::int32_t outerHeightTwips) {
  const std::int64_t top = std::int64_t{outerHeightTwips} - kLabelsAboveBottomTwips;
  const int lblTop = static_cast<int>(std::clamp<std::int64_t>(top, -1'000'000, 1'000'000));
  for (LabelPlace& place : labels_) {
    if (place.label == ui_->lblMes)
      place.twips.moveTop(lblTop - place.twips.height());
    else
      place.twips.moveTop(lblTop);
  }
  labelsPlaced_ = true;
  ApplyLabelPlaces();
}

void frmMain::ApplyLabelPlaces() {
  const TwipScale& scale = ui_->board->Scale();
  std::array<QRect, 3> px{};
  int lowest = 0;
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    const QRect& t = labels_[i].twips;
    px[i] = QRect(Round(scale.X(t.x())), Round(scale.Y(t.y())), Round(scale.X(t.width())),
                  Round(scale.Y(t.height())));
    lowest = std::max(lowest, px[i].y() + px[i].height());
  }
  // The outer height of another platform's frame differs from the one the labels' twips were
  // measured with; placed labels stay inside the client area, at its bottom, whatever the frame.
  int shift = 0;
  if (labelsPlaced_ && ui_->board->height() > 1 && lowest > ui_->board->height()) {
    int highest = px[0].y();
    for (const QRect& r : px) highest = std::min(highest, r.y());
    shift = std::min(lowest - ui_->board->height(), std::max(0, highest));
  }
  // A fixed size: a new text then asks the board for no new layout, which would repaint its
  // scroll bars whole on every turn.
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    const QRect r = px[i].translated(0, -shift);
    labels_[i].label->setFixedSize(r.size());
    labels_[i].label->move(r.topLeft());
  }
}

void frmMain::ShowRace() {
  LiftSizeLimits();
  // Where no window manager maximises, the window still takes the maximised size that
  // MaximisedOuterSize promised.
  if (const QScreen* scr = screen()) setGeometry(scr->availableGeometry());
  showMaximized();
  raise();
  activateWindow();
}

void frmMain::CloseByProgram() {
  closingByProgram_ = true;
  pause_.stop();
  targTimer_.stop();
  close();
  deleteLater();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && !closingByProgram_) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Menus by F10, by the physical keys of their mnemonics, and shortcuts by position.
    if (widget && MenuKey(widget, *static_cast<QKeyEvent*>(event))) return true;
    // The menu bar keeps its own keys only while one of its menus is highlighted. Once its
    // navigation ends it may still hold the keyboard focus (the window has no other control
    // to hand it back to), and the race keys are still the race's.
    const auto* bar = qobject_cast<QMenuBar*>(widget);
    const bool menuNavigation = (bar && bar->activeAction()) || qobject_cast<QMenu*>(widget);
    if (widget && widget->window() == this && !menuNavigation) {
      const int code = RaceKeyCode(*static_cast<QKeyEvent*>(event));
      if (code >= 0) {
        event->accept();
        emit keyCode(code);
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void frmMain::OnBoardClick(QPointF twips, bool twice) {
  if (closingByProgram_) return;
  const BoardView* board = ui_->board;
  // The cursor is up only while players are being placed.
  if (board->CursorVisible()) {
    emit placementClick(NearestNode(twips.x()), NearestNode(twips.y()), twice);
    return;
  }
  // The frame is up only while the mover may press a key.
  if (twice || !board->TargVisible()) return;
  const BoardView::TargLine& top = board->Targ()[2];  // from the frame's top left corner
  const int code = NodeKeyCode(top.x1 + kStep, top.y1 + kStep, twips.x(), twips.y());
  if (code >= 0) emit keyCode(code);
}

void frmMain::closeEvent(QCloseEvent* event) {
  if (!closingByProgram_) emit closeBoxPressed();
  event->accept();
}

void frmMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) ApplyBorder();
}

void frmMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) &&
      size() != restored_)
    keepRestoredSize_.start();
}

// A fixed border: the restored window cannot be resized by dragging its edges; maximised it
// fills the screen, and it can be maximised again after every restore. Window managers offer
// maximise only to windows whose size hints allow growing, so the restored size is not pinned
// by a maximum: the hints keep the window from shrinking, and a window dragged larger returns
// to its restored size.
void frmMain::ApplyBorder() {
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
    LiftSizeLimits();
  else
    Restore();
}

void frmMain::Restore() {
  setMinimumSize(restored_);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (size() != restored_) resize(restored_);
  // Restored for the first time after the maximised show: centred on the screen.
  if (isVisible() && !centred_) {
    centred_ = true;
    if (const QScreen* scr = screen()) move(scr->availableGeometry().center() - rect().center());
  }
}

void frmMain::KeepRestoredSize() {
  // The window manager reports a new size before it reports a new state: what counts is the
  // state once the size has settled.
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
  if (size() != restored_) resize(restored_);
}

void frmMain::LiftSizeLimits() {
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

}  // namespace shm
