/*
 * Shows and changes who plays one slot: a person (0), the computer at a level from 1 to
 * kMaxComputerLevel, or the network player (kNetwork). Every change the player makes goes through
 * Choose, which lets SetLevel clamp the value and refresh the tooltip, accessible description and
 * face, then emits levelChosen only if level_ really changed. Click, Space, Down and Up step round
 * the person and computer levels only, while digit keys and the context menu pick a choice
 * directly. paintEvent draws the face from level_ alone.
 */
#include "windows/who_plays.h"

#include <QCoreApplication>
#include <algorithm>

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStyle>

#include "engine/race_state.h"

namespace shm {

namespace {

// Marked for translation in the "frmOptions" context; each use translates them with
// QCoreApplication::translate in that same context.
constexpr char kPerson[] = QT_TRANSLATE_NOOP("frmOptions", "Человек");
constexpr char kComputerLevel[] = QT_TRANSLATE_NOOP("frmOptions", "Компьютер, уровень %1");
// %1 is the slot number, %2 the level's words in lower case.
constexpr char kWhoPlays[] = QT_TRANSLATE_NOOP("frmOptions", "Игрок %1: %2.\nЩелчок или пробел: следующий выбор "
                             "(человек, компьютер уровня 1, 2, 3); цифры 0-3 выбирают сразу.");
constexpr char kNetworkPlayer[] = QT_TRANSLATE_NOOP("frmOptions", "Игрок по сети");
constexpr char kAccessibleName[] = QT_TRANSLATE_NOOP("frmOptions", "Кто играет за игрока %1");

}  // namespace

WhoPlaysBox::WhoPlaysBox(int slot, QWidget* parent) : QWidget(parent), slot_(slot) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(QCoreApplication::translate("frmOptions", kAccessibleName).arg(slot_));
  UpdateTexts();
}

// Negative levels, 0 and anything above kMaxComputerLevel other than kNetwork all read as a
// person.
QString WhoPlaysBox::LevelText(int level) {
  if (level == kNetwork) return QCoreApplication::translate("frmOptions", kNetworkPlayer);
  if (level <= 0 || level > kMaxComputerLevel) return QCoreApplication::translate("frmOptions", kPerson);
  return QCoreApplication::translate("frmOptions", kComputerLevel).arg(level);
}

void WhoPlaysBox::SetLevel(int level) {
  // kNetwork lies outside the computer range, so it is let through by its own test.
  const int clamped = (level >= 1 && level <= kMaxComputerLevel) || level == kNetwork ? level : 0;
  // Returning here skips the repaint, and through Choose the signal too.
  if (clamped == level_) return;
  level_ = clamped;
  UpdateTexts();
  update();
}

// Comparing before and after means a choice equal to the current one, or one clamped to it, emits
// nothing.
void WhoPlaysBox::Choose(int level) {
  const int before = level_;
  SetLevel(level);
  if (level_ != before) emit levelChosen(level_);
}

void WhoPlaysBox::UpdateTexts() {
  const QString what = LevelText(level_);
  setToolTip(QCoreApplication::translate("frmOptions", kWhoPlays).arg(slot_).arg(what.toLower()));
  setAccessibleDescription(what);
}

void WhoPlaysBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  // The half-pixel inset puts the 1-pixel pen on pixel centres, so the border stays crisp.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const QPalette& pal = palette();
  p.setPen(QPen(pal.color(QPalette::Mid), 1.0));
  p.setBrush(isEnabled() ? pal.color(QPalette::Base) : pal.color(QPalette::Window));
  p.drawRoundedRect(box, 2.0, 2.0);

  const QColor ink = isEnabled() ? pal.color(QPalette::Text) : pal.color(QPalette::Mid);
  const double w = width();
  const double h = height();
  const double cx = w / 2.0;
  if (level_ == 0 || level_ == kNetwork) {
    // A person: a head over shoulders.
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Sized from the smaller side, so the head stays round in a wide box.
    const double head = std::min(w, h) * 0.22;
    p.drawEllipse(QPointF(cx, h * 0.34), head, head);
    const QRectF shoulders(cx - w * 0.3, h * 0.58, w * 0.6, h * 0.5);
    // Angles are in sixteenths of a degree: 0 to 180*16 is the upper half of the ellipse, the
    // shoulders.
    p.drawChord(shoulders, 0, 180 * 16);
    if (level_ == kNetwork) {
      // Far away: two waves at the top right.
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(QColor(0, 96, 160), 1.2));
      const QPointF o(w * 0.86, h * 0.14);
      // Quarter arcs from 180 to 270 degrees, the lower-left quarters of circles centred near the
      // top right corner.
      for (double r : {w * 0.16, w * 0.3})
        p.drawArc(QRectF(o.x() - r, o.y() - r, 2 * r, 2 * r), 180 * 16, 90 * 16);
    }
  } else {
    // The computer: a screen with the level on it.
    const QRectF screen(w * 0.14, h * 0.16, w * 0.72, h * 0.56);
    p.setPen(QPen(ink, 1.2));
    p.setBrush(QColor(0, 96, 160));
    p.drawRect(screen);
    p.drawLine(QPointF(cx, screen.bottom()), QPointF(cx, h * 0.84));
    p.drawLine(QPointF(w * 0.3, h * 0.84), QPointF(w * 0.7, h * 0.84));
    QFont f = font();
    // At least 6 pixels, so a very small box still shows a readable digit.
    f.setPixelSize(std::max(6, static_cast<int>(screen.height() * 0.9)));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(screen, Qt::AlignCenter, QString::number(level_));
  }
  if (hasFocus()) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(1, 1, -1, -1);
    option.backgroundColor = pal.color(QPalette::Base);
    p.setRenderHint(QPainter::Antialiasing, false);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
  }
}

void WhoPlaysBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    setFocus(Qt::MouseFocusReason);
    // With kMaxComputerLevel at 3, clicks go 0, 1, 2, 3, 0; from the network player a click goes
    // to person.
    Choose(level_ == kNetwork ? 0 : (level_ + 1) % (kMaxComputerLevel + 1));
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void WhoPlaysBox::keyPressEvent(QKeyEvent* event) {
  // Dropping the keypad modifier lets number-pad digits count as plain digits.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::NoModifier) {
    const int key = event->key();
    const int count = kMaxComputerLevel + 1;
    // The network player steps as a person: Down gives 1, Up gives kMaxComputerLevel.
    const int at = level_ == kNetwork ? 0 : level_;
    if (key == Qt::Key_Space || key == Qt::Key_Down) {
      Choose((at + 1) % count);
      return;
    }
    if (key == Qt::Key_Up) {
      Choose((at + count - 1) % count);
      return;
    }
    // Tested before the digit range, so this key picks the network player rather than a computer
    // level.
    if (key == Qt::Key_0 + kNetwork) {
      Choose(kNetwork);
      return;
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_0 + kMaxComputerLevel) {
      Choose(key - Qt::Key_0);
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

void WhoPlaysBox::FillMenu(QMenu& menu) const {
  // One choice of four: an exclusive group, which the style draws as radio items.
  auto* group = new QActionGroup(&menu);
  group->setExclusive(true);
  // The last pass turns its index into kNetwork, and the loop ends after that pass as long as
  // kNetwork is not below kMaxComputerLevel + 1.
  for (int level = 0; level <= kMaxComputerLevel + 1; ++level) {
    // The network player comes last, after a line: the designed four stay as they were.
    if (level == kMaxComputerLevel + 1) {
      menu.addSeparator();
      level = kNetwork;
    }
    QAction* a = menu.addAction(LevelText(level));
    a->setCheckable(true);
    a->setChecked(level == level_);
    // contextMenuEvent reads this value back to learn which choice was taken.
    a->setData(level);
    group->addAction(a);
  }
}

void WhoPlaysBox::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  FillMenu(menu);
  // exec returns null when the menu is dismissed, and then nothing changes.
  if (const QAction* chosen = menu.exec(event->globalPos())) Choose(chosen->data().toInt());
}

}  // namespace shm
