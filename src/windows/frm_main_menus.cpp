// The race window's shortcuts and menu entries beyond the form's menus, and the keys that
// reach the menus whatever keyboard layout is active.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <array>
#include <utility>

#include "frm_main.h"
#include "ui_frm_main.h"
#include "windows/race_input.h"
#include "windows/steering_keys.h"

namespace shm {

namespace {

constexpr char kFullScreen[] = QT_TRANSLATE_NOOP("frmMain", "Во весь экран");
constexpr char kZoomIn[] = QT_TRANSLATE_NOOP("frmMain", "Крупнее");
constexpr char kZoomOut[] = QT_TRANSLATE_NOOP("frmMain", "Мельче");
constexpr char kZoomReset[] = QT_TRANSLATE_NOOP("frmMain", "Обычный размер");
constexpr char kZoomFit[] = QT_TRANSLATE_NOOP("frmMain", "По размеру окна");
constexpr char kColourBlind[] = QT_TRANSLATE_NOOP("frmMain", "Палитра для дальтоников");
constexpr char kUndoMove[] = QT_TRANSLATE_NOOP("frmMain", "Отменить ход");
constexpr char kRedoMove[] = QT_TRANSLATE_NOOP("frmMain", "Вернуть ход");
constexpr char kReplay[] = QT_TRANSLATE_NOOP("frmMain", "Просмотр гонки...");
constexpr char kExportBoard[] = QT_TRANSLATE_NOOP("frmMain", "Сохранить поле как рисунок...");
constexpr char kDangerMarks[] = QT_TRANSLATE_NOOP("frmMain", "Отмечать опасные узлы");
constexpr char kSystemLanguage[] = QT_TRANSLATE_NOOP("frmMain", "Как в системе");
constexpr char kDangerMarksTip[] = QT_TRANSLATE_NOOP("frmMain", "Крестик: из узла уже не уйти от вылета с поля. Кружок: узел сшибает другого игрока.");

// The mnemonic letter of a menu text ("З&акрыть": а), lower case; a null character for none.
QChar Mnemonic(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text.at(i) != u'&') continue;
    if (text.at(i + 1) == u'&') {
      ++i;
      continue;
    }
    return text.at(i + 1).toLower();
  }
  return {};
}

// Is the widget one of this window's menus (a popup is a window of its own)?
bool MenuOf(const QWidget* window, const QWidget* widget) {
  if (!qobject_cast<const QMenu*>(widget)) return false;
  for (const QObject* o = widget; o; o = o->parent())
    if (o == window) return true;
  return false;
}

char LetterOf(int key) { return static_cast<char>('a' + (key - Qt::Key_A)); }

}  // namespace

void frmMain::AddShortcuts() {
  // The form's menu texts stay as they are; the menus show the shortcuts beside them.
  ui_->mnuItemSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  ui_->mnuItemLoad->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  ui_->mnuItemExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
  ui_->mnuItemContent->setShortcut(QKeySequence(Qt::Key_F1));
}

void frmMain::AddServiceEntries() {
  QMenu* service = ui_->mnuOptions;
  BoardView* board = ui_->board;
  service->addSeparator();
  const auto add = [&](const char* text, const char* name, QList<QKeySequence> keys) {
    QAction* a = service->addAction(QCoreApplication::translate("frmMain", text));
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcuts(keys);
    return a;
  };
  // Ctrl+= is Ctrl++ without Shift on many keyboards.
  QAction* in = add(kZoomIn, "mnuItemZoomIn",
                    {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  QAction* out = add(kZoomOut, "mnuItemZoomOut", {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
  QAction* reset = add(kZoomReset, "mnuItemZoomReset", {QKeySequence(Qt::CTRL | Qt::Key_0)});
  QAction* fit = add(kZoomFit, "mnuItemZoomFit", {});
  fit->setCheckable(true);
  connect(in, &QAction::triggered, board, &BoardView::ZoomIn);
  connect(out, &QAction::triggered, board, &BoardView::ZoomOut);
  connect(reset, &QAction::triggered, board, [board] { board->SetZoom(1.0); });
  connect(fit, &QAction::triggered, board, &BoardView::SetFitToWindow);
  connect(board, &BoardView::zoomChanged, fit, [fit](double, bool fitted) { fit->setChecked(fitted); });
  service->addSeparator();
  fullScreen_ = service->addAction(QCoreApplication::translate("frmMain", kFullScreen));
  fullScreen_->setObjectName(QStringLiteral("mnuItemFullScreen"));
  fullScreen_->setCheckable(true);
  fullScreen_->setShortcut(QKeySequence(Qt::Key_F11));
  connect(fullScreen_, &QAction::triggered, this, &frmMain::ToggleFullScreen);
  QAction* palette = add(kColourBlind, "mnuItemColourBlind", {});
  palette->setCheckable(true);
  connect(palette, &QAction::triggered, board, &BoardView::SetColourBlind);
  connect(board, &BoardView::colourBlindChanged, palette, &QAction::setChecked);
  // What it does is the host's: the rules compute the marks.
  dangerMarks_ = add(kDangerMarks, "mnuItemDangerMarks", {});
  dangerMarks_->setCheckable(true);
  dangerMarks_->setToolTip(QCoreApplication::translate("frmMain", kDangerMarksTip));
  dangerMarks_->setStatusTip(QCoreApplication::translate("frmMain", kDangerMarksTip));
  AddLanguageEntries(service);
}

void frmMain::AddLanguageEntries(QMenu* service) {
  // The menu reads the same in every language, and each language is named in itself, so that
  // whoever reads one of them finds their own.
  QMenu* menu = service->addMenu(QStringLiteral("Язык / Language"));
  menu->menuAction()->setObjectName(QStringLiteral("mnuLanguage"));
  languages_ = new QActionGroup(menu);
  const std::array<std::pair<QString, QString>, 3> entries = {{
      {QString(), QCoreApplication::translate("frmMain", kSystemLanguage)},
      {QStringLiteral("ru"), QStringLiteral("Русский")},
      {QStringLiteral("en"), QStringLiteral("English")},
  }};
  for (const auto& [code, name] : entries) {
    QAction* a = menu->addAction(name);
    a->setObjectName(QStringLiteral("mnuLanguage_") + (code.isEmpty() ? QStringLiteral("system") : code));
    a->setData(code);
    a->setCheckable(true);
    languages_->addAction(a);
  }
}

void frmMain::AddUndoEntries() {
  QMenu* game = ui_->mnuFile;
  QAction* exit = ui_->mnuItemExit;
  undo_ = new QAction(QCoreApplication::translate("frmMain", kUndoMove), this);
  undo_->setObjectName(QStringLiteral("mnuItemUndo"));
  undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  redo_ = new QAction(QCoreApplication::translate("frmMain", kRedoMove), this);
  redo_->setObjectName(QStringLiteral("mnuItemRedo"));
  redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  replay_ = new QAction(QCoreApplication::translate("frmMain", kReplay), this);
  replay_->setObjectName(QStringLiteral("mnuItemReplay"));
  game->insertAction(exit, undo_);
  game->insertAction(exit, redo_);
  game->insertAction(exit, replay_);
  game->insertSeparator(exit);
  export_ = ui_->mnuOptions->addAction(QCoreApplication::translate("frmMain", kExportBoard));
  export_->setObjectName(QStringLiteral("mnuItemExportBoard"));
}

// A menu of the bar that closes without another opening in its place (Esc, a click elsewhere)
// ends the bar's own navigation too, which would otherwise keep the arrows until a click: the
// steering keys, arrows included, are the race's again at once.
void frmMain::LeaveMenuBarWithItsMenus() {
  for (QAction* entry : menuBar()->actions()) {
    QMenu* menu = entry->menu();
    if (menu == nullptr) continue;
    connect(menu, &QMenu::aboutToHide, this, [this] {
      // Queued: moving to the next menu with an arrow hides this one before it shows that.
      QTimer::singleShot(0, this, [this] {
        QMenuBar* bar = menuBar();
        if (closingByProgram_ || QApplication::activePopupWidget() != nullptr ||
            bar->activeAction() == nullptr)
          return;
        bar->setActiveAction(nullptr);
        if (bar->hasFocus()) bar->clearFocus();
      });
    });
  }
}

void frmMain::ToggleFullScreen() {
  if (isFullScreen())
    showMaximized();  // a race window opens maximised
  else
    showFullScreen();
  fullScreen_->setChecked(isFullScreen() || windowState().testFlag(Qt::WindowFullScreen));
}

bool frmMain::MenuKey(QWidget* target, const QKeyEvent& event) {
  const bool ours = target->window() == this;
  const bool inMenu = MenuOf(this, target);
  if (!ours && !inMenu) return false;
  // While a menu of the bar is highlighted the bar keeps its own keys.
  if (const auto* bar = qobject_cast<QMenuBar*>(target);
      bar && bar->activeAction() && event.key() != Qt::Key_F10)
    return false;
  const Qt::KeyboardModifiers mods =
      event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                           Qt::MetaModifier);
  const ScanCodes set = PlatformScanCodes();
  const quint32 physical =
      set == ScanCodes::Mac ? event.nativeVirtualKey() : event.nativeScanCode();
  const char latin = physical != 0 ? LatinLetter(set, physical) : 0;
  const bool latinKey = event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z;

  // F10 opens the first menu, as it does on other desktops.
  if (ours && event.key() == Qt::Key_F10 && mods == Qt::NoModifier) {
    const QList<QAction*> menus = menuBar()->actions();
    if (menus.isEmpty()) return false;
    menuBar()->setFocus(Qt::MenuBarFocusReason);
    menuBar()->setActiveAction(menus.first());
    return true;
  }

  // Alt with the key that carries a menu's Cyrillic mnemonic in the Russian layout, while a
  // Latin layout is active.
  if (ours && mods == Qt::AltModifier && latinKey) {
    const char16_t cyrillic = RussianLetter(latin ? latin : LetterOf(event.key()));
    for (QAction* menu : menuBar()->actions()) {
      if (menu->menu() && Mnemonic(menu->text()) == QChar(cyrillic)) {
        menuBar()->setActiveAction(menu);
        return true;
      }
    }
    return false;
  }

  // Inside an open menu, a letter key chooses the entry with that mnemonic by position.
  if (inMenu && mods == Qt::NoModifier && latinKey) {
    auto* menu = static_cast<QMenu*>(target);
    const char16_t cyrillic = RussianLetter(latin ? latin : LetterOf(event.key()));
    for (QAction* a : menu->actions()) {
      if (a->isSeparator() || !a->isEnabled() || Mnemonic(a->text()) != QChar(cyrillic)) continue;
      menu->setActiveAction(a);
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(menu, &enter);
      return true;
    }
    return false;
  }

  // Ctrl with a key that prints no Latin letter in the active layout: the shortcut of the
  // letter the key carries in the US layout (Ctrl+Ы is Ctrl+S).
  if (ours && (mods & Qt::ControlModifier) && !latinKey && latin != 0) {
    const QKeySequence wanted(
        QKeyCombination(mods, static_cast<Qt::Key>(Qt::Key_A + (latin - 'a'))));
    for (QAction* a : findChildren<QAction*>()) {
      if (a->isEnabled() && a->shortcuts().contains(wanted)) {
        a->trigger();
        return true;
      }
    }
  }
  return false;
}

}  // namespace shm
