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

  // The computer's level, 0 for a person; a network player is a person at a local race.
  int Level() const { return level_ == kNetwork ? 0 : level_; }
  // Out-of-range levels read as a person; kNetwork is the network player.
  void SetLevel(int level);
  // The choice as remembered: 0 to 3, or kNetwork.
  int Choice() const { return level_; }
  bool IsNetwork() const { return level_ == kNetwork; }
  // A player who joins over the network: chosen from the context menu or with the key 4 only,
  // so the click's designed round of four stays as it is.
  static constexpr int kNetwork = 4;

  // The words for a level ("Человек", "Компьютер, уровень 2", "Игрок по сети").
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
  // The context menu's choices, the current one checked.
  void FillMenu(QMenu& menu) const;

  int slot_;
  int level_ = 0;
};

}  // namespace shm
