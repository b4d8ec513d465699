#pragma once

#include <QString>
#include <QWidget>

class QMenu;

namespace shm {

// The small box beside a player's name in the options window: who plays that slot, a person
// (level 0) or the computer at level 1 to 3. A click or Space takes the next choice, Up and
// Down step through them, the digits 0 to 3 choose one, and the context menu lists all four.
// The face shows a little figure for a person and a screen with the level for the computer;
// the tooltip says it in words.
class WhoPlaysBox final : public QWidget {
  Q_OBJECT
 public:
  // `slot` is the player's number, 1 to 8, for the tooltip.
  WhoPlaysBox(int slot, QWidget* parent = nullptr);

  int Level() const { return level_; }
  // Out-of-range levels read as a person.
  void SetLevel(int level);

  // The words for a level ("Человек", "Компьютер, уровень 2").
  static QString LevelText(int level);

 signals:
  // The player changed the choice (not emitted by SetLevel).
  void levelChosen(int level);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void Choose(int level);
  void UpdateTexts();
  // The context menu's four choices, the current one checked.
  void FillMenu(QMenu& menu) const;

  int slot_;
  int level_ = 0;
};

}  // namespace shm
