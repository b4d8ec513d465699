#include "race_window_host.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "engine/keys.h"
#include "files/terminal.h"
#include "windows/design_widgets.h"

namespace shm {

namespace {

constexpr char kNoRaceWindow[] = QT_TRANSLATE_NOOP("RaceWindowHost", "Окно гонки закрыто.");
constexpr char kLanguageNextStart[] =
    QT_TRANSLATE_NOOP("RaceWindowHost", "Выбранный язык будет включён при следующем запуске игры.");

// A label repaints only when its text really changes: the survivors and the caption are set
// after every move, and mostly to what they already say.
void SetLabelText(QLabel* label, const std::string& text) {
  const QString t = Text(text);
  if (label->text() != t) label->setText(t);
}

}  // namespace

RaceWindowHost::RaceWindowHost(MessageBoxes& messages, Clipboard& clipboard, Sound& sound,
                               RandomSource& random, QObject* parent)
    : QObject(parent),
      messages_(messages),
      clipboard_(clipboard),
      sound_(sound),
      random_(random) {
  think_.setInterval(kThinkMs);
  connect(&think_, &QTimer::timeout, this, [this] {
    // The computers wait while a dialog of the game is open (a message, the save or open
    // dialog): a race saved from the dialog is the race the player saw.
    if (QApplication::activeModalWidget() != nullptr || QGuiApplication::modalWindow() != nullptr)
      return;
    if (race_) race_->ThinkTick();
  });
}

void RaceWindowHost::SetRace(Race* race) {
  race_ = race;
  ReadDangerOn();
}

RaceWindowHost::~RaceWindowHost() {
  // Ending the program closes the window without its closing sequence.
  if (window_) {
    window_->disconnect(this);
    delete window_.data();
  }
}

Answer RaceWindowHost::Message(const std::string& text, Icon icon, Buttons buttons,
                               const std::string& title) {
  return messages_.Message(text, icon, buttons, title);
}

void RaceWindowHost::SetBusy(bool busy) { messages_.SetBusy(busy); }

// ---------------------------------------------------------------- life of the window

void RaceWindowHost::OpenWindow() {
  // A window that is opened again is made afresh: nothing of the last race's window stays.
  if (window_) Dispose();
  auto* w = new frmMain();
  window_ = w;
  connect(w, &frmMain::keyCode, this, &RaceWindowHost::OnKey);
  connect(w, &frmMain::menuChosen, this, &RaceWindowHost::OnMenu);
  connect(w, &frmMain::closeBoxPressed, this, &RaceWindowHost::OnCloseBox);
  connect(w, &frmMain::placementClick, this, &RaceWindowHost::OnPlacementClick);
  connect(w->Pause(), &QTimer::timeout, this, [this] {
    if (race_) race_->PauseTick();
  });
  connect(w->TargTimer(), &QTimer::timeout, this, [this] {
    if (race_) race_->BlinkTick();
  });
  ApplyPreferences(w);
  if (QAction* undo = w->UndoAction())
    connect(undo, &QAction::triggered, this, [this] {
      if (race_) race_->Undo();
    });
  if (QAction* exportBoard = w->ExportAction())
    connect(exportBoard, &QAction::triggered, this, [this] {
      if (!dialogs_ || !window_) return;
      const QString path = dialogs_->ShowSave(
          window_, {{QCoreApplication::translate("frmMain", "Рисунок PNG (*.png)"), QStringLiteral("*.png")},
                    {QCoreApplication::translate("frmMain", "Рисунок SVG (*.svg)"), QStringLiteral("*.svg")}},
          QCoreApplication::translate("frmMain", "Сохранить поле как рисунок"), QStringLiteral("png"));
      if (path.isEmpty() || !window_) return;
      QString error;
      if (!ExportBoard(path, window_->Board()->Zoom(), error))
        messages_.Message(error.toStdString(), Icon::Critical);
    });
  if (QAction* replay = w->ReplayAction())
    connect(replay, &QAction::triggered, this, [this] {
      if (menu_) menu_->ReplayRace();
    });
  if (QAction* redo = w->RedoAction())
    connect(redo, &QAction::triggered, this, [this] {
      if (race_) race_->Redo();
    });
  if (QAction* danger = w->DangerMarksAction()) {
    danger->setChecked(race_ && race_->State().DangerOn);
    connect(danger, &QAction::triggered, this, &RaceWindowHost::SetDangerMarks);
  }
  if (QActionGroup* languages = w->LanguageActions()) {
    const QString chosen = preferences_ ? preferences_->Text(prefkeys::Language()) : QString();
    for (QAction* a : languages->actions()) a->setChecked(a->data().toString() == chosen);
    connect(languages, &QActionGroup::triggered, this,
            [this](QAction* a) { ChooseLanguage(a->data().toString()); });
  }
}

void RaceWindowHost::ChooseLanguage(const QString& language) {
  if (!preferences_ || preferences_->Text(prefkeys::Language()) == language) return;
  if (language.isEmpty())
    preferences_->Remove(prefkeys::Language());
  else
    preferences_->SetValue(prefkeys::Language(), language);
  preferences_->Sync();
  // The windows keep the language they were made in; the next start speaks the chosen one.
  messages_.Message(QCoreApplication::translate("RaceWindowHost", kLanguageNextStart).toStdString(),
                    Icon::Information, Buttons::Ok, std::string());
}

void RaceWindowHost::SetPreferences(Preferences* preferences) {
  preferences_ = preferences;
  ReadDangerOn();
}

void RaceWindowHost::ReadDangerOn() {
  if (race_ && preferences_) race_->State().DangerOn = preferences_->Bool(prefkeys::DangerMarks(), false);
}

void RaceWindowHost::SetDangerMarks(bool on) {
  if (window_) {
    if (QAction* danger = window_->DangerMarksAction()) danger->setChecked(on);
  }
  if (!race_) return;
  if (race_->State().DangerOn != on && preferences_) {
    preferences_->SetValue(prefkeys::DangerMarks(), on);
    preferences_->Sync();
  }
  race_->SetDangerOn(on);
}

// The zoom chosen last time, and every new choice remembered.
void RaceWindowHost::ApplyPreferences(frmMain* window) {
  if (!preferences_) return;
  BoardView* board = window->Board();
  if (preferences_->Bool(prefkeys::BoardFitWindow(), false))
    board->SetFitToWindow(true);
  else
    board->SetZoom(preferences_->Real(prefkeys::BoardZoom(), 1.0, BoardView::kZoomSteps.front(),
                                      BoardView::kZoomSteps.back()));
  board->SetColourBlind(preferences_->Bool(prefkeys::ColourBlindPalette(), false));
  connect(board, &BoardView::colourBlindChanged, this, [this](bool on) {
    if (!preferences_) return;
    preferences_->SetValue(prefkeys::ColourBlindPalette(), on);
    preferences_->Sync();
  });
  connect(board, &BoardView::zoomChanged, this, [this](double zoom, bool fit) {
    if (!preferences_) return;
    preferences_->SetValue(prefkeys::BoardFitWindow(), fit);
    if (!fit) preferences_->SetValue(prefkeys::BoardZoom(), zoom);
    preferences_->Sync();
  });
}

void RaceWindowHost::ShowWindow() {
  if (window_) window_->ShowRace();
}

void RaceWindowHost::CloseWindow() {
  if (window_) Dispose();
}

void RaceWindowHost::Dispose() {
  frmMain* w = window_;
  window_ = nullptr;
  // Nothing of the old window may reach the rules any more, not even a tick already queued.
  w->disconnect(this);
  w->Pause()->disconnect(this);
  w->TargTimer()->disconnect(this);
  think_.stop();
  // The call may come from inside the window's own key handler: it is deleted later.
  w->CloseByProgram();
  emit windowClosed();
}

TwipSize RaceWindowHost::OuterSize() {
  if (window_) return window_->MaximisedOuterSize();
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  const TwipScale scale(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
  const QSize px = screen->availableGeometry().size();
  return {static_cast<std::int32_t>(std::lround(scale.TwipsX(px.width()))),
          static_cast<std::int32_t>(std::lround(scale.TwipsY(px.height())))};
}

void RaceWindowHost::PlaceLabels() {
  if (window_) window_->PlaceLabels(OuterSize().height);
}

void RaceWindowHost::ShowOptions(bool visible) {
  if (options_) options_->ShowOptions(visible);
}

// ---------------------------------------------------------------- the picture

bool RaceWindowHost::ExportBoard(const QString& path, double zoom, QString& error) {
  if (!window_) return false;
  BoardView* board = window_->Board();
  return path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive) ? board->ExportSvg(path, zoom, error)
                                                                    : board->ExportPng(path, zoom, error);
}

std::uint32_t RaceWindowHost::MoveMark() { return window_ ? window_->Board()->MoveMark() : 0; }

bool RaceWindowHost::BackToMark(std::uint32_t mark) {
  return window_ && window_->Board()->BackToMark(mark);
}

void RaceWindowHost::ClearPicture() {
  if (!window_) return;
  window_->Board()->ClearPicture();
  // The picture is cleared for a new board: what "fit the window" fits.
  if (race_)
    window_->Board()->SetBoardTwips(std::int64_t{race_->State().MW} * kStep,
                                    std::int64_t{race_->State().MH} * kStep);
}

void RaceWindowHost::Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                          Ink ink) {
  if (window_) window_->Board()->Line(x1, y1, x2, y2, ink);
}

void RaceWindowHost::SetFillStyle(FillStyle style) {
  if (window_) window_->Board()->SetFillStyle(style);
}

void RaceWindowHost::SetFillColor(Ink ink) {
  if (window_) window_->Board()->SetFillColor(ink);
}

void RaceWindowHost::Circle(std::int64_t x, std::int64_t y, int radius, Ink outline,
                            CircleKind kind) {
  if (window_) window_->Board()->Circle(x, y, radius, outline, kind);
}

// ---------------------------------------------------------------- labels and caption

void RaceWindowHost::SetTurnLabel(const std::string& text) {
  if (window_) SetLabelText(window_->Lbl(), text);
}

void RaceWindowHost::ShowTurnLabel(bool visible) {
  if (window_) window_->Lbl()->setVisible(visible);
}

void RaceWindowHost::SetCommentary(const std::string& text) {
  if (window_) SetLabelText(window_->LblMes(), text);
}

void RaceWindowHost::SetSurvivors(const std::string& text) {
  if (window_) SetLabelText(window_->LblPovr(), text);
}

void RaceWindowHost::SetCaption(const std::string& text) {
  // Captions hold players' names, which may hold anything.
  if (window_) window_->setWindowTitle(ExactCaption(Text(text)));
}

// ---------------------------------------------------------------- timers

void RaceWindowHost::SetPauseTimer(bool running) {
  if (!window_) return;
  if (running)
    window_->Pause()->start();
  else
    window_->Pause()->stop();
}

void RaceWindowHost::SetBlinkTimer(bool running) {
  if (!window_) return;
  if (running)
    window_->TargTimer()->start();
  else
    window_->TargTimer()->stop();
}

void RaceWindowHost::SetThinkTimer(bool running) {
  if (running && window_)
    think_.start();
  else
    think_.stop();
}

// The computer's key shows by what it does on the board, as a person's key does.
void RaceWindowHost::ComputerKey(int, int) {}

// ---------------------------------------------------------------- overlays

void RaceWindowHost::ShowTarg(std::int64_t left, std::int64_t top) {
  if (window_) window_->Board()->ShowTarg(left, top);
}

void RaceWindowHost::HideTarg() {
  if (window_) window_->Board()->HideTarg();
}

void RaceWindowHost::ShowMark(std::int64_t x, std::int64_t y, MarkKind kind) {
  if (window_) window_->Board()->AddMark({x, y, kind});
}

void RaceWindowHost::ShowCursor(bool visible) {
  if (window_) window_->Board()->ShowCursor(visible);
}

void RaceWindowHost::MoveCursor(std::int32_t left, std::int32_t top) {
  if (window_) window_->Board()->MoveCursor(left, top);
}

void RaceWindowHost::ShowField(const FieldRect& field) {
  if (window_) window_->Board()->ShowField(field);
}

// ---------------------------------------------------------------- services

bool RaceWindowHost::PictureToClipboard(std::string& error) {
  if (!window_) {
    error = QCoreApplication::translate("RaceWindowHost", kNoRaceWindow).toStdString();
    return false;
  }
  return clipboard_.PutImage(window_->Board()->VisiblePicture(), error);
}

void RaceWindowHost::PlaySound(const std::string& file) { sound_.Play(file); }

double RaceWindowHost::Random() { return random_.Next(); }

// ---------------------------------------------------------------- what the window reports

void RaceWindowHost::OnKey(int code) {
  if (race_) race_->KeyPress(code);
}

// A click in manual placement moves the cursor to the node as the keys would, step rules and
// edge message included; a double click confirms the node as Enter does.
void RaceWindowHost::OnPlacementClick(std::int64_t x, std::int64_t y, bool twice) {
  if (!race_ || !window_) return;
  race_->PlaceAt(x, y, twice);
}

void RaceWindowHost::OnMenu(frmMain::MenuItem item) {
  switch (item) {
    case frmMain::MenuItem::Exit:
      if (race_) race_->MenuClose();
      break;
    case frmMain::MenuItem::Clear:
      if (race_) race_->ClearTraces();
      break;
    case frmMain::MenuItem::CopyToBuf:
      if (race_) race_->CopyToClipboard();
      break;
    case frmMain::MenuItem::Save:
      if (menu_) menu_->SaveRace();
      break;
    case frmMain::MenuItem::Load:
      if (menu_) menu_->LoadRace();
      break;
    case frmMain::MenuItem::Content:
      if (menu_) menu_->ShowHelp();
      break;
    case frmMain::MenuItem::About:
      if (menu_) menu_->ShowAbout();
      break;
  }
}

void RaceWindowHost::OnCloseBox() {
  const QPointer<frmMain> closing = window_;
  // The close box asks nothing: the closing sequence runs once, through the rules.
  if (race_) race_->EndRace();
  // A window the rules no longer count as open still goes.
  if (window_ && window_ == closing) Dispose();
}

}  // namespace shm
