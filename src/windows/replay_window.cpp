/*
 * Plays a saved race inside a window that owns its own Race and RaceState; the window privately
 * implements RaceWindowOps, so the race's drawing and label texts land on its BoardView and three
 * labels. Open reads the file, sizes the picture to the stored board and loads the race. GoTo then
 * walks the race history with Undo and Redo to the asked turn, and Shown brings the slider and
 * caption in line and emits moved. The buttons, slider, keys and play timer all reach GoTo
 * directly or through the step and play methods. OpenReplay builds, opens and shows a window, or
 * reports the failure and returns null.
 */
#include "replay_window.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

#include "files/race_file.h"
#include "windows/board_view.h"

namespace shm {

namespace {

// The window's texts.
constexpr char kTitle[] = QT_TRANSLATE_NOOP("ReplayWindow", "Просмотр гонки");
constexpr char kToStart[] = QT_TRANSLATE_NOOP("ReplayWindow", "В начало (Home)");
constexpr char kBack[] = QT_TRANSLATE_NOOP("ReplayWindow", "Ход назад (←)");
constexpr char kPlay[] = QT_TRANSLATE_NOOP("ReplayWindow", "Играть (пробел)");
constexpr char kPause[] = QT_TRANSLATE_NOOP("ReplayWindow", "Пауза (пробел)");
constexpr char kForward[] = QT_TRANSLATE_NOOP("ReplayWindow", "Ход вперёд (→)");
constexpr char kToEnd[] = QT_TRANSLATE_NOOP("ReplayWindow", "В конец (End)");
constexpr char kSpeed[] = QT_TRANSLATE_NOOP("ReplayWindow", "Скорость (+/−)");
constexpr char kNoTurns[] = QT_TRANSLATE_NOOP("ReplayWindow", "В файле нет сохранённых ходов.");
constexpr char kTurnOf[] = QT_TRANSLATE_NOOP("ReplayWindow", "Ход %1 из %2");
constexpr char kCannotShow[] = QT_TRANSLATE_NOOP("ReplayWindow", "Гонку не удалось показать.");

// Uses the same "ReplayWindow" context as the QT_TRANSLATE_NOOP marks, so the marked texts are
// found in the translations at run time.
QString T(const char* text) { return QCoreApplication::translate("ReplayWindow", text); }

// Milliseconds between two turns while playing, slowest first.
constexpr std::array<int, 5> kSteps = {2000, 1000, 500, 250, 100};
// One name per entry of kSteps, in the same order: the combo box index picks both the label and
// the interval.
const std::array<const char*, 5> kStepNames = {
    QT_TRANSLATE_NOOP("ReplayWindow", "2 с"), QT_TRANSLATE_NOOP("ReplayWindow", "1 с"),
    QT_TRANSLATE_NOOP("ReplayWindow", "0,5 с"), QT_TRANSLATE_NOOP("ReplayWindow", "0,25 с"),
    QT_TRANSLATE_NOOP("ReplayWindow", "0,1 с")};

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

ReplayWindow::ReplayWindow(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(T(kTitle));
  auto* layout = new QVBoxLayout(this);
  board_ = new BoardView(this);
  board_->setMinimumSize(320, 240);
  layout->addWidget(board_, 1);
  turnLabel_ = new QLabel(this);
  turnLabel_->setObjectName(QStringLiteral("lbl"));
  commentary_ = new QLabel(this);
  commentary_->setObjectName(QStringLiteral("lblMes"));
  survivors_ = new QLabel(this);
  survivors_->setObjectName(QStringLiteral("lblPovr"));
  auto* labels = new QHBoxLayout;
  labels->addWidget(turnLabel_);
  labels->addWidget(commentary_, 1);
  labels->addWidget(survivors_);
  layout->addLayout(labels);

  auto* controls = new QHBoxLayout;
  // Buttons take no focus, so Space and the arrow keys always reach keyPressEvent instead of
  // pressing a focused button.
  const auto button = [&](const char* tip, const QString& glyph, const char* name) {
    auto* b = new QToolButton(this);
    b->setText(glyph);
    b->setToolTip(T(tip));
    b->setObjectName(QString::fromLatin1(name));
    b->setFocusPolicy(Qt::NoFocus);
    controls->addWidget(b);
    return b;
  };
  QToolButton* toStart = button(kToStart, QStringLiteral("⏮"), "toStart");
  QToolButton* back = button(kBack, QStringLiteral("◀"), "back");
  playButton_ = button(kPlay, QStringLiteral("▶"), "play");
  QToolButton* forward = button(kForward, QStringLiteral("▶▶"), "forward");
  QToolButton* toEnd = button(kToEnd, QStringLiteral("⏭"), "toEnd");
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName(QStringLiteral("position"));
  slider_->setFocusPolicy(Qt::NoFocus);
  controls->addWidget(slider_, 1);
  speed_ = new QComboBox(this);
  speed_->setObjectName(QStringLiteral("speed"));
  speed_->setToolTip(T(kSpeed));
  speed_->setFocusPolicy(Qt::NoFocus);
  for (const char* name : kStepNames) speed_->addItem(T(name));
  // Index 2 starts playback at 500 ms per turn.
  speed_->setCurrentIndex(2);
  controls->addWidget(speed_);
  layout->addLayout(controls);

  connect(toStart, &QToolButton::clicked, this, &ReplayWindow::ToStart);
  connect(back, &QToolButton::clicked, this, &ReplayWindow::StepBack);
  connect(playButton_, &QToolButton::clicked, this, [this] { SetPlaying(!Playing()); });
  connect(forward, &QToolButton::clicked, this, &ReplayWindow::StepForward);
  connect(toEnd, &QToolButton::clicked, this, &ReplayWindow::ToEnd);
  // A value below zero is read as turn 0; Shown blocks the slider's signals while it sets the
  // value, so its own updates do not call GoTo again.
  connect(slider_, &QSlider::valueChanged, this,
          [this](int value) { GoTo(static_cast<std::size_t>(std::max(0, value))); });
  // Also changes the interval of a timer that is already running, so a new speed applies at the
  // next tick.
  connect(speed_, &QComboBox::currentIndexChanged, this, [this] { play_.setInterval(StepMs()); });
  play_.setInterval(StepMs());
  // Each tick steps once, and playback stops on the tick that reaches the end: with 3 turns at
  // turn 2, the tick steps to 3 and then stops the timer.
  connect(&play_, &QTimer::timeout, this, [this] {
    if (Turn() < Turns())
      StepForward();
    if (Turn() >= Turns()) SetPlaying(false);
  });
  setFocusPolicy(Qt::StrongFocus);
}

ReplayWindow::~ReplayWindow() = default;

bool ReplayWindow::Open(const QString& path, QString& error) {
  try {
    // The picture is made as large as the stored board before the race draws on it.
    const RaceFileValues v = ReadRaceFile(FilePath(path));
    // Stored width in nodes, at least 6, times kStep twips, turned into pixels by the board's
    // scale, rounded up, plus 4; both sides are then clamped to 1..8000 pixels.
    const int w = static_cast<int>(std::ceil(board_->Scale().X(std::max<int>(v.mw, 6) * double{kStep}))) + 4;
    const int h = static_cast<int>(std::ceil(board_->Scale().Y(std::max<int>(v.mh, 6) * double{kStep}))) + 4;
    board_->ResetPicture(QSize(std::clamp(w, 1, 8000), std::clamp(h, 1, 8000)));
    // The race is loaded through this window's operations, so anything it draws while loading
    // reaches board_.
    LoadRace(race_, *this, FilePath(path), LoadOptions{});
  } catch (const std::exception& failure) {
    error = QString::fromLocal8Bit(failure.what());
    return false;
  }
  // After loading, Done counts the turns in the history; zero means there is nothing to step
  // through.
  if (race_.Turns().Done() == 0) {
    error = T(kNoTurns);
    return false;
  }
  // The part after the last '/' is the file name; Shown appends the turn counter to this title.
  title_ = T(kTitle) + QStringLiteral(" — ") + path.section(QLatin1Char('/'), -1);
  GoTo(0);
  return true;
}

std::size_t ReplayWindow::Turn() const { return race_.Turns().Done(); }
std::size_t ReplayWindow::Turns() const { return race_.Turns().Turns().size(); }
int ReplayWindow::StepMs() const {
  // The index is clamped, so an empty combo box (index -1) falls back to the slowest step.
  return kSteps[static_cast<std::size_t>(std::clamp(speed_->currentIndex(), 0, int{kSteps.size()} - 1))];
}

// Undo runs until the target is reached, then Redo, and either loop stops early when the history
// refuses. At turn 5, GoTo(2) undoes three times; a target past the end is cut to Turns().
void ReplayWindow::GoTo(std::size_t turn) {
  turn = std::min(turn, Turns());
  while (Turn() > turn && race_.Undo()) {
  }
  while (Turn() < turn && race_.Redo()) {
  }
  Shown();
}

void ReplayWindow::StepForward() { GoTo(Turn() + 1); }
// At turn 0 the race stays put, but Shown still runs.
void ReplayWindow::StepBack() { GoTo(Turn() > 0 ? Turn() - 1 : 0); }

void ReplayWindow::SetPlaying(bool on) {
  // Pressing play at the last turn rewinds to the start before the timer starts.
  if (on && Turn() >= Turns()) GoTo(0);  // from the end: play it again
  if (on)
    play_.start(StepMs());
  else
    play_.stop();
  playButton_->setText(on ? QStringLiteral("⏸") : QStringLiteral("▶"));
  playButton_->setToolTip(T(on ? kPause : kPlay));
}

// Later entries have shorter intervals, so moving towards the end of the list is faster; both
// methods stop at the ends of the list.
void ReplayWindow::Faster() { speed_->setCurrentIndex(std::min(speed_->currentIndex() + 1, speed_->count() - 1)); }
void ReplayWindow::Slower() { speed_->setCurrentIndex(std::max(speed_->currentIndex() - 1, 0)); }

void ReplayWindow::Shown() {
  // Setting the range or value would otherwise emit valueChanged and call GoTo from inside GoTo.
  const QSignalBlocker block(slider_);
  slider_->setRange(0, static_cast<int>(Turns()));
  slider_->setValue(static_cast<int>(Turn()));
  setWindowTitle(title_ + QStringLiteral(" — ") +
                 T(kTurnOf).arg(Turn()).arg(Turns()));
  // Emitted after every GoTo, even when the turn did not change.
  emit moved(Turn());
}

ReplayWindow* OpenReplay(const QString& path, MessageBoxes& boxes) {
  auto* w = new ReplayWindow;
  QString error;
  if (!w->Open(path, error)) {
    // The window is deleted here because WA_DeleteOnClose is not yet set and it was never shown.
    delete w;
    boxes.Message((T(kCannotShow) + QStringLiteral("\r\n\r\n") + error).toStdString(), Icon::Critical);
    return nullptr;
  }
  // Set only after a successful Open, so the shown window frees itself when closed.
  w->setAttribute(Qt::WA_DeleteOnClose, true);
  w->resize(1000, 760);
  w->show();
  w->activateWindow();
  return w;
}

void ReplayWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space: SetPlaying(!Playing()); break;
    case Qt::Key_Left: StepBack(); break;
    case Qt::Key_Right: StepForward(); break;
    case Qt::Key_Home: ToStart(); break;
    case Qt::Key_End: ToEnd(); break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: Faster(); break;
    case Qt::Key_Minus: Slower(); break;
    // Unhandled keys go to QWidget and return before the accept below.
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

// No box is shown: a Yes/No question is answered No and any other message Ok, so the loaded race
// goes on without waiting.
Answer ReplayWindow::Message(const std::string&, Icon, Buttons buttons, const std::string&) {
  return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
}

// Large enough that a stored board is never cut.
TwipSize ReplayWindow::OuterSize() { return {1 << 28, 1 << 28}; }

// The board's extent in twips is reset from the race state's MW and MH at every clear.
void ReplayWindow::ClearPicture() {
  board_->ClearPicture();
  board_->SetBoardTwips(std::int64_t{state_.MW} * kStep, std::int64_t{state_.MH} * kStep);
}
void ReplayWindow::Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, Ink ink) {
  board_->Line(x1, y1, x2, y2, ink);
}
void ReplayWindow::SetFillStyle(FillStyle style) { board_->SetFillStyle(style); }
void ReplayWindow::SetFillColor(Ink ink) { board_->SetFillColor(ink); }
void ReplayWindow::Circle(std::int64_t x, std::int64_t y, int radius, Ink outline, CircleKind kind) {
  board_->Circle(x, y, radius, outline, kind);
}
void ReplayWindow::SetTurnLabel(const std::string& text) { turnLabel_->setText(FromUtf8(text)); }
void ReplayWindow::SetCommentary(const std::string& text) { commentary_->setText(FromUtf8(text)); }
void ReplayWindow::SetSurvivors(const std::string& text) { survivors_->setText(FromUtf8(text)); }
void ReplayWindow::ShowField(const FieldRect& field) { board_->ShowField(field); }
// Marks of the drawing come from the board, so the race's undo can take back what was drawn since
// a mark.
std::uint32_t ReplayWindow::MoveMark() { return board_->MoveMark(); }
bool ReplayWindow::BackToMark(std::uint32_t mark) { return board_->BackToMark(mark); }

}  // namespace shm
