#pragma once

#include <QMainWindow>
#include <QRect>
#include <QTimer>
#include <memory>

#include "engine/window_ops.h"
#include "windows/board_view.h"

class QActionGroup;
class QLabel;
class QMenu;
class QKeyEvent;
namespace Ui {
class frmMain;
}

namespace shm {

// The race window: board picture and overlays, three labels, two timers and the menu bar.
// It performs what it is told and reports keys, ticks, menu choices and its close box; the
// rules live elsewhere.
class frmMain final : public QMainWindow {
  Q_OBJECT
 public:
  enum class MenuItem { Save, Load, Exit, Clear, CopyToBuf, Content, About };
  Q_ENUM(MenuItem)

  explicit frmMain(QWidget* parent = nullptr);
  ~frmMain() override;

  BoardView* Board() const;
  QLabel* Lbl() const;
  QLabel* LblMes() const;
  QLabel* LblPovr() const;
  QTimer* Pause() { return &pause_; }
  QTimer* TargTimer() { return &targTimer_; }
  // «Сервис»: the checkable entry that marks the dangerous nodes of the target frame.
  QAction* DangerMarksAction() const { return dangerMarks_; }
  // «Сервис» → "Язык / Language": one checkable entry per language, the language's code in its
  // data ("ru", "en"; empty: the system's).
  QActionGroup* LanguageActions() const { return languages_; }
  // «Гонка»: take the last move back, and play it again.
  QAction* UndoAction() const { return undo_; }
  QAction* RedoAction() const { return redo_; }
  QAction* ReplayAction() const { return replay_; }
  QAction* ExportAction() const { return export_; }

  // Outer width and height of the window when maximised, in twips.
  TwipSize MaximisedOuterSize() const;
  // The restored size, in logical pixels.
  QSize RestoredSize() const { return restored_; }

  // Labels in twips: where they stand now.
  QRect LabelTwips(const QLabel* label) const;
  // Moves the labels to the bottom: lbl and lblPovr at outerHeight - 1000 twips, lblMes right
  // above lbl. They never leave the client area.
  void PlaceLabels(std::int32_t outerHeightTwips);

  // Shows the window maximised and in front.
  void ShowRace();
  // Closes the window for good without reporting the close box, and deletes it later.
  void CloseByProgram();

 signals:
  void keyCode(int code);
  void menuChosen(shm::frmMain::MenuItem item);
  void closeBoxPressed();
  // A click during manual placement on the node (x, y), in twips; twice: a double click.
  void placementClick(std::int64_t x, std::int64_t y, bool twice);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct LabelPlace {
    QLabel* label;
    QRect twips;
  };
  void ApplyLabelPlaces();
  void ApplyBorder();
  void LiftSizeLimits();
  void Restore();
  // Mouse steering: a click on a node of the target frame is that node's key.
  void OnBoardClick(QPointF twips, bool twice);
  // Shortcuts, and the menu entries beyond those of the form (frm_main_menus.cpp).
  void AddShortcuts();
  void LeaveMenuBarWithItsMenus();
  void AddServiceEntries();
  void AddLanguageEntries(QMenu* service);
  void AddUndoEntries();
  // Keys for the menus whatever the layout: F10, Alt with the physical key of a Cyrillic
  // mnemonic, Ctrl with the physical key of a Latin shortcut. True when the key was used.
  bool MenuKey(QWidget* target, const QKeyEvent& event);
  void ToggleFullScreen();
  void KeepRestoredSize();

  std::unique_ptr<Ui::frmMain> ui_;
  QTimer pause_;
  QTimer targTimer_;
  QTimer keepRestoredSize_;
  std::array<LabelPlace, 3> labels_{};
  bool labelsPlaced_ = false;
  bool closingByProgram_ = false;
  bool centred_ = false;
  QSize restored_;
  QAction* fullScreen_ = nullptr;
  QAction* dangerMarks_ = nullptr;
  QActionGroup* languages_ = nullptr;
  QAction* undo_ = nullptr;
  QAction* redo_ = nullptr;
  QAction* replay_ = nullptr;
  QAction* export_ = nullptr;
};

}  // namespace shm
