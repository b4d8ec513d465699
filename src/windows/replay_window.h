#pragma once

#include <QTimer>
#include <QWidget>
#include <cstddef>
#include <memory>

#include "engine/race.h"
#include "engine/window_ops.h"

class QLabel;
class QSlider;
class QComboBox;
class QToolButton;

namespace shm {

class BoardView;

// "Просмотр гонки": a saved race played from its start in a window of its own. The race is
// loaded into a race of the window's own (the game's race is not touched) and walked through
// its kept turns with the history's undo and redo, so the board and the labels are those of
// the moment. Keys: Space play/pause, Left/Right a step, Home/End the start/the end, +/- the
// speed.
class ReplayWindow final : public QWidget, private RaceWindowOps {
  Q_OBJECT
 public:
  explicit ReplayWindow(QWidget* parent = nullptr);
  ~ReplayWindow() override;

  // Loads the race file; false (with `error`) when it cannot be read or keeps no turns.
  bool Open(const QString& path, QString& error);

  std::size_t Turn() const;    // turns played so far
  std::size_t Turns() const;   // turns in the race
  bool Playing() const { return play_.isActive(); }
  int StepMs() const;          // the time between two turns while playing

  void GoTo(std::size_t turn);
  void StepForward();
  void StepBack();
  void ToStart() { GoTo(0); }
  void ToEnd() { GoTo(Turns()); }
  void SetPlaying(bool on);
  void Faster();
  void Slower();

  BoardView* Board() const { return board_; }
  QLabel* TurnLabel() const { return turnLabel_; }
  QLabel* Commentary() const { return commentary_; }
  QLabel* Survivors() const { return survivors_; }
  QSlider* Slider() const { return slider_; }

 signals:
  void moved(std::size_t turn);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The window operations of the loaded race: drawing to the board, texts to the labels;
  // no message box, no timer, no sound.
  Answer Message(const std::string& text, Icon icon, Buttons buttons,
                 const std::string& title) override;
  void SetBusy(bool) override {}
  void OpenWindow() override {}
  void ShowWindow() override {}
  void CloseWindow() override {}
  TwipSize OuterSize() override;
  void PlaceLabels() override {}
  void ShowOptions(bool) override {}
  void ClearPicture() override;
  void Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, Ink ink) override;
  void SetFillStyle(FillStyle style) override;
  void SetFillColor(Ink ink) override;
  void Circle(std::int64_t x, std::int64_t y, int radius, Ink outline, CircleKind kind) override;
  void SetTurnLabel(const std::string& text) override;
  void ShowTurnLabel(bool) override {}
  void SetCommentary(const std::string& text) override;
  void SetSurvivors(const std::string& text) override;
  void SetCaption(const std::string&) override {}
  void SetPauseTimer(bool) override {}
  void SetBlinkTimer(bool) override {}
  void SetThinkTimer(bool) override {}
  void ComputerKey(int, int) override {}
  void ShowTarg(std::int64_t, std::int64_t) override {}
  void HideTarg() override {}
  void ShowMark(std::int64_t, std::int64_t, MarkKind) override {}
  void ShowCursor(bool) override {}
  void MoveCursor(std::int32_t, std::int32_t) override {}
  void ShowField(const FieldRect& field) override;
  std::uint32_t MoveMark() override;
  bool BackToMark(std::uint32_t mark) override;
  bool PictureToClipboard(std::string&) override { return true; }
  void PlaySound(const std::string&) override {}
  double Random() override { return 0.0; }

  void Shown();  // slider, buttons and caption after a move

  RaceState state_;
  Race race_{state_, *this};
  BoardView* board_ = nullptr;
  QLabel* turnLabel_ = nullptr;
  QLabel* commentary_ = nullptr;
  QLabel* survivors_ = nullptr;
  QSlider* slider_ = nullptr;
  QComboBox* speed_ = nullptr;
  QToolButton* playButton_ = nullptr;
  QTimer play_;
  QString title_;
};

// A replay window for the race file at `path`, shown on its own and gone once closed; a file that
// cannot be shown is told through `boxes`, and nothing opens.
ReplayWindow* OpenReplay(const QString& path, MessageBoxes& boxes);

}  // namespace shm
