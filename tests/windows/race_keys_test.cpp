/*
 * Drives the race window with synthesized key presses and mouse clicks and checks which digit code
 * it hands on, how players and the placement cursor move, which shortcuts and menus fire, and
 * which messages appear. Most tests are data-driven: each _data slot fills a table, and its
 * partner fetches one row, builds a fresh frmMain or a Game around one, sends the input, then
 * compares the keyCode or menuChosen signal, the game state or the board's cursor. Keys that need
 * a physical position go through SendKey, so the scan code can differ from the Qt key and text,
 * and layouts can be checked apart from the letters they print. Positions are in twips, with 300
 * between neighbouring nodes; Px and Py turn them into viewport pixels for clicks.
 */
#include "race_window_fixture.h"

using namespace shm;
using namespace shm::test::racewin;

// Each private slot is a Qt Test function, and each slot ending in _data supplies the rows for the
// slot of the same name.
class RaceKeysTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls cleanup after every test function and every data row, so windows closed by one
  // row go to DeleteClosedWindows before the next row starts.
  void cleanup() { DeleteClosedWindows(); }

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
  void clickOnNode_data();
  void clickOnNode();
  void placementByMouse();
  void escAsksAfterMenus_data();
  void escAsksAfterMenus();
  void steeringKeysSteerAfterMenus_data();
  void steeringKeysSteerAfterMenus();
  void manualPlacementByKeys();
};

// ---------------------------------------------------------------- keys

void RaceKeysTest::keyCodes_data() {
  // toLabel sends the key to the window's LblPovr label instead of the window, so the last two
  // rows show that a label holding the key still lets digits and Esc through.
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<bool>("toLabel");
  QTest::addColumn<int>("code");  // -1: the key is not handed on
  // A keypad key carries KeypadModifier; without it the same Qt key counts as a key of the main
  // block, so Key_Home gives 55 only together with kp.
  const int kp = Qt::KeypadModifier;
  // The expected codes are the character codes of the digit meant, 49 for '1' through 57 for '9',
  // so keypad 5 with NumLock on gives 53, like the main block's 5.
  QTest::newRow("main keyboard 1") << int(Qt::Key_1) << 0 << false << 49;
  QTest::newRow("main keyboard 9") << int(Qt::Key_9) << 0 << false << 57;
  QTest::newRow("keypad 5, NumLock on") << int(Qt::Key_5) << kp << false << 53;
  QTest::newRow("keypad 3, NumLock on") << int(Qt::Key_3) << kp << false << 51;
  // With NumLock off the keypad's keys give the digits printed on them.
  QTest::newRow("keypad 1, NumLock off (End)") << int(Qt::Key_End) << kp << false << 49;
  QTest::newRow("keypad 2, NumLock off (Down)") << int(Qt::Key_Down) << kp << false << 50;
  QTest::newRow("keypad 3, NumLock off (PgDn)") << int(Qt::Key_PageDown) << kp << false << 51;
  QTest::newRow("keypad 4, NumLock off (Left)") << int(Qt::Key_Left) << kp << false << 52;
  // With NumLock off the keypad's centre key arrives as Key_Clear and still stands for 53.
  QTest::newRow("keypad 5, NumLock off (Clear)") << int(Qt::Key_Clear) << kp << false << 53;
  QTest::newRow("keypad 6, NumLock off (Right)") << int(Qt::Key_Right) << kp << false << 54;
  QTest::newRow("keypad 7, NumLock off (Home)") << int(Qt::Key_Home) << kp << false << 55;
  QTest::newRow("keypad 8, NumLock off (Up)") << int(Qt::Key_Up) << kp << false << 56;
  QTest::newRow("keypad 9, NumLock off (PgUp)") << int(Qt::Key_PageUp) << kp << false << 57;
  // The arrow keys steer; Home, End and the page keys of the main block do not.
  QTest::newRow("arrow up") << int(Qt::Key_Up) << 0 << false << 56;
  // The arrows map like keypad 8, 2, 4 and 6: up 56, down 50, left 52, right 54, with or without
  // KeypadModifier.
  QTest::newRow("arrow down") << int(Qt::Key_Down) << 0 << false << 50;
  QTest::newRow("arrow left") << int(Qt::Key_Left) << 0 << false << 52;
  QTest::newRow("arrow right") << int(Qt::Key_Right) << 0 << false << 54;
  QTest::newRow("Home of the main block") << int(Qt::Key_Home) << 0 << false << -1;
  QTest::newRow("PgDn of the main block") << int(Qt::Key_PageDown) << 0 << false << -1;
  // A Ctrl or Alt modifier stops any key from being handed on, even one that steers by itself.
  QTest::newRow("ctrl+arrow") << int(Qt::Key_Up) << int(Qt::ControlModifier) << false << -1;
  // Space, Return and Esc are handed on as their own character codes 32, 13 and 27; keypad Enter
  // gives the same 13 as Return.
  QTest::newRow("space") << int(Qt::Key_Space) << 0 << false << 32;
  QTest::newRow("enter") << int(Qt::Key_Return) << 0 << false << 13;
  QTest::newRow("keypad enter") << int(Qt::Key_Enter) << kp << false << 13;
  QTest::newRow("esc") << int(Qt::Key_Escape) << 0 << false << 27;
  // Digit 0 has no direction, so it gives -1; a letter sent by keyClick carries no scan code and
  // is refused, as the letterBlock row without one also shows.
  QTest::newRow("digit 0") << int(Qt::Key_0) << 0 << false << -1;
  QTest::newRow("letter") << int(Qt::Key_A) << 0 << false << -1;
  QTest::newRow("ctrl+5") << int(Qt::Key_5) << int(Qt::ControlModifier) << false << -1;
  QTest::newRow("alt+5") << int(Qt::Key_5) << int(Qt::AltModifier) << false << -1;
  QTest::newRow("digit while a label has the key") << int(Qt::Key_7) << 0 << true << 55;
  QTest::newRow("esc while a label has the key") << int(Qt::Key_Escape) << 0 << true << 27;
}

// Spies keyCode and sends one click, a press and a release, then expects either no emission or
// exactly one carrying the row's code, so a key handled on both press and release fails the count.
void RaceKeysTest::keyCodes() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(bool, toLabel);
  QFETCH(int, code);
  frmMain w;
  QSignalSpy spy(&w, &frmMain::keyCode);
  // The static_casts give both branches of the conditional the same pointer type.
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
  // The native scan code of the physical key; the expected code is chosen by it, not by key or
  // text.
  quint32 scan;
  Qt::Key key;
  const char16_t* text;
  // The expected keyCode value, or -1 when the key must not be handed on.
  int code;
};

// Builds the press and release by hand because QTest::keyClick takes no native scan code; both
// events share key, modifiers, scan and text, and the native virtual key and modifiers are left 0.
void SendKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods, quint32 scan,
             const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, mods, scan, 0, 0, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, scan, 0, 0, text);
  QApplication::sendEvent(target, &release);
}

void RaceKeysTest::letterBlock_data() {
  QTest::addColumn<uint>("scan");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<int>("code");
  // Inside the block Z X C give 49 50 51, A S D give 52 53 54 and Q W E give 55 56 57, the
  // keypad's own layout; rows with other Qt keys or text but the same scan expect the same code.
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
  // Every table entry becomes a data row without modifiers.
  for (const LetterKey& k : rows)
    QTest::newRow(k.name) << uint(k.scan) << int(k.key) << QString::fromUtf16(k.text) << 0
                          << k.code;
  // Shift keeps a key steering even with upper-case text, scan 24 still giving 55, while Ctrl and
  // Alt make the same keys give -1.
  QTest::newRow("shift+Q still steers") << 24u << int(Qt::Key_Q) << QStringLiteral("Q")
                                        << int(Qt::ShiftModifier) << 55;
  QTest::newRow("ctrl+S is no key of the race") << 39u << int(Qt::Key_S) << QString()
                                                << int(Qt::ControlModifier) << -1;
  QTest::newRow("alt+W is no key of the race") << 25u << int(Qt::Key_W) << QString()
                                               << int(Qt::AltModifier) << -1;
  // Scan 0 gives -1 even with key S and text s, so key and text alone never steer.
  QTest::newRow("a key made up without a scan code") << 0u << int(Qt::Key_S) << QStringLiteral("s")
                                                     << 0 << -1;
  // The digit row by its place: AZERTY prints & é " ' ( - è _ ç on it without Shift.
  QTest::newRow("the 1 key on AZERTY prints &") << 10u << int(Qt::Key_Ampersand)
                                                << QStringLiteral("&") << 0 << 49;
  // On the digit row only the scan counts: scan 10 gives 49 and scan 18 gives 57 whatever the
  // layout prints, and the 0 key at scan 19 gives -1.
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

// The table's scan values use X11 numbering, so the first check fails the row at once on a
// platform that reports another kind of scan code.
void RaceKeysTest::letterBlock() {
  QFETCH(uint, scan);
  QFETCH(int, key);
  QFETCH(QString, text);
  QFETCH(int, modifiers);
  QFETCH(int, code);
  QCOMPARE(PlatformScanCodes(), ScanCodes::X11);  // the offscreen platform on Linux
  frmMain w;
  QSignalSpy spy(&w, &frmMain::keyCode);
  // Sent straight to the window, with no label in between.
  SendKey(&w, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers), scan, text);
  if (code < 0) {
    QCOMPARE(spy.count(), 0);
  } else {
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), code);
  }
}

// The new keys act as the digits they stand for, in each state of the race window.
void RaceKeysTest::steeringKeysInStates_data() {
  // One of racing, placing or locked.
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
  // Keypad and arrow entries carry scan 0; the letter entries carry their physical scan codes from
  // letterBlock.
  const std::array<Key, 7> keys = {{
      {"keypad End, NumLock off", Qt::Key_End, kp, 0, -1, -1},
      {"keypad PgUp, NumLock off", Qt::Key_PageUp, kp, 0, 1, 1},
      {"keypad Clear, NumLock off", Qt::Key_Clear, kp, 0, 0, 0},
      {"arrow right", Qt::Key_Right, 0, 0, 1, 0},
      {"arrow down", Qt::Key_Down, 0, 0, 0, -1},
      {"letter E", Qt::Key_E, 0, 26, 1, 1},
      {"letter Z", Qt::Key_Z, 0, 52, -1, -1},
  }};
  // Three states times seven keys make 21 rows, each named "state, key".
  for (const char* state : {"racing", "placing", "locked"})
    for (const Key& k : keys)
      QTest::addRow("%s, %s", state, k.name)
          << QString::fromLatin1(state) << int(k.key) << k.modifiers << uint(k.scan) << k.h
          << k.v;
}

// Starts a race in the row's state, sends one steering key and checks that it acts as its digit:
// it moves the placement cursor, moves the current player, or does nothing while the turn changes.
void RaceKeysTest::steeringKeysInStates() {
  QFETCH(QString, state);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(uint, scan);
  QFETCH(int, h);
  QFETCH(int, v);
  Game game;
  NewRaceSettings s = Settings();
  // Only the placing rows start manual placement, where the keys move a cursor instead of a
  // player.
  s.manual = state == QLatin1String("placing");
  QVERIFY(game.race.NewRace(s).started);
  frmMain* w = game.Window();
  const auto press = [&] {
    // The text is 'a' plus scan modulo 26 only to supply some letter: E's scan 26 and Z's scan 52
    // both give 'a', yet they steer opposite ways, so the direction comes from the scan; keys
    // without a scan get empty text.
    const QString text = QString(QChar(static_cast<char16_t>(u'a' + (scan % 26))));
    SendKey(w, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers), scan,
            scan ? text : QString());
  };

  if (state == QLatin1String("placing")) {
    // The cursor away from the edges first: three steps down and right.
    for (int i = 0; i < 3; ++i) QTest::keyClick(w, Qt::Key_3);
    // The cursor starts at (-150, -150), as manualPlacementByKeys shows, and each press of 3 adds
    // (300, 300), so three presses reach (750, 750).
    const QPoint corner = game.Board()->CursorCorner();
    QCOMPARE(corner, QPoint(750, 750));
    game.messages.shown.clear();
    press();
    // Screen y grows downwards, so v = 1 subtracts 300: letter E moves the corner from (750, 750)
    // to (1050, 450), and Clear leaves it in place.
    QCOMPARE(game.Board()->CursorCorner(), corner + QPoint(300 * h, -300 * v));
    // Moving the cursor neither shows a message nor places anyone; only a confirmation does that.
    QVERIFY(game.messages.shown.empty());
    QVERIFY(!game.state.Placed);
    return;
  }

  game.Place(1, 3000, 3000);
  game.race.FLoad();
  if (state == QLatin1String("locked")) {
    QTest::keyClick(w, Qt::Key_5);  // player 1 moves; the turn changes
    QVERIFY(game.state.Locked);
    // The turn now belongs to player 2; this copy is compared after the key.
    const Gamer before = game.state.Gamers[2];
    press();
    // While locked the key moves nobody: the turn stays with player 2, the position is unchanged
    // and the Pause timer keeps running.
    QCOMPARE(game.state.Curg, 2);
    QCOMPARE(game.state.Gamers[2].CX, before.CX);
    QCOMPARE(game.state.Gamers[2].CY, before.CY);
    QVERIFY(w->Pause()->isActive());
    return;
  }
  // In the racing state player 1 moves by the step, e.g. End (h = -1, v = -1) to (2700, 3300),
  // then the turn passes to player 2 and the window locks.
  press();
  QCOMPARE(game.state.Gamers[1].CX, 3000 + 300 * h);
  QCOMPARE(game.state.Gamers[1].CY, 3000 - 300 * v);
  QCOMPARE(game.state.Curg, 2);
  QVERIFY(game.state.Locked);
}

// ---------------------------------------------------------------- shortcuts and menus

void RaceKeysTest::shortcuts_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<uint>("scan");  // 0: a key of a Latin layout, through Qt's shortcuts
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("effect");
  // Rows with scan 0 are Latin keys sent through keyClick; rows with a scan code are sent by
  // SendKey.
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

// Starts a race, sends one shortcut and checks each possible effect in turn, expecting exactly the
// row's effect and none of the others.
void RaceKeysTest::shortcuts() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(uint, scan);
  QFETCH(QString, text);
  QFETCH(QString, effect);
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  frmMain* w = game.Window();
  // Qt matches window shortcuts only for the active window, so the keys are sent after it becomes
  // active.
  QVERIFY(QTest::qWaitForWindowActive(w));
  // Full screen is compared as a change from this value, not as an absolute state.
  const bool wasFull = w->isFullScreen();
  if (scan == 0)
    QTest::keyClick(w, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
  else
    SendKey(w, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers), scan, text);

  // Only save, load and help show up in menu.calls; every other effect expects the list empty, so
  // a shortcut that triggers an extra action fails here.
  std::vector<std::string> calls;
  if (effect == QLatin1String("save") || effect == QLatin1String("load") ||
      effect == QLatin1String("help"))
    calls.push_back(effect.toStdString());
  QCOMPARE(game.menu.calls, calls);
  const bool asked = effect == QLatin1String("close");
  // The exit question appears once for close and never for any other row.
  QCOMPARE(game.messages.Count(std::string(texts::kExitQuestion)), asked ? 1 : 0);
  QCOMPARE(w->isFullScreen() != wasFull, effect == QLatin1String("full screen"));
  // "zoom 1.25" gives mid(5) = "1.25" and so 1.25; rows without a zoom expect 1.0, and Ctrl++ and
  // Ctrl+= both expect 1.25.
  const double zoom = effect.startsWith(QLatin1String("zoom ")) ? effect.mid(5).toDouble() : 1.0;
  QCOMPARE(game.Board()->Zoom(), zoom);
  // No shortcut moves a player.
  QCOMPARE(game.state.Gamers[1].CX, 0);
  QCOMPARE(game.state.Curg, 1);
}

void RaceKeysTest::menusByLatinKeys_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<uint>("scan");
  QTest::addColumn<int>("menu");  // the menu that opens; -1: none
  const int alt = Qt::AltModifier;
  // F10 selects the first title without any scan code.
  QTest::newRow("F10: the first menu") << int(Qt::Key_F10) << 0 << 0u << 0;
  // &Гонка, &Сервис, &Помощь: Г, С and П sit on the keys of U, C and G.
  QTest::newRow("Alt+U: Гонка") << int(Qt::Key_U) << alt << 30u << 0;
  QTest::newRow("Alt+C: Сервис") << int(Qt::Key_C) << alt << 54u << 1;
  QTest::newRow("Alt+G: Помощь") << int(Qt::Key_G) << alt << 42u << 2;
  QTest::newRow("Alt+U on AZERTY is the same key") << int(Qt::Key_U) << alt << 30u << 0;
  // Alt with scan 45 matches no title, so no action becomes active.
  QTest::newRow("Alt+K: no menu") << int(Qt::Key_K) << alt << 45u << -1;
}

// Sends one key to a shown window and checks the menu bar's active action, compared by its index
// among the bar's titles.
void RaceKeysTest::menusByLatinKeys() {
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
  // Clears the bar's active action so its navigation ends before w is destroyed.
  w.menuBar()->setActiveAction(nullptr);
}

void RaceKeysTest::menuEntryByLatinKey_data() {
  QTest::addColumn<int>("menu");
  QTest::addColumn<int>("key");
  QTest::addColumn<uint>("scan");
  QTest::addColumn<int>("item");  // frmMain::MenuItem; -1: none
  // "З&акрыть": а is on the key of F; "&Содержание": с on the key of C.
  QTest::newRow("F in Гонка: Закрыть") << 0 << int(Qt::Key_F) << 41u
                                       << int(frmMain::MenuItem::Exit);
  QTest::newRow("C in Помощь: Содержание") << 2 << int(Qt::Key_C) << 54u
                                          << int(frmMain::MenuItem::Content);
  // J's scan 44 matches no entry of the first menu, so menuChosen must not be emitted.
  QTest::newRow("J in Гонка: nothing") << 0 << int(Qt::Key_J) << 44u << -1;
}

// Opens one menu's popup, sends a Latin key with its scan code and expects the entry whose
// mnemonic sits on that key to be chosen.
void RaceKeysTest::menuEntryByLatinKey() {
  QFETCH(int, menu);
  QFETCH(int, key);
  QFETCH(uint, scan);
  QFETCH(int, item);
  frmMain w;
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  QSignalSpy chosen(&w, &frmMain::menuChosen);
  QAction* title = w.menuBar()->actions().at(menu);
  // Making a title active opens its popup, which becomes visible through the event loop, hence
  // QTRY_VERIFY.
  w.menuBar()->setActiveAction(title);
  QMenu* popup = title->menu();
  QTRY_VERIFY(popup->isVisible());
  // The text is the Latin letter of the Qt key: Key_F minus Key_A is 5, giving 'f'; the mnemonic
  // itself is not Latin, so the entry is found through the scan code.
  SendKey(popup, static_cast<Qt::Key>(key), Qt::NoModifier, scan,
          QString(QChar(static_cast<char16_t>(u'a' + (key - Qt::Key_A)))));
  if (item < 0) {
    QCOMPARE(chosen.count(), 0);
  } else {
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).value<frmMain::MenuItem>(), static_cast<frmMain::MenuItem>(item));
  }
  // Closes the popup and clears the bar so no menu stays open when the window is destroyed.
  popup->close();
  w.menuBar()->setActiveAction(nullptr);
}

// ---------------------------------------------------------------- the mouse

void RaceKeysTest::clickOnNode_data() {
  QTest::addColumn<int>("dx");  // the click from the frame's centre, twips
  QTest::addColumn<int>("dy");
  QTest::addColumn<int>("button");
  QTest::addColumn<bool>("duringTurnChange");
  QTest::addColumn<int>("h");  // the move it makes; -9: none
  QTest::addColumn<int>("v");
  const int left = Qt::LeftButton;
  // Nine rows for the 3 by 3 frame, named like keypad digits: h = 1, v = 1 gives '5' + 1 + 3 = '9'
  // at (300, -300), dy being negative upwards.
  for (int v = 1; v >= -1; --v)
    for (int h = -1; h <= 1; ++h)
      QTest::addRow("node %c", char('5' + h + 3 * v))
          << 300 * h << -300 * v << left << false << h << v;
  // (240, -360) is 60 twips off the node at (300, -300) on each axis and still counts as that
  // node.
  QTest::newRow("near the top right node") << 240 << -360 << left << false << 1 << 1;
  // 600 is two steps and 480 is 1.6 steps from the centre; both lie outside the frame and move
  // nobody.
  QTest::newRow("two steps right: outside the frame") << 600 << 0 << left << false << -9 << -9;
  QTest::newRow("a step and a half down: outside") << 0 << 480 << left << false << -9 << -9;
  // A right click, or a left click while the turn changes, makes no move.
  QTest::newRow("right button") << 300 << 0 << int(Qt::RightButton) << false << -9 << -9;
  QTest::newRow("during the turn change") << 300 << 0 << left << true << -9 << -9;
}

// Places player 1 with a velocity, clicks near a node of its frame and checks that the current
// player moves to that node or stays.
void RaceKeysTest::clickOnNode() {
  QFETCH(int, dx);
  QFETCH(int, dy);
  QFETCH(int, button);
  QFETCH(bool, duringTurnChange);
  QFETCH(int, h);
  QFETCH(int, v);
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  game.Place(1, 3000, 3000, 300, 0);  // the frame's centre: (3300, 3000)
  // Player 2 is placed away from player 1's frame.
  game.Place(2, 6000, 4500);
  game.race.FLoad();
  frmMain* w = game.Window();
  if (duringTurnChange) {
    // Key 5 moves player 1 and locks the window, so in this row Curg is already 2 and the mover
    // read below is player 2.
    QTest::keyClick(w, Qt::Key_5);
    QVERIFY(game.state.Locked);
  }
  // before is a copy taken before the click, after a reference read after it.
  const Gamer before = game.state.Gamers[game.state.Curg];
  const int mover = game.state.Curg;
  const QPoint at(Px(game, 3300 + dx), Py(game, 3000 + dy));
  QTest::mouseClick(game.Board()->viewport(), static_cast<Qt::MouseButton>(button), {}, at);
  const Gamer& after = game.state.Gamers[static_cast<std::size_t>(mover)];
  if (h == -9) {
    QCOMPARE(after.CX, before.CX);
    QCOMPARE(after.CY, before.CY);
    QCOMPARE(game.state.Curg, mover);
  } else {
    // The new position is position plus velocity plus step: node 6 gives CX 3000 + 300 + 300 =
    // 3600.
    QCOMPARE(after.CX, before.CX + before.CVX + 300 * h);
    QCOMPARE(after.CY, before.CY + before.CVY - 300 * v);
    // After a move the turn passes to player 2.
    QCOMPARE(game.state.Curg, 2);
  }
}

// Walks manual placement by mouse: single clicks move the cursor, double clicks confirm a node
// like Enter, and taken or off-board nodes are refused.
void RaceKeysTest::placementByMouse() {
  Game game;
  NewRaceSettings s = Settings();
  s.manual = true;
  QVERIFY(game.race.NewRace(s).started);
  frmMain* w = game.Window();
  BoardView* b = game.Board();
  game.messages.shown.clear();
  // Turns a node's twips into the viewport pixel to click.
  const auto node = [&](int x, int y) { return QPoint(Px(game, x), Py(game, y)); };

  // A click moves the cursor to the node, however far.
  QTest::mouseClick(b->viewport(), Qt::LeftButton, {}, node(1500, 900));
  // The corner lies 150 twips left of and above the node, so (1500, 900) gives (1350, 750); a
  // single click places nobody and the turn stays with player 1.
  QCOMPARE(b->CursorCorner(), QPoint(1350, 750));
  QVERIFY(game.messages.shown.empty());
  QCOMPARE(game.state.Curg, 1);

  // Off the board: the keys' message, and the cursor stays.
  QTest::mouseClick(b->viewport(), Qt::LeftButton, {}, node(22 * 300 + 600, 900));
  QCOMPARE(game.messages.Texts(), std::vector<std::string>{"Однако, за границу нельзя вылезать!"});
  QCOMPARE(b->CursorCorner(), QPoint(1350, 750));
  game.messages.shown.clear();

  // A double click confirms the node as Enter does.
  QTest::mouseDClick(b->viewport(), Qt::LeftButton, {}, node(600, 300));
  // The double click places player 1 on the clicked node and hands placement to player 2.
  QCOMPARE(game.state.Gamers[1].CX, 600);
  QCOMPARE(game.state.Gamers[1].CY, 300);
  QCOMPARE(game.state.Curg, 2);
  QCOMPARE(game.messages.shown.back().text,
           "Позиция игрока Зяблик определена.\r\n\r\n"
           "Сейчас надо будет выбрать позицию игрока: Пончик");

  // The same node again is taken; an off-board double click confirms nothing.
  QTest::mouseDClick(b->viewport(), Qt::LeftButton, {}, node(600, 300));
  QCOMPARE(game.messages.shown.back().text, "Это место уже занято игроком : Зяблик");
  // 19 * 300 + 600 puts y at 6300, refused like the click above, and the turn stays with player 2.
  QTest::mouseDClick(b->viewport(), Qt::LeftButton, {}, node(600, 19 * 300 + 600));
  QCOMPARE(game.messages.shown.back().text, "Однако, за границу нельзя вылезать!");
  QCOMPARE(game.state.Curg, 2);

  // The last one: the race starts with player 1.
  QTest::mouseDClick(b->viewport(), Qt::LeftButton, {}, node(6600, 5700));
  // Placing the last player ends placement: the cursor is hidden and the target timer runs.
  QVERIFY(game.state.Placed);
  QCOMPARE(game.state.Gamers[2].CX, 6600);
  QCOMPARE(game.messages.shown.back().text, "Игроки расставлены.");
  QVERIFY(!b->CursorVisible());
  QVERIFY(w->TargTimer()->isActive());
}

// A menu opened and closed in any way leaves Esc asking its question. Keys go to the window as
// the system delivers them, to whichever control has the keyboard focus.
void RaceKeysTest::escAsksAfterMenus_data() {
  // how names the way the menu opens and, after the comma, the way it closes.
  QTest::addColumn<QString>("how");
  QTest::newRow("clicked open, closed with Esc") << QStringLiteral("mouse, esc");
  QTest::newRow("clicked open, closed by a click") << QStringLiteral("mouse, click");
  QTest::newRow("Alt+Г, closed with Esc") << QStringLiteral("alt, esc");
  // Alt alone opens no popup, so this row skips the popup steps.
  QTest::newRow("Alt pressed and released") << QStringLiteral("alt only");
}

// Opens and closes the first menu in one of the ways from the table, then checks that Esc asks its
// question each time and that the digits still move player 1.
void RaceKeysTest::escAsksAfterMenus() {
  QFETCH(QString, how);
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  frmMain* w = game.Window();
  QVERIFY(QTest::qWaitForWindowActive(w));
  QWindow* window = w->windowHandle();
  QMenuBar* bar = w->menuBar();
  // The first title's rectangle, whose centre the mouse rows click.
  const QRect race = bar->actionGeometry(bar->actions().at(0));

  if (how.startsWith(QStringLiteral("mouse"))) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, race.center());
  } else if (how == QStringLiteral("alt, esc")) {
    // Alt with a non-Latin key value and its text, sent to the QWindow like a real key.
    QTest::sendKeyEvent(QTest::Click, window, static_cast<Qt::Key>(0x0413), QStringLiteral("г"),
                        Qt::AltModifier);
  } else {
    QTest::keyPress(window, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(window, Qt::Key_Alt);
  }
  // Every row but Alt alone opens a popup; the test waits for it and then closes it as the row
  // says.
  if (how != QStringLiteral("alt only")) {
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QWidget* popup = QApplication::activePopupWidget();
    if (how.endsWith(QStringLiteral("esc")))
      QTest::keyClick(popup, Qt::Key_Escape);
    else
      QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(popup->width() + 5, popup->height() + 5));
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
  }
  // Opening and closing a menu must not show any message by itself.
  QVERIFY(game.messages.shown.empty());

  // The first Esc may still leave the menu bar's own navigation, as menu bars do; from then on
  // every Esc asks, and the digits still move.
  for (int attempt = 0; attempt < 2 && game.messages.shown.empty(); ++attempt) {
    // Each Esc gets a queued No, so the question returns without closing the window; at most two
    // tries are made.
    game.messages.answers.push_back(Answer::No);
    QTest::keyClick(window, Qt::Key_Escape);
  }
  // Whichever try asked, exactly one question has been shown.
  QCOMPARE(game.messages.shown.size(), std::size_t{1});
  QCOMPARE(game.messages.shown[0].text, std::string(texts::kEscQuestion));
  // Every further Esc asks again: two more presses bring the count to 2 and then 3.
  for (std::size_t n = 2; n <= 3; ++n) {
    game.messages.answers.push_back(Answer::No);
    QTest::keyClick(window, Qt::Key_Escape);
    QCOMPARE(game.messages.shown.size(), n);
  }
  // Answers left unused are dropped so they cannot meet a later message.
  game.messages.answers.clear();
  // Key 6 moves player 1 one step right to 300, and the window is still the same one, so each No
  // kept it open.
  QTest::keyClick(window, Qt::Key_6);
  QCOMPARE(game.state.Gamers[1].CX, 300);
  QVERIFY(game.Window() == w);
}

// However a menu was opened and left, the steering keys steer the race afterwards, the arrows
// included.
void RaceKeysTest::steeringKeysSteerAfterMenus_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("F10, then Esc") << QStringLiteral("f10, esc");
  QTest::newRow("F10, then Esc twice") << QStringLiteral("f10, esc, esc");
  // Down on the selected title opens its popup, which the first Esc closes and the second leaves
  // the bar.
  QTest::newRow("F10, a menu opened by Down, then Esc twice") << QStringLiteral("f10, down, esc, esc");
  QTest::newRow("clicked open, closed with Esc") << QStringLiteral("mouse, esc");
  QTest::newRow("Alt pressed and released, then Esc") << QStringLiteral("alt, esc");
}

// Performs the row's menu steps in order, waits until no popup is left, then presses Right and
// expects player 1 to step right.
void RaceKeysTest::steeringKeysSteerAfterMenus() {
  QFETCH(QString, how);
  Game game;
  QVERIFY(game.race.NewRace(Settings()).started);
  frmMain* w = game.Window();
  QVERIFY(QTest::qWaitForWindowActive(w));
  QWindow* window = w->windowHandle();
  QMenuBar* bar = w->menuBar();
  // The row's steps are separated by ", ".
  for (const QString& step : how.split(QStringLiteral(", "))) {
    QWidget* popup = QApplication::activePopupWidget();
    // Each step goes to the active popup's window while one is open, otherwise to the main window.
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
      // Clicks the centre of the first title and waits for its popup.
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions().at(0)).center());
      QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    } else {
      QTest::keyPress(window, Qt::Key_Alt, Qt::AltModifier);
      QTest::keyRelease(window, Qt::Key_Alt);
    }
  }
  // All popups must be closed before the steering key is sent.
  QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
  QCoreApplication::processEvents();  // as the event loop runs between two key presses
  game.messages.answers.assign(4, Answer::No);  // an Esc that reached the race asked
  // Right: player 1 takes one step to the right, wherever the keyboard focus was left.
  QTest::keyClick(window, Qt::Key_Right);
  // Right moves player 1 by exactly one step, to (300, 0).
  QCOMPARE(game.state.Gamers[1].CX, 300);
  QCOMPARE(game.state.Gamers[1].CY, 0);
}

// ---------------------------------------------------------------- manual placement

void RaceKeysTest::manualPlacementByKeys() {
  // Walks manual placement by keys: a refused step, two steps right, a confirmation, a taken node,
  // one step down and the last confirmation, then checks the race's first frame.
  Game game;
  NewRaceSettings s = Settings();
  s.manual = true;
  QVERIFY(game.race.NewRace(s).started);
  frmMain* w = game.Window();
  BoardView* b = game.Board();
  // Placement opens with two messages: the introduction with the count of players and the prompt
  // for the first player.
  QCOMPARE(game.messages.Texts(),
           (std::vector<std::string>{
               Cat({texts::kPlaceIntro1, "2", texts::kPlaceIntro2}),
               "Сейчас вам потребуется выбрать позицию игрока: Зяблик"}));
  QVERIFY(!w->Lbl()->isVisible());
  QVERIFY(b->CursorVisible());
  // The red cursor shows at pixel (1, 1) of the composed image but not of the board picture, so it
  // is drawn only over the composed image.
  QCOMPARE(At(game.Composed(), 1, 1), kCursorRed);
  QVERIFY(At(game.Picture(), 1, 1) != kCursorRed);
  game.messages.shown.clear();

  QTest::keyClick(w, Qt::Key_7, Qt::KeypadModifier);  // off the board: refused
  QCOMPARE(game.messages.Texts(), std::vector<std::string>{"Однако, за границу нельзя вылезать!"});
  // The refused step leaves the corner at (-150, -150).
  QCOMPARE(b->CursorCorner(), QPoint(-150, -150));
  // Space and Esc show nothing during placement, so the message count stays 1.
  QTest::keyClick(w, Qt::Key_Space);
  QTest::keyClick(w, Qt::Key_Escape);
  QCOMPARE(game.messages.shown.size(), std::size_t{1});

  // Main-block 6 and keypad 6 both step right: (-150, -150) becomes (450, -150).
  QTest::keyClick(w, Qt::Key_6);
  QTest::keyClick(w, Qt::Key_6, Qt::KeypadModifier);
  QCOMPARE(b->CursorCorner(), QPoint(450, -150));
  // Return confirms the node at the corner plus (150, 150), here (600, 0).
  QTest::keyClick(w, Qt::Key_Return);
  QCOMPARE(game.state.Gamers[1].CX, 600);
  QCOMPARE(game.state.Gamers[1].CY, 0);
  QCOMPARE(game.messages.shown.back().text,
           "Позиция игрока Зяблик определена.\r\n\r\n"
           "Сейчас надо будет выбрать позицию игрока: Пончик");
  // The title names the player being placed now.
  QCOMPARE(w->windowTitle(), QStringLiteral("Quorvane Зигзаги 2000 - расположение игрока: Пончик"));

  QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);  // the same node again
  QCOMPARE(game.messages.shown.back().text, "Это место уже занято игроком : Зяблик");
  // The taken node leaves the turn with player 2.
  QCOMPARE(game.state.Curg, 2);

  QTest::keyClick(w, Qt::Key_2, Qt::KeypadModifier);
  // Keypad 2 steps down to (450, 150), so the next Enter places player 2 at (600, 300).
  QCOMPARE(b->CursorCorner(), QPoint(450, 150));
  QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);
  QCOMPARE(game.messages.shown.back().text, "Игроки расставлены.");

  // With everyone placed, the turn returns to player 1, the cursor disappears, the label shows,
  // the target timer runs and the title counts players and casualties.
  QVERIFY(game.state.Placed);
  QCOMPARE(game.state.Curg, 1);
  QVERIFY(!b->CursorVisible());
  QVERIFY(w->Lbl()->isVisible());
  QVERIFY(w->TargTimer()->isActive());
  QCOMPARE(w->windowTitle(),
           Q(Cat({texts::kAppTitle, " - число играющих: 2, число погибших: 0"})));
  const QImage p = game.Picture();
  // Each placed player's node is painted in its colour, blue for player 1 at (600, 0) and green
  // for player 2 at (600, 300).
  QCOMPARE(At(p, Px(game, 600), Py(game, 0)), kBlue);
  QCOMPARE(At(p, Px(game, 600), Py(game, 300)), kGreen);
  // The cursor is gone from the composed image too.
  QVERIFY(At(game.Composed(), 1, 1) != kCursorRed);
}

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this source file.
QTEST_MAIN(RaceKeysTest)
#include "race_keys_test.moc"
