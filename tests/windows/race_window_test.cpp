// The race window played through real widgets: key events, timers, menus and the close box,
// with message answers and random draws from a script.

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>
#include <optional>

#include "engine/race.h"
#include "players/computer_players.h"
#include "engine/texts.h"
#include "platform/clipboard.h"
#include "scripted_services.h"
#include "windows/colour_blind_palette.h"
#include "windows/race_input.h"
#include "windows/race_window_host.h"

using namespace shm;

namespace {

QString Q(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

constexpr QRgb kGrey = 0xFF808080;       // grid, palette 8
constexpr QRgb kBlue = 0xFF000080;       // player 1, palette 1
constexpr QRgb kGreen = 0xFF008000;      // player 2, palette 2
constexpr QRgb kWhite = 0xFFFFFFFF;      // palette 15
constexpr QRgb kRim = 0xFF800000;        // blink rim, palette 4
constexpr QRgb kBackground = 0xFFE0E0E0;
constexpr QRgb kFieldBlue = 0xFF0000FF;
constexpr QRgb kCursorRed = 0xFFFF0000;

// A game: the rules, the real race window and scripted services.
struct Game {
  test::ScriptedMessages messages;
  test::RecordingClipboard clipboard;
  test::RecordingSound sound;
  test::ScriptedRandom random;
  test::RecordingOptions options;
  test::RecordingMenu menu;
  RaceState state;
  players::ComputerPlayers computer;
  RaceWindowHost host;
  Race race{state, host};

  explicit Game(Clipboard* systemClipboard = nullptr)
      : host(messages, systemClipboard ? *systemClipboard : clipboard, sound, random) {
    state.GamerCount = 2;
    race.SetAdvisor(&computer);
    host.SetRace(&race);
    host.SetOptionsWindow(&options);
    host.SetMenuActions(&menu);
  }

  frmMain* Window() const { return host.Window(); }
  BoardView* Board() const { return host.Window()->Board(); }
  QImage Picture() const { return Board()->Picture().convertToFormat(QImage::Format_RGB32); }
  QImage Composed() const { return Board()->Composed().convertToFormat(QImage::Format_RGB32); }

  // Puts players where a loaded race would have them and starts the display again.
  void Place(int i, std::int32_t x, std::int32_t y, std::int32_t vx = 0, std::int32_t vy = 0) {
    Gamer& g = state.Gamers[static_cast<std::size_t>(i)];
    g.CX = x;
    g.CY = y;
    g.CVX = vx;
    g.CVY = vy;
  }
};

const std::array<std::string, 8> kNames = {"Зяблик", "Пончик", "Третий", "Четвёртый",
                                           "Пятый",  "Шестой", "Седьмой", "Восьмой"};

NewRaceSettings Settings(int count = 2) {
  NewRaceSettings s;
  s.gamerCount = count;
  for (std::size_t i = 0; i < kNames.size(); ++i) s.names[i] = kNames[i];
  s.magnitOn = false;
  return s;
}

// Fires a running timer once, as its interval would.
bool Fire(QTimer* timer) {
  return timer->isActive() && QMetaObject::invokeMethod(timer, "timeout");
}

void Trigger(frmMain* window, const char* action) {
  auto* a = window->findChild<QAction*>(QString::fromLatin1(action));
  QVERIFY2(a != nullptr, action);
  a->trigger();
}

void DeleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000; }

bool Reddish(QRgb p) { return qRed(p) == 255 && qGreen(p) < 0xA0 && qBlue(p) < 0xA0; }

int CountIn(const QImage& image, QRect area, const std::function<bool(QRgb)>& match) {
  int n = 0;
  area &= image.rect();
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (match(At(image, x, y))) ++n;
  return n;
}

bool Contains(const QImage& image, QRect area, QRgb colour) {
  return CountIn(image, area, [colour](QRgb p) { return p == colour; }) > 0;
}

// Collects the regions a widget is asked to paint.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
  QRegion painted;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
};

void Settle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

}  // namespace

class RaceWindowTest : public QObject {
  Q_OBJECT

 private:
  // Twips to pixels of the picture.
  static int Px(const Game& g, double twips) {
    return static_cast<int>(std::lround(g.Board()->Scale().X(twips)));
  }
  static int Py(const Game& g, double twips) {
    return static_cast<int>(std::lround(g.Board()->Scale().Y(twips)));
  }

 private slots:
  void initTestCase();
  void cleanup() { DeleteClosedWindows(); }

  void windowAsCreated_data();
  void windowAsCreated();
  void menuBar_data();
  void menuBar();
  void keyCodes_data();
  void keyCodes();
  void letterBlock_data();
  void letterBlock();
  void steeringKeysInStates_data();
  void steeringKeysInStates();
  void shortcuts_data();
  void shortcuts();
  void menusByLatinKeys_data();
  void menusByLatinKeys();
  void menuEntryByLatinKey_data();
  void menuEntryByLatinKey();
  void zoomReplaysTheOperations();
  void zoomedWindow();
  void zoomSteps();
  void fitTheWindow();
  void zoomRemembered();
  void colourBlindBoard();
  void clickOnNode_data();
  void clickOnNode();
  void placementByMouse();
  void raceToWinner();
  void keyRepaintsWhatItChanged_data();
  void keyRepaintsWhatItChanged();
  void pictureAfterMove_data();
  void pictureAfterMove();
  void gridLines_data();
  void gridLines();
  void blinkAlternates_data();
  void blinkAlternates();
  void turnChangeUnlocksAfterPause();
  void crushUpdatesCaptionFirst();
  void closeQuestions_data();
  void closeQuestions();
  void escAsksAfterMenus_data();
  void escAsksAfterMenus();
  void steeringKeysSteerAfterMenus_data();
  void steeringKeysSteerAfterMenus();
  void clipboardHoldsPictureOnly();
  void clipboardFailure_data();
  void clipboardFailure();
  void clearTraces();
  void targetFrameNotClipped_data();
  void targetFrameNotClipped();
  void fieldLooks_data();
  void fieldLooks();
  void manualPlacementByKeys();
  void captionsShowNamesExactly_data();
  void captionsShowNamesExactly();
  void closeBoxRunsClosingOnce();
  void labelsAtBottom();
  void outerSizeIsMaximised();
  void maximisedAgainAfterRestore();
  void menuActionsReachTheirWindows_data();
  void menuActionsReachTheirWindows();
  void screenshot();
};

void RaceWindowTest::initTestCase() {
  QVERIFY(QGuiApplication::primaryScreen() != nullptr);
}

// ---------------------------------------------------------------- the window as created

void RaceWindowTest::windowAsCreated_data() {
  QTest::addColumn<bool>("afterARace");
  QTest::newRow("first opening") << false;
  QTest::newRow("opened again after a race") << true;
}

void RaceWindowTest::windowAsCreated() {
  QFETCH(bool, afterARace);
  Game game;
  QPointer<frmMain> previous;
  if (afterARace) {
    NewRaceSettings s = Settings();
    s.magnitOn = true;
    game.state.BigMagnit = true;
    game.state.HatchMagnit = true;
    QVERIFY(game.race.NewRace(s).started);
    QTest::keyClick(game.Window(), Qt::Key_3);
    previous = game.Window();
    game.race.EndRace();
    QVERIFY(game.Window() == nullptr);
    DeleteClosedWindows();
    QVERIFY(previous.isNull());
  }
  game.race.OpenWindowIfClosed();
  frmMain* w = game.Window();
  QVERIFY(w != nullptr);

  QVERIFY(!w->isVisible());
  QCOMPARE(w->windowTitle(), QStringLiteral("Quorvane Шмякалки 2000"));
  QCOMPARE(w->Lbl()->text(), QString());
  QCOMPARE(w->LblMes()->text(), QStringLiteral("Инициализация..."));
  QCOMPARE(w->LblPovr()->text(), QString());

  QCOMPARE(w->LabelTwips(w->Lbl()), QRect(120, 5880, 4815, 255));
  QCOMPARE(w->LabelTwips(w->LblMes()), QRect(120, 5640, 4815, 255));
  QCOMPARE(w->LabelTwips(w->LblPovr()), QRect(5040, 5880, 6375, 255));
  for (QLabel* label : {w->Lbl(), w->LblMes(), w->LblPovr()}) {
    QVERIFY(label->font().bold());
    QCOMPARE(label->font().pointSizeF(), 8.25);
  }

  QVERIFY(!w->Pause()->isActive());
  QCOMPARE(w->Pause()->interval(), 1000);
  QVERIFY(!w->TargTimer()->isActive());
  QCOMPARE(w->TargTimer()->interval(), 400);

  BoardView* b = w->Board();
  QVERIFY(!b->TargVisible());
  QCOMPARE(b->Targ()[0].x1, 600);
  QCOMPARE(b->Targ()[3].y2, 600);
  QVERIFY(!b->CursorVisible());
  QCOMPARE(b->CursorCorner(), QPoint(-150, -150));
  QVERIFY(!b->Field().visible);
  QCOMPARE(b->Field().width, 1200);
  QCOMPARE(b->Field().height, 2400);
  QCOMPARE(b->Field().hatch, Hatch::Frame);
  const QImage picture = b->Picture();
  QCOMPARE(CountIn(picture, picture.rect(), [](QRgb p) { return p != kBackground; }), 0);

  // A fixed border: the restored window takes its designed size and cannot be dragged smaller;
  // no maximum pins it, for window managers offer maximise only to a window that may grow.
  const QSize restored(static_cast<int>(std::lround(b->Scale().X(8760))),
                       static_cast<int>(std::lround(b->Scale().Y(6135))));
  QCOMPARE(w->RestoredSize(), restored);
  QCOMPARE(w->minimumSize(), restored);
  QCOMPARE(w->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

void RaceWindowTest::menuBar_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QStringList>("items");  // an empty entry is a separator
  QTest::addColumn<QStringList>("shortcuts");
  QTest::newRow("race") << 0 << QStringLiteral("&Гонка")
                        << QStringList{QStringLiteral("Сохранить гонку..."),
                                       QStringLiteral("Загрузить гонку..."), QString(),
                                       QStringLiteral("З&акрыть")}
                        << QStringList{QStringLiteral("Ctrl+S"), QStringLiteral("Ctrl+O"),
                                       QString(), QStringLiteral("Ctrl+W")};
  QTest::newRow("service") << 1 << QStringLiteral("&Сервис")
                           << QStringList{QStringLiteral("Очистить следы"),
                                          QStringLiteral("Скопировать поле в буффер"), QString(),
                                          QStringLiteral("Крупнее"), QStringLiteral("Мельче"),
                                          QStringLiteral("Обычный размер"),
                                          QStringLiteral("По размеру окна"), QString(),
                                          QStringLiteral("Во весь экран"),
                                          QStringLiteral("Палитра для дальтоников"),
                                          QStringLiteral("Отмечать опасные узлы")}
                           << QStringList{QString(), QString(), QString(),
                                          QStringLiteral("Ctrl++"), QStringLiteral("Ctrl+-"),
                                          QStringLiteral("Ctrl+0"), QString(), QString(),
                                          QStringLiteral("F11"), QString(), QString()};
  QTest::newRow("help") << 2 << QStringLiteral("&Помощь")
                        << QStringList{QStringLiteral("&Содержание"), QString(),
                                       QStringLiteral("О программе...")}
                        << QStringList{QStringLiteral("F1"), QString(), QString()};
}

// The designed entries keep their texts; shortcuts stand beside them.
void RaceWindowTest::menuBar() {
  QFETCH(int, index);
  QFETCH(QString, title);
  QFETCH(QStringList, items);
  QFETCH(QStringList, shortcuts);
  frmMain w;
  const QList<QAction*> menus = w.menuBar()->actions();
  QCOMPARE(menus.size(), 3);
  QMenu* menu = menus.at(index)->menu();
  QVERIFY(menu != nullptr);
  QCOMPARE(menu->title(), title);
  QStringList seen;
  QStringList keys;
  for (QAction* a : menu->actions()) {
    seen << (a->isSeparator() ? QString() : a->text());
    keys << a->shortcut().toString(QKeySequence::PortableText);
  }
  QCOMPARE(seen, items);
  QCOMPARE(keys, shortcuts);
}

// ---------------------------------------------------------------- keys

void RaceWindowTest::keyCodes_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<bool>("toLabel");
  QTest::addColumn<int>("code");  // -1: the key is not handed on
  const int kp = Qt::KeypadModifier;
  QTest::newRow("main keyboard 1") << int(Qt::Key_1) << 0 << false << 49;
  QTest::newRow("main keyboard 9") << int(Qt::Key_9) << 0 << false << 57;
  QTest::newRow("keypad 5, NumLock on") << int(Qt::Key_5) << kp << false << 53;
  QTest::newRow("keypad 3, NumLock on") << int(Qt::Key_3) << kp << false << 51;
  // With NumLock off the keypad's keys give the digits printed on them.
  QTest::newRow("keypad 1, NumLock off (End)") << int(Qt::Key_End) << kp << false << 49;
  QTest::newRow("keypad 2, NumLock off (Down)") << int(Qt::Key_Down) << kp << false << 50;
  QTest::newRow("keypad 3, NumLock off (PgDn)") << int(Qt::Key_PageDown) << kp << false << 51;
  QTest::newRow("keypad 4, NumLock off (Left)") << int(Qt::Key_Left) << kp << false << 52;
  QTest::newRow("keypad 5, NumLock off (Clear)") << int(Qt::Key_Clear) << kp << false << 53;
  QTest::newRow("keypad 6, NumLock off (Right)") << int(Qt::Key_Right) << kp << false << 54;
  QTest::newRow("keypad 7, NumLock off (Home)") << int(Qt::Key_Home) << kp << false << 55;
  QTest::newRow("keypad 8, NumLock off (Up)") << int(Qt::Key_Up) << kp << false << 56;
  QTest::newRow("keypad 9, NumLock off (PgUp)") << int(Qt::Key_PageUp) << kp << false << 57;
  // The arrow keys steer; Home, End and the page keys of the main block do not.
  QTest::newRow("arrow up") << int(Qt::Key_Up) << 0 << false << 56;
  QTest::newRow("arrow down") << int(Qt::Key_Down) << 0 << false << 50;
  QTest::newRow("arrow left") << int(Qt::Key_Left) << 0 << false << 52;
  QTest::newRow("arrow right") << int(Qt::Key_Right) << 0 << false << 54;
  QTest::newRow("Home of the main block") << int(Qt::Key_Home) << 0 << false << -1;
  QTest::newRow("PgDn of the main block") << int(Qt::Key_PageDown) << 0 << false << -1;
  QTest::newRow("ctrl+arrow") << int(Qt::Key_Up) << int(Qt::ControlModifier) << false << -1;
  QTest::newRow("space") << int(Qt::Key_Space) << 0 << false << 32;
  QTest::newRow("enter") << int(Qt::Key_Return) << 0 << false << 13;
  QTest::newRow("keypad enter") << int(Qt::Key_Enter) << kp << false << 13;
  QTest::newRow("esc") << int(Qt::Key_Escape) << 0 << false << 27;
  QTest::newRow("digit 0") << int(Qt::Key_0) << 0 << false << -1;
  QTest::newRow("letter") << int(Qt::Key_A) << 0 << false << -1;
  QTest::newRow("ctrl+5") << int(Qt::Key_5) << int(Qt::ControlModifier) << false << -1;
  QTest::newRow("alt+5") << int(Qt::Key_5) << int(Qt::AltModifier) << false << -1;
  QTest::newRow("digit while a label has the key") << int(Qt::Key_7) << 0 << true << 55;
  QTest::newRow("esc while a label has the key") << int(Qt::Key_Escape) << 0 << true << 27;
}

void RaceWindowTest::keyCodes() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(bool, toLabel);
  QFETCH(int, code);
  frmMain w;
  QSignalSpy spy(&w, &frmMain::keyCode);
  QWidget* target = toLabel ? static_cast<QWidget*>(w.LblPovr()) : static_cast<QWidget*>(&w);
  QTest::keyClick(target, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
  if (code < 0) {
    QCOMPARE(spy.count(), 0);
  } else {
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), code);
  }
}

// The physical letter keys by their X key codes, and what three layouts print on them.
struct LetterKey {
  const char* name;
  quint32 scan;
  Qt::Key key;
  const char16_t* text;
  int code;
};

void SendKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods, quint32 scan,
             const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, mods, scan, 0, 0, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, scan, 0, 0, text);
  QApplication::sendEvent(target, &release);
}

void RaceWindowTest::letterBlock_data() {
  QTest::addColumn<uint>("scan");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<int>("code");
  const std::array<LetterKey, 15> rows = {{
      {"Q on QWERTY", 24, Qt::Key_Q, u"q", 55},
      {"W on QWERTY", 25, Qt::Key_W, u"w", 56},
      {"E on QWERTY", 26, Qt::Key_E, u"e", 57},
      {"A on QWERTY", 38, Qt::Key_A, u"a", 52},
      {"S on QWERTY", 39, Qt::Key_S, u"s", 53},
      {"D on QWERTY", 40, Qt::Key_D, u"d", 54},
      {"Z on QWERTY", 52, Qt::Key_Z, u"z", 49},
      {"X on QWERTY", 53, Qt::Key_X, u"x", 50},
      {"C on QWERTY", 54, Qt::Key_C, u"c", 51},
      {"the Q key on AZERTY prints A", 24, Qt::Key_A, u"a", 55},
      {"the A key on AZERTY prints Q", 38, Qt::Key_Q, u"q", 52},
      {"the W key on the Russian layout prints Ц", 25, static_cast<Qt::Key>(0x0426), u"ц", 56},
      {"the C key on the Russian layout prints С", 54, static_cast<Qt::Key>(0x0421), u"с", 51},
      {"R is outside the block", 27, Qt::Key_R, u"r", -1},
      {"F is outside the block", 41, Qt::Key_F, u"f", -1},
  }};
  for (const LetterKey& k : rows)
    QTest::newRow(k.name) << uint(k.scan) << int(k.key) << QString::fromUtf16(k.text) << 0
                          << k.code;
  QTest::newRow("shift+Q still steers") << 24u << int(Qt::Key_Q) << QStringLiteral("Q")
                                        << int(Qt::ShiftModifier) << 55;
  QTest::newRow("ctrl+S is no key of the race") << 39u << int(Qt::Key_S) << QString()
                                                << int(Qt::ControlModifier) << -1;
  QTest::newRow("alt+W is no key of the race") << 25u << int(Qt::Key_W) << QString()
                                               << int(Qt::AltModifier) << -1;
  QTest::newRow("a key made up without a scan code") << 0u << int(Qt::Key_S) << QStringLiteral("s")
                                                     << 0 << -1;
  // The digit row by its place: AZERTY prints & é " ' ( - è _ ç on it without Shift.
  QTest::newRow("the 1 key on AZERTY prints &") << 10u << int(Qt::Key_Ampersand)
                                                << QStringLiteral("&") << 0 << 49;
  QTest::newRow("the 2 key on AZERTY prints é") << 11u << int(Qt::Key_Eacute)
                                                << QStringLiteral("é") << 0 << 50;
  QTest::newRow("the 9 key on AZERTY prints ç") << 18u << int(Qt::Key_Ccedilla)
                                                << QStringLiteral("ç") << 0 << 57;
  QTest::newRow("shift+1 on QWERTY prints !") << 10u << int(Qt::Key_Exclam) << QStringLiteral("!")
                                              << int(Qt::ShiftModifier) << 49;
  QTest::newRow("the 0 key is no key of the race") << 19u << int(Qt::Key_Agrave)
                                                   << QStringLiteral("à") << 0 << -1;
  QTest::newRow("ctrl+1 is no key of the race") << 10u << int(Qt::Key_1) << QString()
                                                << int(Qt::ControlModifier) << -1;
}

void RaceWindowTest::letterBlock() {
  QFETCH(uint, scan);
  QFETCH(int, key);
  QFETCH(QString, text);
  QFETCH(int, modifiers);
  QFETCH(int, code);
  QCOMPARE(PlatformScanCodes(), ScanCodes::X11);  // the offscreen platform on Linux
  frmMain w;
  QSignalSpy spy(&w, &frmMain::keyCode);
  SendKey(&w, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers), scan, text);
  if (code < 0) {
    QCOMPARE(spy.count(), 0);
  } else {
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), code);
  }
}

// The new keys act as the digits they stand for, in each state of the race window.
void RaceWindowTest::steeringKeysInStates_data() {
  QTest::addColumn<QString>("state");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<uint>("scan");
  QTest::addColumn<int>("h");  // the unit vector of the digit it stands for
  QTest::addColumn<int>("v");
  struct Key {
    const char* name;
    Qt::Key key;
    int modifiers;
    quint32 scan;
    int h;
    int v;
  };
  const int kp = Qt::KeypadModifier;
  const std::array<Key, 7> keys = {{
      {"keypad End, NumLock off", Qt::Key_End, kp, 0, -1, -1},
      {"keypad PgUp, NumLock off", Qt::Key_PageUp, kp, 0, 1, 1},
      {"keypad Clear, NumLock off", Qt::Key_Clear, kp, 0, 0, 0},
      {"arrow right", Qt::Key_Right, 0, 0, 1, 0},
      {"arrow down", Qt::Key_Down, 0, 0, 0, -1},
      {"letter E", Qt::Key_E, 0, 26, 1, 1},
      {"letter Z", Qt::Key_Z, 0, 52, -1, -1},
  }};
  for (const char* state : {"racing", "placing", "locked"})
    for (const Key& k : keys)
      QTest::addRow("%s, %s", state, k.name)
          << QString::fromLatin1(state) << int(k.key) << k.modifiers << uint(k.scan) << k.h
          << k.v;
}

void RaceWindowTest::steeringKeysInStates() {
  QFETCH(QString, state);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(uint, scan);
  QFETCH(int, h);
  QFETCH(int, v);
  Game game;
  NewRaceSettings s = Settings();
  s.manual = state == QLatin1String("placing");
  QVERIFY(game.race.NewRace(s).started);
  frmMain* w = game.Window();
  const auto press = [&] {
    const QString text = QString(QChar(static_cast<char16_t>(u'a' + (scan % 26))));
    SendKey(w, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers), scan,
            scan ? text : QString());
  };

  if (state == QLatin1String("placing")) {
    // The cursor away from the edges first: three steps down and right.
    for (int i = 0; i < 3; ++i) QTest::keyClick(w, Qt::Key_3);
    const QPoint corner = game.Board()->CursorCorner();
    QCOMPARE(corner, QPoint(750, 750));
    game.messages.shown.clear();
    press();
    QCOMPARE(game.Board()->CursorCorner(), corner + QPoint(300 * h, -300 * v));
    QVERIFY(game.messages.shown.empty());
    QVERIFY(!game.state.Placed);
    return;
  }

  game.Place(1, 3000, 3000);
  game.race.FLoad();
  if (state == QLatin1String("locked")) {
    QTest::keyClick(w, Qt::Key_5);  // player 1 moves; the turn changes
    QVERIFY(game.state.Locked);
    const Gamer before = game.state.Gamers[2];
    press();
    QCOMPARE(game.state.Curg, 2);
    QCOMPARE(game.state.Gamers[2].CX, before.CX);
    QCOMPARE(game.state.Gamers[2].CY, before.CY);
    QVERIFY(w->Pause()->isActive());
    return;
  }
  press();
  QCOMPARE(game.state.Gamers[1].CX, 3000 + 300 * h);
  QCOMPARE(game.state.Gamers[1].CY, 3000 - 300 * v);
  QCOMPARE(game.state.Curg, 2);
  QVERIFY(game.state.Locked);
}

// ---------------------------------------------------------------- shortcuts and menus

void RaceWindowTest::shortcuts_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<uint>("scan");  // 0: a key of a Latin layout, through Qt's shortcuts
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("effect");
  const int ctrl = Qt::ControlModifier;
  QTest::newRow("Ctrl+S") << int(Qt::Key_S) << ctrl << 0u << QString() << QStringLiteral("save");
  QTest::newRow("Ctrl+O") << int(Qt::Key_O) << ctrl << 0u << QString() << QStringLiteral("load");
  QTest::newRow("Ctrl+W") << int(Qt::Key_W) << ctrl << 0u << QString() << QStringLiteral("close");
  QTest::newRow("F1") << int(Qt::Key_F1) << 0 << 0u << QString() << QStringLiteral("help");
  QTest::newRow("F11") << int(Qt::Key_F11) << 0 << 0u << QString()
                       << QStringLiteral("full screen");
  QTest::newRow("Ctrl++") << int(Qt::Key_Plus) << ctrl << 0u << QString()
                          << QStringLiteral("zoom 1.25");
  QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << ctrl << 0u << QString()
                          << QStringLiteral("zoom 1.25");
  QTest::newRow("Ctrl+-") << int(Qt::Key_Minus) << ctrl << 0u << QString()
                          << QStringLiteral("zoom 0.75");
  // The Russian layout: the keys of S, O and W print Ы, Щ and Ц.
  QTest::newRow("Ctrl+Ы on the key of S") << 0x042B << ctrl << 39u << QString()
                                          << QStringLiteral("save");
  QTest::newRow("Ctrl+Щ on the key of O") << 0x0429 << ctrl << 32u << QString()
                                          << QStringLiteral("load");
  QTest::newRow("Ctrl+Ц on the key of W") << 0x0426 << ctrl << 25u << QString()
                                          << QStringLiteral("close");
  QTest::newRow("Ctrl+Ф on the key of A: no shortcut") << 0x0424 << ctrl << 38u << QString()
                                                       << QStringLiteral("nothing");
}

void RaceWindowTest::shortcuts() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(uint, scan);
  QFETCH(QString, text);
  QFETCH(QString, effect);
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  frmMain* w = game.Window();
  QVERIFY(QTest::qWaitForWindowActive(w));
  const bool wasFull = w->isFullScreen();
  if (scan == 0)
    QTest::keyClick(w, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
  else
    SendKey(w, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers), scan, text);

  std::vector<std::string> calls;
  if (effect == QLatin1String("save") || effect == QLatin1String("load") ||
      effect == QLatin1String("help"))
    calls.push_back(effect.toStdString());
  QCOMPARE(game.menu.calls, calls);
  const bool asked = effect == QLatin1String("close");
  QCOMPARE(game.messages.Count(std::string(texts::kExitQuestion)), asked ? 1 : 0);
  QCOMPARE(w->isFullScreen() != wasFull, effect == QLatin1String("full screen"));
  const double zoom = effect.startsWith(QLatin1String("zoom ")) ? effect.mid(5).toDouble() : 1.0;
  QCOMPARE(game.Board()->Zoom(), zoom);
  // No shortcut moves a player.
  QCOMPARE(game.state.Gamers[1].CX, 0);
  QCOMPARE(game.state.Curg, 1);
}

void RaceWindowTest::menusByLatinKeys_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<uint>("scan");
  QTest::addColumn<int>("menu");  // the menu that opens; -1: none
  const int alt = Qt::AltModifier;
  QTest::newRow("F10: the first menu") << int(Qt::Key_F10) << 0 << 0u << 0;
  // &Гонка, &Сервис, &Помощь: Г, С and П sit on the keys of U, C and G.
  QTest::newRow("Alt+U: Гонка") << int(Qt::Key_U) << alt << 30u << 0;
  QTest::newRow("Alt+C: Сервис") << int(Qt::Key_C) << alt << 54u << 1;
  QTest::newRow("Alt+G: Помощь") << int(Qt::Key_G) << alt << 42u << 2;
  QTest::newRow("Alt+U on AZERTY is the same key") << int(Qt::Key_U) << alt << 30u << 0;
  QTest::newRow("Alt+K: no menu") << int(Qt::Key_K) << alt << 45u << -1;
}

void RaceWindowTest::menusByLatinKeys() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(uint, scan);
  QFETCH(int, menu);
  frmMain w;
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  SendKey(&w, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers), scan, QString());
  QAction* active = w.menuBar()->activeAction();
  if (menu < 0) {
    QVERIFY(active == nullptr);
  } else {
    QVERIFY(active != nullptr);
    QCOMPARE(active, w.menuBar()->actions().at(menu));
  }
  w.menuBar()->setActiveAction(nullptr);
}

void RaceWindowTest::menuEntryByLatinKey_data() {
  QTest::addColumn<int>("menu");
  QTest::addColumn<int>("key");
  QTest::addColumn<uint>("scan");
  QTest::addColumn<int>("item");  // frmMain::MenuItem; -1: none
  // "З&акрыть": а is on the key of F; "&Содержание": с on the key of C.
  QTest::newRow("F in Гонка: Закрыть") << 0 << int(Qt::Key_F) << 41u
                                       << int(frmMain::MenuItem::Exit);
  QTest::newRow("C in Помощь: Содержание") << 2 << int(Qt::Key_C) << 54u
                                          << int(frmMain::MenuItem::Content);
  QTest::newRow("J in Гонка: nothing") << 0 << int(Qt::Key_J) << 44u << -1;
}

void RaceWindowTest::menuEntryByLatinKey() {
  QFETCH(int, menu);
  QFETCH(int, key);
  QFETCH(uint, scan);
  QFETCH(int, item);
  frmMain w;
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  QSignalSpy chosen(&w, &frmMain::menuChosen);
  QAction* title = w.menuBar()->actions().at(menu);
  w.menuBar()->setActiveAction(title);
  QMenu* popup = title->menu();
  QTRY_VERIFY(popup->isVisible());
  SendKey(popup, static_cast<Qt::Key>(key), Qt::NoModifier, scan,
          QString(QChar(static_cast<char16_t>(u'a' + (key - Qt::Key_A)))));
  if (item < 0) {
    QCOMPARE(chosen.count(), 0);
  } else {
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).value<frmMain::MenuItem>(), static_cast<frmMain::MenuItem>(item));
  }
  popup->close();
  w.menuBar()->setActiveAction(nullptr);
}

// ---------------------------------------------------------------- zoom

namespace {

// A race with a few moves: trails, rings, dots and a blink.
void PlayAFewMoves(Game& game) {
  frmMain* w = game.Window();
  for (Qt::Key k : {Qt::Key_3, Qt::Key_7, Qt::Key_3, Qt::Key_4}) {
    QTest::keyClick(w, k);
    QVERIFY(Fire(w->Pause()));
  }
  QVERIFY(Fire(w->TargTimer()));
}

}  // namespace

void RaceWindowTest::zoomReplaysTheOperations() {
  Game game;
  NewRaceSettings s = Settings();
  s.magnitOn = true;
  QVERIFY(game.race.NewRace(s).started);
  PlayAFewMoves(game);
  BoardView* b = game.Board();
  QVERIFY(b->OperationCount() > 40u);
  QCOMPARE(b->devicePixelRatioF(), 1.0);

  // At zoom 1 the operations drawn again give the retained picture, pixel for pixel.
  const QImage once = game.Picture();
  const QImage again = b->Replayed(1.0).convertToFormat(QImage::Format_RGB32);
  QCOMPARE(again.size(), once.size());
  QVERIFY(again == once);

  // At zoom 2 the picture is twice the size, every node twice as far from the corner.
  const QImage twice = b->Replayed(2.0).convertToFormat(QImage::Format_RGB32);
  QCOMPARE(twice.size(), once.size() * 2);
  const Gamer& p1 = game.state.Gamers[1];
  const Gamer& p2 = game.state.Gamers[2];
  QCOMPARE(At(twice, 2 * Px(game, p2.CX), 2 * Py(game, p2.CY)), kGreen);
  QCOMPARE(At(twice, 2 * Px(game, p1.CX), 2 * Py(game, p1.CY)),
           At(once, Px(game, p1.CX), Py(game, p1.CY)));
  // The grid lines are two pixels wide.
  const int x = 2 * Px(game, 1500);
  const int y = 2 * Py(game, 1650);
  const int wide = CountIn(twice, QRect(x - 3, y, 7, 1), [](QRgb c) { return c != kBackground; });
  QVERIFY2(wide >= 2 && wide <= 3, qPrintable(QString::number(wide)));
  // The blink's discs on one node hide each other: the list keeps the last, and the replay
  // still gives the picture.
  const std::size_t ops = b->OperationCount();
  for (int i = 0; i < 6; ++i) QVERIFY(Fire(game.Window()->TargTimer()));
  QCOMPARE(b->OperationCount(), ops);
  QVERIFY(b->Replayed(1.0).convertToFormat(QImage::Format_RGB32) == game.Picture());
  // After a clear nothing is left to replay.
  game.Board()->ClearPicture();
  QCOMPARE(b->OperationCount(), 0u);
}

void RaceWindowTest::zoomedWindow() {
  Game game;
  NewRaceSettings s = Settings();
  s.maxMap = true;  // larger than the window at zoom 2
  QVERIFY(game.race.NewRace(s).started);
  frmMain* w = game.Window();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  BoardView* b = game.Board();
  const QRect lbl = w->Lbl()->geometry();
  const QRect mes = w->LblMes()->geometry();
  const QFont font = w->Lbl()->font();
  QVERIFY(b->HorizontalBar()->isHidden());

  for (int i = 0; i < 3; ++i) Trigger(w, "mnuItemZoomIn");  // 1.25, 1.5, 2
  QCOMPARE(b->Zoom(), 2.0);
  QVERIFY(!b->HorizontalBar()->isHidden());
  QVERIFY(!b->VerticalBar()->isHidden());
  // The labels keep their places and sizes.
  QCOMPARE(w->Lbl()->geometry(), lbl);
  QCOMPARE(w->LblMes()->geometry(), mes);
  QCOMPARE(w->Lbl()->font(), font);

  // Scrolled to the top left corner, the window shows player 1's dot twice as far out.
  b->HorizontalBar()->setValue(0);
  b->VerticalBar()->setValue(0);
  const Gamer& p1 = game.state.Gamers[1];
  QCOMPARE(p1.CX, 0);
  QCOMPARE(At(b->grab().toImage().convertToFormat(QImage::Format_RGB32), Px(game, 300) * 2,
              Py(game, 300) * 2), kGrey);  // a crossing of the grid
  QTest::keyClick(w, Qt::Key_3);  // player 1 to (300, 300)
  const QImage shown = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QCOMPARE(At(shown, Px(game, 300) * 2, Py(game, 300) * 2), kBlue);
  // The clipboard's picture stays the designed one.
  QCOMPARE(game.Board()->VisiblePicture().size().width(),
           std::min(b->width(), game.Picture().width()));
  QCOMPARE(At(game.Picture(), Px(game, 300), Py(game, 300)), kBlue);

  // Scrolled, a click still finds its node: player 2 moves by the mouse.
  QVERIFY(Fire(w->Pause()));
  const Gamer& p2 = game.state.Gamers[2];
  const QPoint target(Px(game, p2.CX - 300) * 2, Py(game, p2.CY - 300) * 2);  // key 7
  b->HorizontalBar()->setValue(target.x() - b->width() / 2);
  b->VerticalBar()->setValue(target.y() - b->height() / 2);
  const QPoint offset(b->HorizontalBar()->value(), b->VerticalBar()->value());
  const std::int32_t x2 = p2.CX;
  QTest::mouseClick(b, Qt::LeftButton, {}, target - offset);
  QCOMPARE(game.state.Gamers[2].CX, x2 - 300);
  QCOMPARE(game.state.Curg, 1);

  Trigger(w, "mnuItemZoomReset");
  QCOMPARE(b->Zoom(), 1.0);
  QVERIFY(b->HorizontalBar()->isHidden());
}

void RaceWindowTest::zoomSteps() {
  BoardView b;
  QCOMPARE(b.Zoom(), 1.0);
  std::vector<double> seen;
  for (int i = 0; i < 10; ++i) {
    b.ZoomIn();
    seen.push_back(b.Zoom());
  }
  QCOMPARE(seen, (std::vector<double>{1.25, 1.5, 2, 2.5, 3, 4, 4, 4, 4, 4}));
  seen.clear();
  for (int i = 0; i < 9; ++i) {
    b.ZoomOut();
    seen.push_back(b.Zoom());
  }
  QCOMPARE(seen, (std::vector<double>{3, 2.5, 2, 1.5, 1.25, 1, 0.75, 0.5, 0.5}));
  // Ctrl with the wheel steps too; the wheel alone does not zoom.
  b.SetZoom(1.0);
  const auto wheel = [&b](int delta, Qt::KeyboardModifiers mods) {
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton,
                      mods, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&b, &event);
  };
  wheel(120, Qt::ControlModifier);
  QCOMPARE(b.Zoom(), 1.25);
  wheel(-120, Qt::ControlModifier);
  wheel(-120, Qt::ControlModifier);
  QCOMPARE(b.Zoom(), 0.75);
  wheel(120, Qt::NoModifier);
  QCOMPARE(b.Zoom(), 0.75);
}

void RaceWindowTest::fitTheWindow() {
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);  // the designed 22 x 19 board
  frmMain* w = game.Window();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  BoardView* b = game.Board();
  QSignalSpy changed(b, &BoardView::zoomChanged);
  Trigger(w, "mnuItemZoomFit");
  auto* fit = w->findChild<QAction*>(QStringLiteral("mnuItemZoomFit"));
  QVERIFY(fit->isChecked());
  QVERIFY(b->FitToWindow());
  QCOMPARE(changed.count(), 1);
  // Larger than designed, and the board's far corner stays on the window above the labels.
  QVERIFY(b->Zoom() > 1.5);
  const QPointF corner(Px(game, 6600) * b->Zoom(), Py(game, 5700) * b->Zoom());
  QVERIFY(corner.x() < b->width());
  QVERIFY(corner.y() < w->LblMes()->geometry().top());
  QVERIFY(b->HorizontalBar()->isHidden());
  QVERIFY(b->VerticalBar()->isHidden());
  QCOMPARE(At(b->grab().toImage().convertToFormat(QImage::Format_RGB32),
              static_cast<int>(Px(game, 6600) * b->Zoom()),
              static_cast<int>(Py(game, 5700) * b->Zoom())),
           kGreen);
  // A step of zoom ends the fit.
  Trigger(w, "mnuItemZoomOut");
  QVERIFY(!fit->isChecked());
  QVERIFY(!b->FitToWindow());
}

void RaceWindowTest::zoomRemembered() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("preferences.conf"));
  {
    Preferences preferences(file);
    Game game;
    game.host.SetPreferences(&preferences);
    QVERIFY(game.race.NewRace(Settings()).started);
    QCOMPARE(game.Board()->Zoom(), 1.0);
    QVERIFY(QTest::qWaitForWindowActive(game.Window()));
    QTest::keyClick(game.Window(), Qt::Key_Plus, Qt::ControlModifier);
    Trigger(game.Window(), "mnuItemZoomIn");
    QCOMPARE(game.Board()->Zoom(), 1.5);
  }
  {
    Preferences preferences(file);
    QCOMPARE(preferences.Real(prefkeys::BoardZoom(), 0, 0, 10), 1.5);
    Game game;
    game.host.SetPreferences(&preferences);
    QVERIFY(game.race.NewRace(Settings()).started);
    QCOMPARE(game.Board()->Zoom(), 1.5);
    Trigger(game.Window(), "mnuItemZoomFit");
  }
  Preferences preferences(file);
  Game game;
  game.host.SetPreferences(&preferences);
  QVERIFY(game.race.NewRace(Settings()).started);
  QVERIFY(game.Board()->FitToWindow());
  QVERIFY(game.Window()->findChild<QAction*>(QStringLiteral("mnuItemZoomFit"))->isChecked());
}

// ---------------------------------------------------------------- the colour-blind palette

void RaceWindowTest::colourBlindBoard() {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("preferences.conf"));
  const auto rgb = [](Rgb c) { return qRgb(c.r, c.g, c.b); };
  const std::array<Rgb, 8>& cb = ColourBlindPalette();
  {
    Preferences preferences(file);
    Game game;
    game.host.SetPreferences(&preferences);
    QVERIFY(game.race.NewRace(Settings(8)).started);
    BoardView* b = game.Board();
    QVERIFY(!b->ColourBlind());  // the designed palette is the default
    QTest::keyClick(game.Window(), Qt::Key_3);
    const QPoint trail(Px(game, 150), Py(game, 150));
    QCOMPARE(At(game.Picture(), trail.x(), trail.y()), kBlue);

    Trigger(game.Window(), "mnuItemColourBlind");
    QVERIFY(b->ColourBlind());
    const QImage p = game.Picture();
    // Player 1's trail and dot, and every start dot, in the new colours; the grid stays grey.
    QCOMPARE(At(p, trail.x(), trail.y()), rgb(cb[0]));
    QCOMPARE(At(p, Px(game, 300), Py(game, 300)), rgb(cb[0]));
    for (int k = 2; k <= 8; ++k) {
      const Gamer& g = game.state.Gamers[static_cast<std::size_t>(k)];
      QCOMPARE(At(p, Px(game, g.CX), Py(game, g.CY)), rgb(cb[static_cast<std::size_t>(k - 1)]));
    }
    QCOMPARE(At(p, Px(game, 1500), Py(game, 1650)), kGrey);
    // The blink's rim stays the designed red around another player's colour.
    QVERIFY(Fire(game.Window()->Pause()));
    QVERIFY(Fire(game.Window()->TargTimer()));  // player 2's colour, red rim
    const Gamer& g2 = game.state.Gamers[2];
    const QRect around(Px(game, g2.CX) - 4, Py(game, g2.CY) - 4, 9, 9);
    QVERIFY(Contains(game.Picture(), around, kRim));
    QCOMPARE(At(game.Picture(), Px(game, g2.CX), Py(game, g2.CY)), rgb(cb[1]));
  }
  // Remembered: the next window starts with it.
  Preferences preferences(file);
  Game game;
  game.host.SetPreferences(&preferences);
  QVERIFY(game.race.NewRace(Settings()).started);
  QVERIFY(game.Board()->ColourBlind());
  QVERIFY(game.Window()->findChild<QAction*>(QStringLiteral("mnuItemColourBlind"))->isChecked());
  QCOMPARE(At(game.Picture(), Px(game, 0) + 1, Py(game, 0) + 1), rgb(cb[0]));
}

// ---------------------------------------------------------------- the mouse

void RaceWindowTest::clickOnNode_data() {
  QTest::addColumn<int>("dx");  // the click from the frame's centre, twips
  QTest::addColumn<int>("dy");
  QTest::addColumn<int>("button");
  QTest::addColumn<bool>("duringTurnChange");
  QTest::addColumn<int>("h");  // the move it makes; -9: none
  QTest::addColumn<int>("v");
  const int left = Qt::LeftButton;
  for (int v = 1; v >= -1; --v)
    for (int h = -1; h <= 1; ++h)
      QTest::addRow("node %c", char('5' + h + 3 * v))
          << 300 * h << -300 * v << left << false << h << v;
  QTest::newRow("near the top right node") << 240 << -360 << left << false << 1 << 1;
  QTest::newRow("two steps right: outside the frame") << 600 << 0 << left << false << -9 << -9;
  QTest::newRow("a step and a half down: outside") << 0 << 480 << left << false << -9 << -9;
  QTest::newRow("right button") << 300 << 0 << int(Qt::RightButton) << false << -9 << -9;
  QTest::newRow("during the turn change") << 300 << 0 << left << true << -9 << -9;
}

void RaceWindowTest::clickOnNode() {
  QFETCH(int, dx);
  QFETCH(int, dy);
  QFETCH(int, button);
  QFETCH(bool, duringTurnChange);
  QFETCH(int, h);
  QFETCH(int, v);
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  game.Place(1, 3000, 3000, 300, 0);  // the frame's centre: (3300, 3000)
  game.Place(2, 6000, 4500);
  game.race.FLoad();
  frmMain* w = game.Window();
  if (duringTurnChange) {
    QTest::keyClick(w, Qt::Key_5);
    QVERIFY(game.state.Locked);
  }
  const Gamer before = game.state.Gamers[game.state.Curg];
  const int mover = game.state.Curg;
  const QPoint at(Px(game, 3300 + dx), Py(game, 3000 + dy));
  QTest::mouseClick(game.Board(), static_cast<Qt::MouseButton>(button), {}, at);
  const Gamer& after = game.state.Gamers[static_cast<std::size_t>(mover)];
  if (h == -9) {
    QCOMPARE(after.CX, before.CX);
    QCOMPARE(after.CY, before.CY);
    QCOMPARE(game.state.Curg, mover);
  } else {
    QCOMPARE(after.CX, before.CX + before.CVX + 300 * h);
    QCOMPARE(after.CY, before.CY + before.CVY - 300 * v);
    QCOMPARE(game.state.Curg, 2);
  }
}

void RaceWindowTest::placementByMouse() {
  Game game;
  NewRaceSettings s = Settings();
  s.manual = true;
  QVERIFY(game.race.NewRace(s).started);
  frmMain* w = game.Window();
  BoardView* b = game.Board();
  game.messages.shown.clear();
  const auto node = [&](int x, int y) { return QPoint(Px(game, x), Py(game, y)); };

  // A click moves the cursor to the node, however far.
  QTest::mouseClick(b, Qt::LeftButton, {}, node(1500, 900));
  QCOMPARE(b->CursorCorner(), QPoint(1350, 750));
  QVERIFY(game.messages.shown.empty());
  QCOMPARE(game.state.Curg, 1);

  // Off the board: the keys' message, and the cursor stays.
  QTest::mouseClick(b, Qt::LeftButton, {}, node(22 * 300 + 600, 900));
  QCOMPARE(game.messages.Texts(), std::vector<std::string>{"Однако, за границу нельзя вылезать!"});
  QCOMPARE(b->CursorCorner(), QPoint(1350, 750));
  game.messages.shown.clear();

  // A double click confirms the node as Enter does.
  QTest::mouseDClick(b, Qt::LeftButton, {}, node(600, 300));
  QCOMPARE(game.state.Gamers[1].CX, 600);
  QCOMPARE(game.state.Gamers[1].CY, 300);
  QCOMPARE(game.state.Curg, 2);
  QCOMPARE(game.messages.shown.back().text,
           "Позиция игрока Зяблик определена.\r\n\r\n"
           "Сейчас надо будет выбрать позицию игрока: Пончик");

  // The same node again is taken; an off-board double click confirms nothing.
  QTest::mouseDClick(b, Qt::LeftButton, {}, node(600, 300));
  QCOMPARE(game.messages.shown.back().text, "Это место уже занято игроком : Зяблик");
  QTest::mouseDClick(b, Qt::LeftButton, {}, node(600, 19 * 300 + 600));
  QCOMPARE(game.messages.shown.back().text, "Однако, за границу нельзя вылезать!");
  QCOMPARE(game.state.Curg, 2);

  // The last one: the race starts with player 1.
  QTest::mouseDClick(b, Qt::LeftButton, {}, node(6600, 5700));
  QVERIFY(game.state.Placed);
  QCOMPARE(game.state.Gamers[2].CX, 6600);
  QCOMPARE(game.messages.shown.back().text, "Игроки расставлены.");
  QVERIFY(!b->CursorVisible());
  QVERIFY(w->TargTimer()->isActive());
}

// ---------------------------------------------------------------- a whole race

void RaceWindowTest::raceToWinner() {
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  frmMain* w = game.Window();
  QVERIFY(w->isVisible());
  QSignalSpy closed(&game.host, &RaceWindowHost::windowClosed);
  QPointer<frmMain> window = w;

  std::string commentaryAtWin;
  game.messages.onMessage = [&](const test::ShownMessage& m) {
    if (m.text.rfind(std::string(texts::kWinner), 0) == 0)
      commentaryAtWin = w->LblMes()->text().toStdString();
  };

  // Player 1 drives across the board on the keypad; player 2 waits with 5 and Space on the
  // main keyboard until player 1 lands on its corner.
  const std::array<Qt::Key, 7> moves = {Qt::Key_3, Qt::Key_3, Qt::Key_3, Qt::Key_3,
                                        Qt::Key_6, Qt::Key_7, Qt::Key_7};
  const std::array<std::pair<int, int>, 7> path = {
      {{1, 1}, {3, 3}, {6, 6}, {10, 10}, {15, 14}, {19, 17}, {22, 19}}};
  for (std::size_t i = 0; i < moves.size(); ++i) {
    QTest::keyClick(w, moves[i], Qt::KeypadModifier);
    QCOMPARE(game.state.Gamers[1].CX, path[i].first * 300);
    QCOMPARE(game.state.Gamers[1].CY, path[i].second * 300);
    if (i + 1 == moves.size()) break;
    QVERIFY(Fire(w->Pause()));
    QCOMPARE(game.state.Curg, 2);
    QTest::keyClick(w, i % 2 == 0 ? Qt::Key_5 : Qt::Key_Space);
    QCOMPARE(game.state.Gamers[2].CX, 6600);
    QCOMPARE(game.state.Gamers[2].CY, 5700);
    QVERIFY(Fire(w->Pause()));
    QCOMPARE(game.state.Curg, 1);
  }

  QVERIFY(!game.state.Gamers[2].Alive);
  QCOMPARE(game.messages.Texts(),
           (std::vector<std::string>{"Вы забили игрока Пончик!", "Пончик канул в Лету.",
                                     "Выиграл игрок : Зяблик"}));
  QCOMPARE(game.messages.shown[0].icon, Icon::Exclamation);
  QCOMPARE(game.messages.shown[2].icon, Icon::Exclamation);
  QCOMPARE(commentaryAtWin, std::string("Поздравления игроку Зяблик"));
  QCOMPARE(game.sound.played, std::vector<std::string>{"tada.wav"});
  QCOMPARE(game.clipboard.calls, 1);
  QCOMPARE(game.options.shown, (std::vector<bool>{false, true}));
  QCOMPARE(closed.count(), 1);
  QVERIFY(game.Window() == nullptr);
  DeleteClosedWindows();
  QVERIFY(window.isNull());
}

// ---------------------------------------------------------------- the picture

void RaceWindowTest::keyRepaintsWhatItChanged_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("vx");  // the player's velocity before the key, twips
  QTest::addColumn<int>("vy");
  QTest::newRow("key 5 at rest") << int(Qt::Key_5) << 0 << 0;
  QTest::newRow("key 3 at rest") << int(Qt::Key_3) << 0 << 0;
  QTest::newRow("key 9 when fast") << int(Qt::Key_9) << 1500 << 900;
}

// On the whole-screen board a key repaints the old target frame, the move's trail and dots and
// the labels whose text changed; never the window.
void RaceWindowTest::keyRepaintsWhatItChanged() {
  QFETCH(int, key);
  QFETCH(int, vx);
  QFETCH(int, vy);
  Game game;
  NewRaceSettings s = Settings(8);
  s.maxMap = true;
  QVERIFY(game.race.NewRace(s).started);
  game.Place(1, 6000, 3000, vx, vy);
  game.race.FLoad();
  frmMain* w = game.Window();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  w->TargTimer()->stop();
  Settle();

  BoardView* b = game.Board();
  const auto px = [&](double x, double y) { return QPoint(Px(game, x), Py(game, y)); };
  QRegion allowed;
  const auto frame = b->Targ();
  allowed += QRect(px(double(frame[2].x1), double(frame[2].y1)),
                   px(double(frame[0].x2), double(frame[0].y2)))
                 .adjusted(-4, -4, 4, 4);
  const Gamer before = game.state.Gamers[1];
  QLabel* lbl = w->Lbl();
  QLabel* mes = w->LblMes();
  QLabel* povr = w->LblPovr();
  const QString povrText = povr->text();

  PaintRecorder recorder(b);
  QTest::keyClick(w, static_cast<Qt::Key>(key));
  Settle();

  const Gamer& after = game.state.Gamers[1];
  QCOMPARE(game.state.Curg, 2);
  const int r = Px(game, kDotRadius) + 4;
  allowed += QRect(px(before.CX, before.CY), px(after.CX, after.CY)).normalized().adjusted(-r, -r, r, r);
  allowed += lbl->geometry().adjusted(-2, -2, 2, 2);  // "Переход хода. Обождите..."
  allowed += mes->geometry().adjusted(-2, -2, 2, 2);
  QCOMPARE(povr->text(), povrText);  // nobody left the race: the survivors label stays

  QVERIFY(!recorder.painted.isEmpty());
  const QRegion outside = recorder.painted.subtracted(allowed);
  QVERIFY2(outside.isEmpty(),
           qPrintable(QStringLiteral("painted beyond what the key changed: %1,%2 %3x%4")
                          .arg(outside.boundingRect().x())
                          .arg(outside.boundingRect().y())
                          .arg(outside.boundingRect().width())
                          .arg(outside.boundingRect().height())));
  QVERIFY(!recorder.painted.intersects(povr->geometry().adjusted(2, 2, -2, -2)));
  // And the window shows the move: the new dot is in the picture and on the screen.
  QCOMPARE(At(game.Picture(), Px(game, after.CX), Py(game, after.CY)), kBlue);
  const QImage shown = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QCOMPARE(At(shown, Px(game, after.CX), Py(game, after.CY)), kBlue);
}

void RaceWindowTest::pictureAfterMove_data() {
  QTest::addColumn<int>("x");  // twips
  QTest::addColumn<int>("y");
  QTest::addColumn<uint>("colour");
  QTest::newRow("dot on the landing node") << 300 << 300 << uint(kBlue);
  QTest::newRow("trail between the nodes") << 150 << 150 << uint(kBlue);
  QTest::newRow("second player's dot") << 6600 << 5700 << uint(kGreen);
  QTest::newRow("grid line") << 1500 << 1650 << uint(kGrey);
  QTest::newRow("inside a cell") << 1650 << 1650 << uint(kBackground);
  QTest::newRow("no line at x = 0") << 0 << 1650 << uint(kBackground);
  QTest::newRow("no line at y = 0") << 1650 << 0 << uint(kBackground);
  QTest::newRow("right of the board") << 6750 << 1650 << uint(kBackground);
}

void RaceWindowTest::pictureAfterMove() {
  QFETCH(int, x);
  QFETCH(int, y);
  QFETCH(uint, colour);
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  QTest::keyClick(game.Window(), Qt::Key_3, Qt::KeypadModifier);
  QCOMPARE(At(game.Picture(), Px(game, x), Py(game, y)), QRgb(colour));
}

void RaceWindowTest::gridLines_data() {
  QTest::addColumn<int>("columns");
  QTest::addColumn<int>("rows");
  QTest::newRow("default 22 x 19") << 22 << 19;
  QTest::newRow("smallest 11 x 10") << 11 << 10;
  QTest::newRow("wide 30 x 20") << 30 << 20;
}

void RaceWindowTest::gridLines() {
  QFETCH(int, columns);
  QFETCH(int, rows);
  Game game;
  NewRaceSettings s = Settings();
  s.columns = static_cast<std::int16_t>(columns);
  s.rows = static_cast<std::int16_t>(rows);
  QVERIFY(game.race.NewRace(s).started);
  const QImage p = game.Picture();
  // Along the middle of the first cell row and column: MW vertical and MH horizontal lines.
  const int midRow = Py(game, 150);
  const int midCol = Px(game, 150);
  const auto grey = [](QRgb c) { return c == kGrey; };
  QCOMPARE(CountIn(p, QRect(0, midRow, p.width(), 1), grey), columns);
  QCOMPARE(CountIn(p, QRect(midCol, 0, 1, p.height()), grey), rows);
  QCOMPARE(At(p, Px(game, 300.0 * columns), midRow), kGrey);
  QCOMPARE(At(p, midCol, Py(game, 300.0 * rows)), kGrey);
}

void RaceWindowTest::blinkAlternates_data() {
  QTest::addColumn<int>("ticks");
  QTest::addColumn<uint>("centre");
  QTest::addColumn<uint>("rim");
  QTest::newRow("first tick: white disc") << 1 << uint(kWhite) << uint(kBlue);
  QTest::newRow("second tick: coloured disc, red rim") << 2 << uint(kBlue) << uint(kRim);
  QTest::newRow("third tick: white again") << 3 << uint(kWhite) << uint(kBlue);
}

void RaceWindowTest::blinkAlternates() {
  QFETCH(int, ticks);
  QFETCH(uint, centre);
  QFETCH(uint, rim);
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  game.Place(1, 600, 600);
  game.race.FLoad();
  QVERIFY(game.Window()->TargTimer()->isActive());
  for (int i = 0; i < ticks; ++i) QVERIFY(Fire(game.Window()->TargTimer()));
  const QImage p = game.Picture();
  const int cx = Px(game, 600);
  const int cy = Py(game, 600);
  QCOMPARE(At(p, cx, cy), QRgb(centre));
  const QRect around(cx - 4, cy - 4, 9, 9);
  QVERIFY(Contains(p, around, QRgb(rim)));
  QVERIFY(!Contains(p, around, rim == kRim ? kWhite : kRim));
}

// ---------------------------------------------------------------- turns

void RaceWindowTest::turnChangeUnlocksAfterPause() {
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  frmMain* w = game.Window();
  QTest::keyClick(w, Qt::Key_3);

  QVERIFY(game.state.Locked);
  QCOMPARE(w->Lbl()->text(), QStringLiteral("Переход хода. Обождите..."));
  QVERIFY(w->Pause()->isActive());
  QVERIFY(!w->TargTimer()->isActive());
  QVERIFY(!w->Board()->TargVisible());

  // Keys during the turn change are dropped.
  QTest::keyClick(w, Qt::Key_6);
  QTest::keyClick(w, Qt::Key_Escape);
  QCOMPARE(game.state.Gamers[2].CX, 6600);
  QVERIFY(game.messages.shown.empty());

  // The real timer, not a simulated tick.
  QTRY_VERIFY_WITH_TIMEOUT(!game.state.Locked, 5000);
  QVERIFY(!w->Pause()->isActive());
  QCOMPARE(w->Lbl()->text(), QStringLiteral("Ходит игрок : Пончик"));
  QCOMPARE(w->LblMes()->text(), QStringLiteral("Пончик забивает на всех!"));
  QVERIFY(w->TargTimer()->isActive());
  QVERIFY(w->Board()->TargVisible());
  QCOMPARE(w->Board()->Targ()[2].x1, 6300);  // top line starts at the frame's corner
  QCOMPARE(w->Board()->Targ()[2].y1, 5400);

  QTest::keyClick(w, Qt::Key_4);
  QCOMPARE(game.state.Gamers[2].CX, 6300);
}

void RaceWindowTest::crushUpdatesCaptionFirst() {
  Game game;
  QVERIFY(game.race.NewRace(Settings(3)).started);
  game.Place(2, 300, 300);
  game.race.FLoad();
  frmMain* w = game.Window();

  QString captionAtMessage;
  QString survivorsAtMessage;
  game.messages.onMessage = [&](const test::ShownMessage& m) {
    if (m.text == "Вы забили игрока Пончик!") {
      captionAtMessage = w->windowTitle();
      survivorsAtMessage = w->LblPovr()->text();
    }
  };
  QTest::keyClick(w, Qt::Key_3);

  const QString caption =
      Q(Cat({texts::kAppTitle, " - число играющих: 2, число погибших: 1"}));
  QCOMPARE(captionAtMessage, caption);
  QCOMPARE(survivorsAtMessage, QStringLiteral("Зяблик; Третий; "));
  QCOMPARE(w->windowTitle(), caption);
  QCOMPARE(w->LblPovr()->text(), QStringLiteral("Зяблик; Третий; "));
  QCOMPARE(game.state.Curg, 3);
}

void RaceWindowTest::closeQuestions_data() {
  QTest::addColumn<bool>("fromMenu");
  QTest::addColumn<bool>("yes");
  QTest::newRow("Esc answered No") << false << false;
  QTest::newRow("Esc answered Yes") << false << true;
  QTest::newRow("menu Закрыть answered No") << true << false;
  QTest::newRow("menu Закрыть answered Yes") << true << true;
}

void RaceWindowTest::closeQuestions() {
  QFETCH(bool, fromMenu);
  QFETCH(bool, yes);
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  frmMain* w = game.Window();
  QVERIFY(Fire(w->TargTimer()));
  game.messages.answers.push_back(yes ? Answer::Yes : Answer::No);

  if (fromMenu)
    Trigger(w, "mnuItemExit");
  else
    QTest::keyClick(w, Qt::Key_Escape);

  QCOMPARE(game.messages.shown.size(), std::size_t{1});
  const test::ShownMessage& q = game.messages.shown[0];
  QCOMPARE(q.text, std::string(fromMenu ? texts::kExitQuestion : texts::kEscQuestion));
  QCOMPARE(q.icon, fromMenu ? Icon::Question : Icon::Information);
  QCOMPARE(q.buttons, Buttons::YesNo);
  QVERIFY(q.title.empty());

  if (yes) {
    QVERIFY(game.Window() == nullptr);
    QCOMPARE(game.clipboard.calls, 1);
    QCOMPARE(game.options.shown.back(), true);
  } else {
    QVERIFY(game.Window() == w);
    QVERIFY(w->TargTimer()->isActive());
    QVERIFY(w->Board()->TargVisible());
    QVERIFY(!game.state.Locked);
    QCOMPARE(game.clipboard.calls, 0);
    QCOMPARE(game.state.Gamers[1].CX, 0);
  }
}

// A menu opened and closed in any way leaves Esc asking its question. Keys go to the window as
// the system delivers them, to whichever control has the keyboard focus.
void RaceWindowTest::escAsksAfterMenus_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("clicked open, closed with Esc") << QStringLiteral("mouse, esc");
  QTest::newRow("clicked open, closed by a click") << QStringLiteral("mouse, click");
  QTest::newRow("Alt+Г, closed with Esc") << QStringLiteral("alt, esc");
  QTest::newRow("Alt pressed and released") << QStringLiteral("alt only");
}

void RaceWindowTest::escAsksAfterMenus() {
  QFETCH(QString, how);
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  frmMain* w = game.Window();
  QVERIFY(QTest::qWaitForWindowActive(w));
  QWindow* window = w->windowHandle();
  QMenuBar* bar = w->menuBar();
  const QRect race = bar->actionGeometry(bar->actions().at(0));

  if (how.startsWith(QStringLiteral("mouse"))) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, race.center());
  } else if (how == QStringLiteral("alt, esc")) {
    QTest::sendKeyEvent(QTest::Click, window, static_cast<Qt::Key>(0x0413), QStringLiteral("г"),
                        Qt::AltModifier);
  } else {
    QTest::keyPress(window, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(window, Qt::Key_Alt);
  }
  if (how != QStringLiteral("alt only")) {
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QWidget* popup = QApplication::activePopupWidget();
    if (how.endsWith(QStringLiteral("esc")))
      QTest::keyClick(popup, Qt::Key_Escape);
    else
      QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(popup->width() + 5, popup->height() + 5));
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
  }
  QVERIFY(game.messages.shown.empty());

  // The first Esc may still leave the menu bar's own navigation, as menu bars do; from then on
  // every Esc asks, and the digits still move.
  for (int attempt = 0; attempt < 2 && game.messages.shown.empty(); ++attempt) {
    game.messages.answers.push_back(Answer::No);
    QTest::keyClick(window, Qt::Key_Escape);
  }
  QCOMPARE(game.messages.shown.size(), std::size_t{1});
  QCOMPARE(game.messages.shown[0].text, std::string(texts::kEscQuestion));
  for (std::size_t n = 2; n <= 3; ++n) {
    game.messages.answers.push_back(Answer::No);
    QTest::keyClick(window, Qt::Key_Escape);
    QCOMPARE(game.messages.shown.size(), n);
  }
  game.messages.answers.clear();
  QTest::keyClick(window, Qt::Key_6);
  QCOMPARE(game.state.Gamers[1].CX, 300);
  QVERIFY(game.Window() == w);
}

// However a menu was opened and left, the steering keys steer the race afterwards, the arrows
// included.
void RaceWindowTest::steeringKeysSteerAfterMenus_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("F10, then Esc") << QStringLiteral("f10, esc");
  QTest::newRow("F10, then Esc twice") << QStringLiteral("f10, esc, esc");
  QTest::newRow("F10, a menu opened by Down, then Esc twice") << QStringLiteral("f10, down, esc, esc");
  QTest::newRow("clicked open, closed with Esc") << QStringLiteral("mouse, esc");
  QTest::newRow("Alt pressed and released, then Esc") << QStringLiteral("alt, esc");
}

void RaceWindowTest::steeringKeysSteerAfterMenus() {
  QFETCH(QString, how);
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  frmMain* w = game.Window();
  QVERIFY(QTest::qWaitForWindowActive(w));
  QWindow* window = w->windowHandle();
  QMenuBar* bar = w->menuBar();
  for (const QString& step : how.split(QStringLiteral(", "))) {
    QWidget* popup = QApplication::activePopupWidget();
    QWindow* target = popup != nullptr ? popup->windowHandle() : window;
    if (step == QLatin1String("f10")) {
      QTest::keyClick(target, Qt::Key_F10);
    } else if (step == QLatin1String("down")) {
      QTest::keyClick(target, Qt::Key_Down);
      QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    } else if (step == QLatin1String("esc")) {
      if (popup != nullptr)
        QTest::keyClick(popup, Qt::Key_Escape);
      else
        QTest::keyClick(target, Qt::Key_Escape);
    } else if (step == QLatin1String("mouse")) {
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions().at(0)).center());
      QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    } else {
      QTest::keyPress(window, Qt::Key_Alt, Qt::AltModifier);
      QTest::keyRelease(window, Qt::Key_Alt);
    }
  }
  QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
  QCoreApplication::processEvents();  // as the event loop runs between two key presses
  game.messages.answers.assign(4, Answer::No);  // an Esc that reached the race asked
  // Right: player 1 takes one step to the right, wherever the keyboard focus was left.
  QTest::keyClick(window, Qt::Key_Right);
  QCOMPARE(game.state.Gamers[1].CX, 300);
  QCOMPARE(game.state.Gamers[1].CY, 0);
}

// ---------------------------------------------------------------- clipboard

void RaceWindowTest::clipboardHoldsPictureOnly() {
  QtClipboard system;
  Game game(&system);
  NewRaceSettings s = Settings();
  s.magnitOn = true;
  game.state.HatchMagnit = true;
  QVERIFY(game.race.NewRace(s).started);
  QTest::keyClick(game.Window(), Qt::Key_3);
  QVERIFY(Fire(game.Window()->Pause()));
  QVERIFY(game.Board()->TargVisible());
  QVERIFY(game.Board()->Field().visible);

  QGuiApplication::clipboard()->clear();
  Trigger(game.Window(), "mnuItemCopyToBuf");
  QVERIFY(game.messages.shown.empty());

  const QImage held = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
  const QImage picture =
      game.Board()->VisiblePicture().convertToFormat(QImage::Format_RGB32);
  QVERIFY(!held.isNull());
  QCOMPARE(held.size(), picture.size());
  QVERIFY(held == picture);
  // The overlays are on the screen, not in the copy.
  const QImage composed = game.Composed().copy(picture.rect());
  QVERIFY(composed != held);
}

void RaceWindowTest::clipboardFailure_data() {
  QTest::addColumn<bool>("closing");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("icon");
  QTest::newRow("menu copy") << false
                             << QStringLiteral("Ошибка при копировании поля в буффер обмена!\r\n\r\n"
                                               "Буфер занят другой программой.")
                             << int(Icon::Critical);
  QTest::newRow("closing") << true << QStringLiteral("Ошибка при копировании поля в буфер обмена.")
                           << int(Icon::Information);
}

void RaceWindowTest::clipboardFailure() {
  QFETCH(bool, closing);
  QFETCH(QString, text);
  QFETCH(int, icon);
  Game game;
  game.clipboard.fail = true;
  NewRaceSettings s = Settings();
  s.advOn = true;  // a failure shows only the failure, never the success message
  QVERIFY(game.race.NewRace(s).started);
  frmMain* w = game.Window();
  if (closing)
    w->close();
  else
    Trigger(w, "mnuItemCopyToBuf");

  QCOMPARE(game.messages.shown.size(), std::size_t{1});
  QCOMPARE(Q(game.messages.shown[0].text), text);
  QCOMPARE(int(game.messages.shown[0].icon), icon);
  if (closing) {
    QVERIFY(game.Window() == nullptr);
    QCOMPARE(game.messages.busy, (std::vector<bool>{true, false, false}));
    QCOMPARE(game.options.shown.back(), true);
  } else {
    QVERIFY(game.Window() == w);
  }
}

void RaceWindowTest::clearTraces() {
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  QTest::keyClick(game.Window(), Qt::Key_3);
  const QPoint trail(Px(game, 150), Py(game, 150));
  QCOMPARE(At(game.Picture(), trail.x(), trail.y()), kBlue);

  Trigger(game.Window(), "mnuItemClear");
  QCOMPARE(game.clipboard.calls, 1);
  const QImage before = game.clipboard.last.convertToFormat(QImage::Format_RGB32);
  QCOMPARE(At(before, trail.x(), trail.y()), kBlue);  // the copy is taken before clearing

  const QImage after = game.Picture();
  QCOMPARE(At(after, trail.x(), trail.y()), kBackground);
  QCOMPARE(At(after, Px(game, 300), Py(game, 300)), kBlue);
  QCOMPARE(At(after, Px(game, 6600), Py(game, 5700)), kGreen);
  QCOMPARE(game.Window()->LblMes()->text(), QStringLiteral("Пончик забивает на всех!"));
  QVERIFY(game.messages.shown.empty());
}

// ---------------------------------------------------------------- overlays

void RaceWindowTest::targetFrameNotClipped_data() {
  QTest::addColumn<int>("cx");
  QTest::addColumn<int>("cy");
  QTest::addColumn<int>("vx");
  QTest::addColumn<int>("vy");
  QTest::addColumn<QRect>("sideTwips");  // a stretch of one frame line that must show
  // At the top left corner the frame runs from (-300, -300) to (300, 300): its right and
  // bottom sides stay on the window.
  QTest::newRow("corner, right side") << 0 << 0 << 0 << 0 << QRect(285, 15, 30, 240);
  QTest::newRow("corner, bottom side") << 0 << 0 << 0 << 0 << QRect(15, 285, 240, 30);
  QTest::newRow("past the board's right edge")
      << 6600 << 2700 << 300 << 0 << QRect(7185, 2430, 30, 540);
}

void RaceWindowTest::targetFrameNotClipped() {
  QFETCH(int, cx);
  QFETCH(int, cy);
  QFETCH(int, vx);
  QFETCH(int, vy);
  QFETCH(QRect, sideTwips);
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  game.Place(1, cx, cy, vx, vy);
  game.race.FLoad();
  QVERIFY(game.Board()->TargVisible());

  const QRect side(QPoint(Px(game, sideTwips.left()), Py(game, sideTwips.top())),
                   QPoint(Px(game, sideTwips.right()), Py(game, sideTwips.bottom())));
  // Dotted: some of the stretch is drawn; pen OR NOT screen turns the grey background into
  // a light red.
  const QImage composed = game.Composed();
  QVERIFY(CountIn(composed, side, Reddish) >= 3);
  QVERIFY(Contains(composed, side, 0xFFFF1F1F));
  QCOMPARE(CountIn(game.Picture(), side, Reddish), 0);
  // The window paints the same: picture and overlays straight onto the screen.
  const QImage shown = game.Board()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QCOMPARE(shown.copy(side), composed.copy(side));
}

void RaceWindowTest::fieldLooks_data() {
  QTest::addColumn<bool>("hatch");
  QTest::addColumn<bool>("vertical");
  QTest::newRow("frame") << false << false;
  QTest::newRow("horizontal hatching") << true << false;
  QTest::newRow("vertical hatching") << true << true;
}

void RaceWindowTest::fieldLooks() {
  QFETCH(bool, hatch);
  QFETCH(bool, vertical);
  Game game;
  game.state.HatchMagnit = hatch;
  game.state.VertMagnit = vertical;
  NewRaceSettings s = Settings();
  s.magnitOn = true;
  QVERIFY(game.race.NewRace(s).started);

  // The small field on the default board: left 2700, top 1500, 1200 x 2400.
  const QImage c = game.Composed();
  const int left = Px(game, 2700);
  const int top = Py(game, 1500);
  const int right = Px(game, 3900) - 1;
  const int bottom = Py(game, 3900) - 1;
  for (const QPoint& border : {QPoint(left, (top + bottom) / 2), QPoint(right, (top + bottom) / 2),
                               QPoint((left + right) / 2, top), QPoint((left + right) / 2, bottom)})
    QCOMPARE(At(c, border.x(), border.y()), kFieldBlue);
  QVERIFY(!Contains(game.Picture(), QRect(left, top, right - left + 1, bottom - top + 1),
                    kFieldBlue));

  const QRect inside(left + 2, top + 2, right - left - 3, bottom - top - 3);
  const auto blue = [](QRgb p) { return p == kFieldBlue; };
  bool fullRow = false;
  bool fullColumn = false;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    fullRow |= CountIn(c, QRect(inside.left(), y, inside.width(), 1), blue) == inside.width();
  for (int x = inside.left(); x <= inside.right(); ++x)
    fullColumn |= CountIn(c, QRect(x, inside.top(), 1, inside.height()), blue) == inside.height();
  QCOMPARE(fullRow, hatch && !vertical);
  QCOMPARE(fullColumn, hatch && vertical);
  QCOMPARE(CountIn(c, inside, blue) > 0, hatch);
}

// ---------------------------------------------------------------- manual placement

void RaceWindowTest::manualPlacementByKeys() {
  Game game;
  NewRaceSettings s = Settings();
  s.manual = true;
  QVERIFY(game.race.NewRace(s).started);
  frmMain* w = game.Window();
  BoardView* b = game.Board();
  QCOMPARE(game.messages.Texts(),
           (std::vector<std::string>{
               Cat({texts::kPlaceIntro1, "2", texts::kPlaceIntro2}),
               "Сейчас вам потребуется выбрать позицию игрока: Зяблик"}));
  QVERIFY(!w->Lbl()->isVisible());
  QVERIFY(b->CursorVisible());
  QCOMPARE(At(game.Composed(), 1, 1), kCursorRed);
  QVERIFY(At(game.Picture(), 1, 1) != kCursorRed);
  game.messages.shown.clear();

  QTest::keyClick(w, Qt::Key_7, Qt::KeypadModifier);  // off the board: refused
  QCOMPARE(game.messages.Texts(), std::vector<std::string>{"Однако, за границу нельзя вылезать!"});
  QCOMPARE(b->CursorCorner(), QPoint(-150, -150));
  QTest::keyClick(w, Qt::Key_Space);
  QTest::keyClick(w, Qt::Key_Escape);
  QCOMPARE(game.messages.shown.size(), std::size_t{1});

  QTest::keyClick(w, Qt::Key_6);
  QTest::keyClick(w, Qt::Key_6, Qt::KeypadModifier);
  QCOMPARE(b->CursorCorner(), QPoint(450, -150));
  QTest::keyClick(w, Qt::Key_Return);
  QCOMPARE(game.state.Gamers[1].CX, 600);
  QCOMPARE(game.state.Gamers[1].CY, 0);
  QCOMPARE(game.messages.shown.back().text,
           "Позиция игрока Зяблик определена.\r\n\r\n"
           "Сейчас надо будет выбрать позицию игрока: Пончик");
  QCOMPARE(w->windowTitle(), QStringLiteral("Quorvane Зигзаги 2000 - расположение игрока: Пончик"));

  QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);  // the same node again
  QCOMPARE(game.messages.shown.back().text, "Это место уже занято игроком : Зяблик");
  QCOMPARE(game.state.Curg, 2);

  QTest::keyClick(w, Qt::Key_2, Qt::KeypadModifier);
  QCOMPARE(b->CursorCorner(), QPoint(450, 150));
  QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);
  QCOMPARE(game.messages.shown.back().text, "Игроки расставлены.");

  QVERIFY(game.state.Placed);
  QCOMPARE(game.state.Curg, 1);
  QVERIFY(!b->CursorVisible());
  QVERIFY(w->Lbl()->isVisible());
  QVERIFY(w->TargTimer()->isActive());
  QCOMPARE(w->windowTitle(),
           Q(Cat({texts::kAppTitle, " - число играющих: 2, число погибших: 0"})));
  const QImage p = game.Picture();
  QCOMPARE(At(p, Px(game, 600), Py(game, 0)), kBlue);
  QCOMPARE(At(p, Px(game, 600), Py(game, 300)), kGreen);
  QVERIFY(At(game.Composed(), 1, 1) != kCursorRed);
}

// The caption shows a name as it is, also where it holds what the window system would read as
// a placeholder for the "modified" mark.
void RaceWindowTest::captionsShowNamesExactly_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("the mark alone") << QStringLiteral("[*]");
  QTest::newRow("after a name") << QStringLiteral("Вася[*]");
  QTest::newRow("twice in a row") << QStringLiteral("[*][*]");
  QTest::newRow("three times in a row") << QStringLiteral("[*][*][*]");
  QTest::newRow("apart") << QStringLiteral("a[*]b[*]c");
  QTest::newRow("nested") << QStringLiteral("[[*]*]");
  QTest::newRow("unclosed") << QStringLiteral("[*");
}

void RaceWindowTest::captionsShowNamesExactly() {
  QFETCH(QString, name);
  Game game;
  NewRaceSettings s = Settings();
  s.manual = true;
  s.names[0] = name.toStdString();
  s.names[1] = (name + QStringLiteral("2")).toStdString();
  QVERIFY(game.race.NewRace(s).started);
  frmMain* w = game.Window();
  QVERIFY(w->windowHandle() != nullptr);
  QCOMPARE(w->windowHandle()->title(), Q(texts::kPlaceCaption1) + name);

  QTest::keyClick(w, Qt::Key_Return);
  QCOMPARE(w->windowHandle()->title(), Q(texts::kPlaceCaption2) + name + QStringLiteral("2"));
}

// ---------------------------------------------------------------- closing

void RaceWindowTest::closeBoxRunsClosingOnce() {
  Game game;
  NewRaceSettings s = Settings();
  s.advOn = true;
  QVERIFY(game.race.NewRace(s).started);
  QPointer<frmMain> w = game.Window();
  QSignalSpy closed(&game.host, &RaceWindowHost::windowClosed);

  QVERIFY(w->close());

  QCOMPARE(game.messages.Texts(),
           std::vector<std::string>{"Карта успешно занесена в буфер обмена."});
  QCOMPARE(game.clipboard.calls, 1);
  QCOMPARE(game.messages.busy, (std::vector<bool>{true, false}));
  QCOMPARE(game.options.shown, (std::vector<bool>{false, true}));
  QCOMPARE(closed.count(), 1);
  QVERIFY(game.Window() == nullptr);
  QVERIFY(!w->isVisible());
  DeleteClosedWindows();
  QVERIFY(w.isNull());

  // Nothing of the closed race answers any more.
  game.race.EndRace();
  QCOMPARE(game.clipboard.calls, 1);
  QCOMPARE(closed.count(), 1);
}

// ---------------------------------------------------------------- places and sizes

void RaceWindowTest::labelsAtBottom() {
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  frmMain* w = game.Window();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  const std::int32_t outer = game.host.OuterSize().height;
  QCOMPARE(w->LabelTwips(w->Lbl()), QRect(120, outer - 1000, 4815, 255));
  QCOMPARE(w->LabelTwips(w->LblPovr()), QRect(5040, outer - 1000, 6375, 255));
  QCOMPARE(w->LabelTwips(w->LblMes()), QRect(120, outer - 1255, 4815, 255));

  // On the screen: under the board, inside the client area, lblMes right above lbl.
  const QRect lbl = w->Lbl()->geometry();
  const QRect mes = w->LblMes()->geometry();
  const QRect povr = w->LblPovr()->geometry();
  QVERIFY(lbl.bottom() < w->Board()->height());
  QCOMPARE(mes.bottom() + 1, lbl.top());
  QCOMPARE(povr.top(), lbl.top());
  QVERIFY(povr.left() > lbl.right());
  QVERIFY(mes.top() > Py(game, 19 * 300));
}

void RaceWindowTest::outerSizeIsMaximised() {
  Game game;
  game.race.OpenWindowIfClosed();
  const QScreen* screen = game.Window()->screen();
  const QSize px = screen->availableGeometry().size();
  const TwipSize outer = game.host.OuterSize();
  QCOMPARE(outer.width, static_cast<std::int32_t>(std::lround(px.width() * 1440.0 /
                                                              screen->logicalDotsPerInchX())));
  QCOMPARE(outer.height, static_cast<std::int32_t>(std::lround(px.height() * 1440.0 /
                                                               screen->logicalDotsPerInchY())));
  QVERIFY(game.race.NewRace(Settings()).started);
  QVERIFY(game.Window()->isMaximized());
}

// Maximised, restored, maximised again, any number of times; the restored window keeps its
// size, also when something makes it larger.
void RaceWindowTest::maximisedAgainAfterRestore() {
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  frmMain* w = game.Window();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  const QSize full = w->screen()->availableGeometry().size();
  QTRY_COMPARE(w->frameGeometry().size(), full);
  for (int round = 0; round < 2; ++round) {
    w->showNormal();
    QTRY_COMPARE(w->size(), w->RestoredSize());
    QCOMPARE(w->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QCOMPARE(w->minimumSize(), w->RestoredSize());

    w->resize(w->RestoredSize() + QSize(40, 30));
    QTRY_COMPARE(w->size(), w->RestoredSize());

    w->showMaximized();
    QVERIFY(w->isMaximized());
    QTRY_COMPARE(w->frameGeometry().size(), full);
    QCOMPARE(w->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  }
}

void RaceWindowTest::menuActionsReachTheirWindows_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<QString>("call");
  QTest::newRow("save") << QStringLiteral("mnuItemSave") << QStringLiteral("save");
  QTest::newRow("load") << QStringLiteral("mnuItemLoad") << QStringLiteral("load");
  QTest::newRow("contents") << QStringLiteral("mnuItemContent") << QStringLiteral("help");
  QTest::newRow("about") << QStringLiteral("mnuItemAbout") << QStringLiteral("about");
}

void RaceWindowTest::menuActionsReachTheirWindows() {
  QFETCH(QString, action);
  QFETCH(QString, call);
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  Trigger(game.Window(), action.toLatin1().constData());
  QCOMPARE(game.menu.calls, std::vector<std::string>{call.toStdString()});
  // Without those windows the entries do nothing at all.
  game.host.SetMenuActions(nullptr);
  Trigger(game.Window(), action.toLatin1().constData());
  QCOMPARE(game.menu.calls.size(), std::size_t{1});
  QVERIFY(game.Window() != nullptr);
  QVERIFY(game.messages.shown.empty());
}

// ---------------------------------------------------------------- a picture for the docs

void RaceWindowTest::screenshot() {
  const QByteArray dir = qgetenv("SHM_SCREENSHOT_DIR");
  if (dir.isEmpty()) QSKIP("SHM_SCREENSHOT_DIR is not set");
  Game game;
  game.state.HatchMagnit = true;
  game.state.BigMagnit = true;
  NewRaceSettings s = Settings(4);
  s.magnitOn = true;
  s.columns = 36;
  s.rows = 30;
  QVERIFY(game.race.NewRace(s).started);
  frmMain* w = game.Window();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  game.random.draws = {0.3, 0.6, 0.9, 0.1, 0.5, 0.7, 0.2, 0.4, 0.8, 0.35, 0.65, 0.15, 0.45,
                       0.55, 0.75, 0.05, 0.95, 0.25, 0.85, 0.3, 0.6, 0.1};
  // Five rounds of four players from the corners; in the last one three of them are pushed
  // by the field.
  const std::array<Qt::Key, 20> keys = {
      Qt::Key_3, Qt::Key_7, Qt::Key_9, Qt::Key_1, Qt::Key_3, Qt::Key_7, Qt::Key_9,
      Qt::Key_1, Qt::Key_3, Qt::Key_4, Qt::Key_6, Qt::Key_2, Qt::Key_6, Qt::Key_7,
      Qt::Key_9, Qt::Key_9, Qt::Key_3, Qt::Key_7, Qt::Key_6, Qt::Key_8};
  for (Qt::Key k : keys) {
    QTest::keyClick(w, k);
    QVERIFY(Fire(w->Pause()));
  }
  QCOMPARE(game.state.Gamers[1].CX, 16 * 300);
  QCOMPARE(game.state.Gamers[2].CX, 20 * 300);
  QVERIFY(game.messages.shown.empty());
  QVERIFY(Fire(w->TargTimer()));
  QVERIFY(w->Board()->TargVisible());
  QTest::qWait(50);
  const QString path = QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("race.png"));
  QVERIFY(w->grab().save(path));
  // The same race fitted to the window.
  Trigger(w, "mnuItemZoomFit");
  QTest::qWait(50);
  QVERIFY(w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("race_zoomed.png"))));
}

QTEST_MAIN(RaceWindowTest)
#include "race_window_test.moc"
